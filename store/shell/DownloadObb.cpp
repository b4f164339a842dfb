/*
 * Loads nextLevel from LateUpdate; an empty name leaves this scene running.
 */
#include "store/shell/DownloadObb.h"

#include "engine/core/Level.h"

void DownloadObb::LateUpdate() {
    if (!nextLevel.empty()) engine::Level::Load(nextLevel);
}
