#include "store/UIController.h"

void UIController::PlayClickSound() {
    if (clickSoundPlayer) clickSoundPlayer();
}
