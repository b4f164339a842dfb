#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color32.h"

namespace engine {
class CanvasGroup;
class Entity;
class Font;
class RectTransform;
class Text;
}  // namespace engine

class TweenValue;

namespace ViziVuzuza {

// The hint bubble of an overlay: a tooltip of the book sets its look (SetOptions), slides it in
// at the top or bottom of the screen with a text (Show) and takes it away again (Hide), or lets
// it go by itself after a time.
//
//   hidden (object inactive) -> Show: slides 0.5 s and fades in 0.25 s -> shown until the time
//   runs out, the next Show or Hide -> Hide: slides 0.5 s and fades out 0.1 s -> hidden.
// Every animation of the hint has the hint as its target, so a Show or Hide stops the others
// (a pending automatic hide too) and a Show during hiding takes over from the current alpha.
class Hint : public engine::Behaviour {
public:
    enum class Position : int32_t { Top = 0, Bottom = 1 };
    // Anchored y of the bubble's top edge below the overlay's top edge (canvas units).
    static constexpr float TopShownY = -100;
    static constexpr float TopStartY = 1250;
    static constexpr float TopGoneY = 150;
    static constexpr float BottomStartY = -1600;
    static constexpr float BottomGoneY = -2000;
    // Shown at the bottom, the bubble's top edge sits at its height minus this.
    static constexpr float BottomShownBase = 1436;
    static constexpr float SlideTime = 0.5f;
    static constexpr float FadeInTime = 0.25f;
    static constexpr float FadeOutTime = 0.1f;

    engine::Handle<engine::Text> text;
    // The fonts a tooltip may name; the first is the fallback.
    std::vector<std::shared_ptr<engine::Font>> fonts;
    engine::Handle<engine::Entity> border;
    Position position = Position::Top;
    std::function<void()> onHide;
    float width = 0;
    float height = 0;

    // The bubble's look for the next Show. width and height are percentages (0..100) of the
    // 16:9 width and of the height of the overlay (0 gives the default box: the whole 16:9 width
    // and a fifth of the height); fontSize is scaled to the overlay's units; an unknown font name
    // falls back to the first font.
    void SetOptions(int width, int height, engine::Color32 color, const std::string& font, int fontSize, bool border);
    // Slides the bubble in with the text; after `time` seconds (when above 0) it hides by itself.
    // The tooltip that showed the hint before is told first (its onHide).
    void Show(Position position, const std::string& text, float time, std::function<void()> onHide);
    // Tells the current tooltip (onHide, once) and slides the bubble out.
    void Hide();

    // Previews of the look, one second after the call (for trying a layout by hand).
    void ShowTop();
    void ShowBottom();
    void HideHint();

private:
    engine::RectTransform* Rect() const;
    engine::CanvasGroup* Group() const;
    void SetAlpha(float alpha) const;
    // Slide of the bubble's anchored y and a fade of its alpha, both targeting the hint.
    void Slide(float toY) const;
    std::shared_ptr<TweenValue> Fade(float to, float time) const;
    void Preview(Position where);
};

}  // namespace ViziVuzuza
