/*
 * Turns a string into a mesh of textured quads, four vertices and two triangles per glyph. Setters
 * only mark the object dirty; the layout runs in Rebuild, reached from OnEnable, LateUpdate, the
 * mesh accessor or a font texture rebuild. Enabled instances sit in one shared list, through which
 * a single font callback finds those using the rebuilt font.
 */
#include "engine/text/TextMesh.h"

#include <algorithm>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

std::vector<TextMesh*>& Live() {
    static std::vector<TextMesh*> list;
    return list;
}

constexpr int kDefaultFontSize = 16;

}  // namespace

TextMesh::TextMesh() : font_(Font::Default()), mesh_(std::make_unique<Mesh>()) {
    mesh_->name = "Text Mesh";
    mesh_->MarkDynamic();
}

TextMesh::~TextMesh() {
    // Also removes an instance destroyed while still listed; when OnDisable has already done so,
    // this erases nothing.
    auto& list = Live();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TextMesh::SetFont(std::shared_ptr<Font> f) {
    if (font_ == f) return;
    font_ = std::move(f);
    dirty_ = true;
    if (MeshRenderer* r = renderer(); r && font_ && !r->sharedMaterial()) r->SetSharedMaterial(font_->material());
}

void TextMesh::SetColor(const Color& c) {
    if (color_.r == c.r && color_.g == c.g && color_.b == c.b && color_.a == c.a) return;
    color_ = c;
    dirty_ = true;
}

MeshRenderer* TextMesh::renderer() const { return entity() ? entity()->GetBehaviour<MeshRenderer>() : nullptr; }

void TextMesh::Awake() {
    MeshFilter* filter = entity()->GetOrAddBehaviour<MeshFilter>();
    // The filter gets a raw pointer; ownership stays with mesh_.
    filter->SetSharedMesh(mesh_.get());
    MeshRenderer* r = entity()->GetOrAddBehaviour<MeshRenderer>();
    if (!r->sharedMaterial() && font_) r->SetSharedMaterial(font_->material());
}

void TextMesh::OnEnable() {
    // The static initializer runs once, so the callback is registered on the first enable, however
    // many instances follow.
    static const int token = Font::textureRebuilt.Add(&TextMesh::OnFontRebuilt);
    (void)token;
    Live().push_back(this);
    dirty_ = true;
    Rebuild();
}

void TextMesh::OnDisable() {
    auto& list = Live();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TextMesh::LateUpdate() {
    if (dirty_) Rebuild();
}

Mesh* TextMesh::mesh() {
    if (dirty_) Rebuild();
    return mesh_.get();
}

void TextMesh::OnFontRebuilt(Font* font) {
    // Iterates over a copy, so changes to the shared list during a rebuild cannot invalidate the
    // loop.
    const std::vector<TextMesh*> list = Live();
    for (TextMesh* t : list) {
        if (t->font_.get() != font) continue;
        // Text and settings are unchanged here, so without this Populate would keep the old
        // texture coordinates.
        t->generator_.Invalidate();
        t->dirty_ = true;
        t->Rebuild();
    }
}

void TextMesh::Rebuild() {
    dirty_ = false;
    TextGenerationSettings s;
    s.font = font_;
    s.color = color_;
    s.fontSize = fontSize_ > 0 ? fontSize_ : kDefaultFontSize;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.fontStyle = fontStyle_;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Lines line up by the alignment inside a block as wide as the widest line; the anchor then
    // places that block around the origin.
    const int row = static_cast<int>(anchor_) / 3;
    const int column = static_cast<int>(anchor_) % 3;
    // The row comes from the anchor, the column from the alignment. Anchor 7 gives row 2 and
    // column 1; with alignment 0 the text anchor is 6 and the pivot (0.5, 0).
    s.textAnchor = static_cast<TextAnchor>(row * 3 + static_cast<int>(alignment_));
    const float width = font_ ? generator_.GetPreferredWidth(text_, s) : 0;
    // Zero height cuts no lines because vertical overflow is allowed.
    s.generationExtents = Vector2(width, 0);
    s.pivot = Vector2(static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f);
    generator_.Populate(text_, s);

    const float unit = characterSize_ * 0.1f;
    const auto& verts = generator_.verts();
    const size_t quads = verts.size() / 4;
    positions_.resize(quads * 4);
    uvs_.resize(quads * 4);
    colors_.resize(quads * 4);
    indices_.clear();
    for (size_t i = 0; i < quads * 4; ++i) {
        positions_[i] = Vector3(verts[i].position.x * unit, verts[i].position.y * unit, offsetZ_);
        uvs_[i] = Vector2(verts[i].uv0.x, verts[i].uv0.y);
        colors_[i] = verts[i].color;
    }
    for (size_t q = 0; q < quads; ++q) {
        const auto n = static_cast<int32_t>(q * 4);
        // Both triangles share the diagonal from n to n + 2; the second quad yields 4, 5, 6, 6, 7,
        // 4.
        indices_.insert(indices_.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
    }
    // Indices are emptied first, since old ones could point past the end of a shorter vertex
    // array.
    mesh_->SetTriangles(std::span<const int32_t>(), 0, false);
    mesh_->SetVertices(positions_);
    mesh_->SetUVs(0, uvs_);
    mesh_->SetColors32(colors_);
    mesh_->SetTriangles(std::span<const int32_t>(indices_), 0, true);
    if (font_) font_->texture();
}

// Copies settings only; the copy has its own mesh, filled when it is enabled.
std::unique_ptr<Behaviour> TextMesh::Clone() const {
    auto copy = std::make_unique<TextMesh>();
    copy->SetEnabled(enabled());
    copy->text_ = text_;
    copy->font_ = font_;
    copy->fontSize_ = fontSize_;
    copy->characterSize_ = characterSize_;
    copy->lineSpacing_ = lineSpacing_;
    copy->anchor_ = anchor_;
    copy->alignment_ = alignment_;
    copy->fontStyle_ = fontStyle_;
    copy->richText_ = richText_;
    copy->color_ = color_;
    copy->offsetZ_ = offsetZ_;
    return copy;
}

}  // namespace engine
