/*
 * Registers the shared instance; an older one destroyed late leaves a newer registration alone.
 */
#include "store/FontManager.h"

FontManager* FontManager::intstance = nullptr;

void FontManager::Awake() { intstance = this; }

void FontManager::OnDestroy() {
    if (intstance == this) intstance = nullptr;
}
