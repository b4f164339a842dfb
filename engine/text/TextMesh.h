#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/text/TextGenerator.h"

namespace engine {

class MeshRenderer;

// Text in the world: a mesh of glyph quads drawn by the entity's MeshRenderer (added when
// missing) with the font's material unless another is set. One font pixel is characterSize / 10
// world units. `anchor` puts the text block's corner, edge centre or centre at the entity's
// origin; `alignment` lines the lines up within the block.
class TextMesh : public Behaviour {
public:
    enum class Alignment { Left = 0, Center = 1, Right = 2 };

    TextMesh();
    ~TextMesh() override;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t) { Set(text_, t); }
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    // 0: the font's default size.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { Set(fontSize_, s); }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { Set(characterSize_, s); }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { Set(lineSpacing_, s); }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { Set(anchor_, a); }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { Set(alignment_, a); }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { Set(fontStyle_, s); }
    bool richText() const { return richText_; }
    void SetRichText(bool v) { Set(richText_, v); }
    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    float offsetZ() const { return offsetZ_; }
    void SetOffsetZ(float z) { Set(offsetZ_, z); }

    // The generated mesh, brought up to date now.
    Mesh* mesh();
    MeshRenderer* renderer() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    std::unique_ptr<Behaviour> Clone() const override;

private:
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        dirty_ = true;
    }
    void Rebuild();
    static void OnFontRebuilt(Font* font);

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 0;
    float characterSize_ = 1;
    float lineSpacing_ = 1;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    Alignment alignment_ = Alignment::Left;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    Color color_{1, 1, 1, 1};
    float offsetZ_ = 0;

    bool dirty_ = true;
    std::unique_ptr<Mesh> mesh_;
    TextGenerator generator_;
    std::vector<Vector3> positions_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<int32_t> indices_;
};

}  // namespace engine
