/*
 * Holds the settings of a label and hands them, packed into one structure, to two text generators:
 * one makes the mesh, the other measures preferred sizes. A setter that changes something marks
 * the label dirty, and OnPopulateMesh later turns the generated vertices into quads. Enabled
 * labels are also kept in one static list, which the font's rebuild event walks to make the labels
 * using that font generate again.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Text*>& Tracked() {
    static std::vector<Text*> list;
    return list;
}

}  // namespace

Text::Text() : font_(Font::Default()) {}

// The generators start out fresh rather than being copied, and the copy is not in the tracked list
// until its own OnEnable.
Text::Text(const Text& other)
    : MaskableGraphic(other),
      text_(other.text_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_),
      lineSpacing_(other.lineSpacing_),
      supportRichText_(other.supportRichText_),
      alignment_(other.alignment_),
      alignByGeometry_(other.alignByGeometry_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      resizeTextForBestFit_(other.resizeTextForBestFit_),
      resizeTextMinSize_(other.resizeTextMinSize_),
      resizeTextMaxSize_(other.resizeTextMaxSize_) {}

// Removes the label even if OnDisable did not run first, as a pointer left in the list would be
// followed at the next font rebuild.
Text::~Text() {
    auto& list = Tracked();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Text::SetText(const std::string& value) { Set(text_, value); }
void Text::SetFont(std::shared_ptr<Font> font) {
    if (font_ == font) return;
    font_ = std::move(font);
    // Wider than the marking done by Set, because a new font also changes the texture that
    // mainTexture returns.
    SetAllDirty();
}
void Text::SetFontSize(int size) { Set(fontSize_, size); }
void Text::SetFontStyle(FontStyle style) { Set(fontStyle_, style); }
void Text::SetLineSpacing(float v) { Set(lineSpacing_, v); }
void Text::SetSupportRichText(bool v) { Set(supportRichText_, v); }
void Text::SetAlignment(TextAnchor a) { Set(alignment_, a); }
void Text::SetAlignByGeometry(bool v) { Set(alignByGeometry_, v); }
void Text::SetHorizontalOverflow(HorizontalWrapMode m) { Set(horizontalOverflow_, m); }
void Text::SetVerticalOverflow(VerticalWrapMode m) { Set(verticalOverflow_, m); }
void Text::SetResizeTextForBestFit(bool v) { Set(resizeTextForBestFit_, v); }
void Text::SetResizeTextMinSize(int v) { Set(resizeTextMinSize_, v); }
void Text::SetResizeTextMaxSize(int v) { Set(resizeTextMaxSize_, v); }

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    if (!c) return 1;
    // The scale is read from the root canvas, so labels on nested canvases generate at the same
    // density as those directly on the root.
    const Canvas* root = c->rootCanvas();
    if (root->renderMode() == Canvas::RenderMode::WorldSpace) return 1;
    return root->scaleFactor();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.color = color_;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.alignByGeometry = alignByGeometry_;
    s.resizeTextForBestFit = resizeTextForBestFit_;
    s.resizeTextMinSize = resizeTextMinSize_;
    s.resizeTextMaxSize = resizeTextMaxSize_;
    s.verticalOverflow = verticalOverflow_;
    s.horizontalOverflow = horizontalOverflow_;
    s.generationExtents = extents;
    const RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    return s;
}

Texture* Text::mainTexture() const {
    if (font_) return font_->texture();
    return Graphic::mainTexture();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    if (!font_) return;
    const Rect r = GetPixelAdjustedRect();
    generator_.Populate(text_, GetGenerationSettings(r.size()));
    // Colours come from the generator (rich-text runs); the quads are in the rectangle's space.
    const auto& verts = generator_.verts();
    // Each glyph takes four consecutive vertices; the i + 3 bound leaves out an incomplete group
    // at the end.
    for (size_t i = 0; i + 3 < verts.size(); i += 4) vh.AddUIVertexQuad(&verts[i]);
    font_->texture();
}

float Text::preferredWidth() const {
    if (!font_) return 0;
    // Measuring uses its own generator so that layout queries do not replace the vertices and
    // cached state behind the mesh. Zero extents are passed because the width is what is being
    // asked for.
    return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vector2(0, 0)));
}

float Text::preferredHeight() const {
    if (!font_) return 0;
    const RectTransform* rt = rectTransform();
    // The height depends on where lines wrap, so the rectangle's width must be settled before this
    // is asked.
    const float width = rt ? rt->rect().width : 0;
    return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(Vector2(width, 0)));
}

void Text::OnFontRebuilt(Font* font) {
    // Works on a copy, so the loop stays valid if the tracked list changes while labels are being
    // marked.
    const std::vector<Text*> list = Tracked();
    for (Text* t : list) {
        if (t->font_.get() != font) continue;
        t->generator_.Invalidate();
        t->SetVerticesDirty();
    }
}

void Text::OnEnable() {
    // A function-local static is initialised once, so the handler is added on the first enabling
    // of a label and serves later ones too.
    static const int token = Font::textureRebuilt.Add(&Text::OnFontRebuilt);
    (void)token;
    Tracked().push_back(this);
    // Rebuilds that happened while the label was disabled did not reach it, so earlier glyph
    // coordinates may be out of date.
    generator_.Invalidate();
    MaskableGraphic::OnEnable();
}

void Text::OnDisable() {
    auto& list = Tracked();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    MaskableGraphic::OnDisable();
}

}  // namespace engine
