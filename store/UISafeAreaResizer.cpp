/*
 * Compares the safe area with the last one applied on each update and re-anchors the panels on a
 * change.
 */
#include "store/UISafeAreaResizer.h"

#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

void UISafeAreaResizer::Update() {
    if (panels.empty()) return;
    const engine::Rect area = engine::Screen::safeArea();
    if (area == lastSafeArea_) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0 || height <= 0) return;
    // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1900 gives (0, 0.05) to (1, 1).
    const engine::Vector2 min{area.x / width, area.y / height};
    const engine::Vector2 max{(area.x + area.width) / width, (area.y + area.height) / height};
    for (engine::RectTransform* panel : panels)
        if (panel) panel->SetAnchors(min, max);
    lastSafeArea_ = area;
}
