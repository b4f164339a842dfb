#pragma once

namespace engine {
class Font;
}

namespace ViziVuzuza::Components {

// A text drawn with a dynamic font, told when that font's glyph texture was rebuilt (every glyph
// moved, so its mesh must be generated again).
class ITextTrack {
public:
    virtual ~ITextTrack() = default;
    virtual engine::Font* GetFont() const = 0;
    virtual void FontTextureChanged() = 0;
};

}  // namespace ViziVuzuza::Components
