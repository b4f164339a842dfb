#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Tells the book ("In") when the maze's hero reaches the solve entity of its target node (or a
// clone of it), whether or not the action was started.
class MazeOnSolveAction : public BaseAction {};

}  // namespace ViziVuzuza::Actions
