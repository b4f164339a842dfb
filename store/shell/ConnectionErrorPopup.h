#pragma once

#include "store/shell/BasePopup.h"

namespace BookStore {

// "No connection": a popup that only shows and hides.
class ConnectionErrorPopup : public BasePopup {};

}  // namespace BookStore
