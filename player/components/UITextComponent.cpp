/*
 * Lays out a text box as one mesh with two submeshes, a nine-slice background and the glyphs, and
 * handles its scrolling, its font size steps and the faded switch between a normal and an expanded
 * layout. Initialize reads both layouts from the record, and CreateMesh rebuilds everything for
 * the current one. Scrolling then shifts only the glyph vertices, starting from the unscrolled
 * copy in initialVertices. Update refreshes the clipping, rebuilds after a scale change and
 * advances the scroll inertia. While isActive is false, as during a layout switch, Update and
 * unforced scrolling do nothing.
 */
#include "player/components/UITextComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/image/BuiltinImages.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Font.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/components/FontUpdateTracker.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/ScrollInertia.h"
#include "player/render/MaterialPool.h"

namespace ViziVuzuza::Components {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Layouts are kept in book pixels; this factor is applied where they become vertices, colliders or
// clip rectangles.
constexpr float s = UITextComponent::kBookPixel;

// The background picture: a white rounded rectangle whose corners fill the texture's quarters, so
// the nine-slice corners are round and the edges and centre stretch its middle lines.
engine::Image RoundedBackground(bool shadow) {
    const int size = 128;
    engine::Image image(size, size, engine::TextureFormat::RGBA32);
    // Radius and inset add up to 64 in both variants (60 + 4 and 52 + 12), half the picture's
    // size. The corner centres therefore meet in the middle, which the nine-slice needs; change
    // the two together.
    const float radius = shadow ? 52.0f : 60.0f;
    const float inset = shadow ? 12.0f : 4.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded rectangle, measured from its nearest corner centre.
            const float px = std::min(x + 0.5f, size - x - 0.5f), py = std::min(y + 0.5f, size - y - 0.5f);
            // The pixel has been folded into one quarter, so a single corner centre at (64, 64)
            // serves all four. For the plain picture, pixel (0, 0) gives cx = cy = 63.5, a
            // distance of about 89.8, and so lies 29.8 outside.
            const float cx = std::max(inset + radius - px, 0.0f), cy = std::max(inset + radius - py, 0.0f);
            const float outside = std::sqrt(cx * cx + cy * cy) - radius;
            // Coverage drops from 1 to 0 over one pixel centred on the edge, which smooths the
            // outline; exactly on the edge it is 0.5.
            const float fill = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t r = 255, a = static_cast<uint8_t>(std::lround(fill * 255));
            if (shadow && fill < 1.0f) {
                // A soft grey halo under the edge.
                const float halo = std::clamp(1.0f - (outside + 0.5f) / inset, 0.0f, 1.0f) * 0.35f;
                // Lays the white shape over a black halo. On the shadow picture's edge, fill is
                // 0.5 and halo about 0.335, so alpha is about 0.668.
                const float alpha = fill + (1 - fill) * halo;
                // White's share of the combined alpha becomes the grey level: 0.5 / 0.668 gives
                // 191. The lower limit avoids dividing by zero where both shape and halo are
                // absent.
                r = static_cast<uint8_t>(std::lround(255 * fill / std::max(alpha, 1e-4f)));
                a = static_cast<uint8_t>(std::lround(alpha * 255));
            }
            image.SetPixel(x, y, {r, r, r, a});
        }
    return image;
}

void RegisterBackgrounds() {
    // The initialiser of a static local runs once, so later calls do not register the pictures
    // again.
    static const bool done = [] {
        engine::BuiltinImages::Register(UITextComponent::kBackgroundTexture, [] { return RoundedBackground(false); });
        engine::BuiltinImages::Register(UITextComponent::kShadowBackgroundTexture, [] { return RoundedBackground(true); });
        return true;
    }();
    (void)done;
}

Vector4 ReadVector4(const Hashtable& data, std::string_view key) {
    return HashtableExtensions::Get<DataVector4>(data, key, DataVector4());
}

Vector2 ReadVector2(const Hashtable& data, std::string_view key) {
    return HashtableExtensions::Get<DataVector2>(data, key, DataVector2());
}

// Text area of a layout from its size and padding (top, right, bottom, left).
void SetArea(UITextComponent::Layout& l) {
    // The padding's x, y, z, w are top, right, bottom, left. For size 200 x 100 and padding 10,
    // 20, 30, 40, the area is 140 x 60 and its centre moves by (10, 10) from the box's centre.
    const Vector4& p = l.padding;
    l.extents = Vector2(l.size.x - p.y - p.w, l.size.y - p.x - p.z);
    l.deltaPosition = Vector2((p.w - p.y) / 2, (p.z - p.x) / 2);
}

// A record whose minimum lies above its maximum (the minimum defaults to the size itself) keeps to
// the maximum, so the size buttons step within one range instead of jumping between the two.
int ClampSize(int v, int min, int max) { return std::clamp(v, std::min(min, max), max); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A record value as text: strings as they are, anything else in its record notation.
std::string AsText(const Value& v) {
    if (const std::string* text = v.TryGet<std::string>()) return *text;
    return v.IsNull() ? std::string() : v.ToText();
}

// The limit applies to the squared length, so vectors less than 0.00001 apart count as equal.
bool SameVector(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }

}  // namespace

UITextComponent::UITextComponent() = default;

UITextComponent::~UITextComponent() = default;

// Prefers the book's own font and falls back to the default one when there is no context, no
// callback, or the callback returns null.
std::shared_ptr<engine::Font> UITextComponent::ShellFont(const BookContext* context) {
    if (context && context->textFont)
        if (std::shared_ptr<engine::Font> f = context->textFont()) return f;
    return engine::Font::Default();
}

// Skips missing scenes and disabled boxes. Boxes already collapsed or in the middle of a switch
// are left alone by SetIsExpanded.
void UITextComponent::CollapseAll(Project& project) {
    for (Scene* scene : project.scenes) {
        if (!scene || !scene->entity()) continue;
        for (UITextComponent* box : scene->entity()->GetBehavioursInChildren<UITextComponent>())
            if (box->isActiveAndEnabled()) box->SetIsExpanded(false);
    }
}

// --- Building -----------------------------------------------------------------------------------

void UITextComponent::Initialize(const TablePtr& data) {
    const Hashtable empty;
    const Hashtable& r = data ? *data : empty;
    // -1 means that no size has been chosen; CreateMesh then starts from the layout's own font
    // size.
    customFontSize = -1;
    backgroundColor = HashtableExtensions::GetColor32(r, "background_color", DataColor32(255, 255, 255, 255), defaultOpacity);
    normal.size = ReadVector2(r, "size");
    normal.padding = ReadVector4(r, "padding") * kPaddingUnit;
    hasShadow = HashtableExtensions::GetBool(r, "shadow", false);

    text.clear();
    if (const Value* content = r.Get("content")) {
        if (const std::string* plain = content->TryGet<std::string>()) {
            text = *plain;
        } else if (const TablePtr& localized = content->AsTable()) {
            // The default text is taken first and stays unless a key for the book's locale
            // replaces it below.
            if (const Value* d = localized->Get("default")) text = AsText(*d);
            // The loop compares only two letters, so with a German locale "de" the key "default"
            // would match as well if it were still in the table.
            localized->Remove("default");
            const BookContext* context = bookContext();
            const std::string locale = context ? context->locale : std::string();
            for (const auto& [key, value] : *localized) {
                // Only the language part counts: locale "fr-CA" accepts the key "fr". If several
                // keys match, the last one visited wins, and a locale shorter than two letters
                // keeps the default text.
                const std::string k = AsText(key);
                if (locale.size() >= 2 && k.compare(0, 2, locale, 0, 2) == 0) text = AsText(value);
            }
        }
    }

    normal.fontSize = HashtableExtensions::GetInt(r, "font_size", 0);
    // Missing limits fall back in a chain: the minimum to the size itself, and the expanded values
    // to the normal ones, so the normal layout has to be read first.
    normal.fontSizeMin = HashtableExtensions::GetInt(r, "font_size_min", normal.fontSize);
    normal.fontSizeMax = HashtableExtensions::GetInt(r, "font_size_max", 50);
    normal.fontSizeStep = HashtableExtensions::GetInt(r, "font_size_step", 2);
    normal.fontSize = ClampSize(normal.fontSize, normal.fontSizeMin, normal.fontSizeMax);
    expanded.fontSize = HashtableExtensions::GetInt(r, "expand_font_size", normal.fontSize);
    expanded.fontSizeMin = HashtableExtensions::GetInt(r, "expand_font_size_min", normal.fontSizeMin);
    expanded.fontSizeMax = HashtableExtensions::GetInt(r, "expand_font_size_max", normal.fontSizeMax);
    expanded.fontSizeStep = HashtableExtensions::GetInt(r, "expand_font_size_step", normal.fontSizeStep);
    expanded.fontSize = ClampSize(expanded.fontSize, expanded.fontSizeMin, expanded.fontSizeMax);

    expanded.padding = ReadVector4(r, "expand_padding") * kPaddingUnit;
    expandPosition = ReadVector2(r, "expand_position");
    expanded.size = ReadVector2(r, "expand_size");
    expandSpeed = HashtableExtensions::GetFloat(r, "expand_speed", 0.0f);
    roundedCorners = HashtableExtensions::GetBool(r, "rounded_corners", false);
    normal.hasBackground = HashtableExtensions::GetBool(r, "has_background", false);
    expanded.hasBackground = HashtableExtensions::GetBool(r, "has_expanded_background", false);
    const std::string align = HashtableExtensions::GetString(r, "text_align");
    textAnchor = align == "Center"  ? engine::TextAnchor::UpperCenter
                 : align == "Right" ? engine::TextAnchor::UpperRight
                                    : engine::TextAnchor::UpperLeft;
    // Needs the sizes and paddings of both layouts, so it comes after they have been read.
    SetArea(normal);
    SetArea(expanded);

    font = ShellFont(bookContext());
    // Added after the expanded size has taken its default from the normal one. A record with only
    // font_size 20 ends up with 28 normal and 20 expanded.
    normal.fontSize += 8;
    isExpanded = false;
    MeshComponent::Initialize(data);
}

// The scale between book pixels and the units the text is generated in. CreateMesh multiplies font
// size and extents by it and divides the vertices by it again, so it changes the glyphs'
// resolution and, apart from rounding, not their size on the page. Zoom 2 gives half of kDetail.
float UITextComponent::Detail() const {
    const Scene* scene = GetScene();
    const CameraComponent* camera = scene ? scene->sceneCamera : nullptr;
    // A camera not yet reset has no zoom (-1): lay out as at zoom 1 until it has one.
    if (!camera || !(camera->Zoom() > 0.0f)) return kDetail;
    return kDetail / camera->Zoom();
}

// Rebuilds geometry, collider, materials, scroll range and clipping for the current layout; the
// argument is not used, and callers here pass null. Vertices are stored glyphs first and
// background last, an order SetScrollPosition relies on to move the text without its background.
void UITextComponent::CreateMesh(const TablePtr& data) {
    (void)data;
    const Layout& l = CurrentLayout();
    const float k = Detail();
    if (!mesh) {
        mesh = std::make_unique<engine::Mesh>();
        mesh->name = "Text Box";
        mesh->MarkDynamic();
    }

    engine::TextGenerationSettings settings;
    if (font && font->dynamic()) {
        const int n = customFontSize >= 1 ? customFontSize : l.fontSize;
        // Rounded to a whole size because the generator takes an int: size 28 at a detail of 1.5
        // is generated at 42.
        settings.fontSize = static_cast<int>(std::nearbyint(static_cast<float>(n) * k));
        // Remembers the size in use, so the size buttons step from a real number and not from -1.
        customFontSize = n;
    } else {
        // Size 0 skips the generator below, so a box without a dynamic font gets no glyphs but
        // still its background.
        settings.fontSize = 0;
    }
    generatorFontSize_ = settings.fontSize;
    settings.font = font;
    settings.color = engine::Color(color);
    settings.resizeTextForBestFit = false;
    settings.resizeTextMinSize = settings.resizeTextMaxSize = settings.fontSize;
    settings.lineSpacing = 1;
    settings.richText = false;
    settings.scaleFactor = 1;
    settings.fontStyle = engine::FontStyle::Normal;
    settings.textAnchor = textAnchor;
    settings.alignByGeometry = true;
    settings.updateBounds = false;
    settings.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    settings.verticalOverflow = engine::VerticalWrapMode::Overflow;
    // The extents grow by the same factor as the font size, so lines wrap at the same words, apart
    // from rounding, whatever the detail.
    settings.generationExtents = Vector2(l.extents.x * k, l.extents.y * k);
    settings.pivot = Vector2(0.5f, 0.5f);
    settings.generateOutOfBounds = false;
    static const std::vector<engine::UIVertex> none;
    const bool generated = settings.fontSize > 0 && generator_.Populate(text, settings);
    const std::vector<engine::UIVertex>& verts = generated ? generator_.verts() : none;
    const size_t quads = verts.size() / 4;  // an incomplete last quad is dropped
    const size_t glyphVertices = quads * 4;
    positions_.resize(glyphVertices + kBackgroundVertices);
    uvs_.resize(positions_.size());
    colors_.resize(positions_.size());
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    // Takes generated units back to book pixels and on to world units: at a detail of 2, a vertex
    // at 100 lies 50 book pixels from the centre.
    const float toWorld = s / k;
    const float dx = l.deltaPosition.x * s, dy = l.deltaPosition.y * s;
    {
        // One pass over the generator's wide vertices, everything it needs held locally: written
        // through the members, the loop was split into a pass per field, each reading them again.
        const engine::UIVertex* from = verts.data();
        Vector3* toPosition = positions_.data();
        Vector2* toUV = uvs_.data();
        Color32* toColor = colors_.data();
        // Opaque on purpose: the colour's alpha reaches glyphs and background through the material
        // tint set in Recolor.
        const Color32 glyphColor(color.r, color.g, color.b, 255);
        float low = lowest, high = highest;
        for (size_t i = 0; i < glyphVertices; ++i) {
            const engine::UIVertex& v = from[i];
            const Vector3 p(v.position.x * toWorld + dx, v.position.y * toWorld + dy, v.position.z * toWorld);
            toPosition[i] = p;
            toUV[i] = Vector2(v.uv0.x, v.uv0.y);
            toColor[i] = glyphColor;
            low = std::min(low, p.y - 0.001f);
            high = std::max(high, p.y + 0.001f);
        }
        lowest = low;
        highest = high;
    }
    glyphTriangles_.resize(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const auto n = static_cast<int32_t>(q * 4);
        int32_t* t = &glyphTriangles_[q * 6];
        // Two triangles share the diagonal from the first to the third corner; quad 1 becomes 4,
        // 5, 6 and 6, 7, 4.
        t[0] = n, t[1] = n + 1, t[2] = n + 2, t[3] = n + 2, t[4] = n + 3, t[5] = n;
    }

    // Nine-slice background: corner cells keep 68.5 book pixels whatever the box size.
    const Vector2 size = l.size;
    // The background is 71 book pixels larger than the layout's size, 35.5 on each side. A width
    // of 129 gives lines at -100, -31.5, 31.5 and 100, before scaling by s.
    const float xs[4] = {-(size.x + 71) * s / 2, -(size.x + 71) * s / 2 + 68.5f * s, (size.x + 71) * s / 2 - 68.5f * s,
                         (size.x + 71) * s / 2};
    const float ys[4] = {-(size.y + 71) * s / 2, -(size.y + 71) * s / 2 + 68.5f * s, (size.y + 71) * s / 2 - 68.5f * s,
                         (size.y + 71) * s / 2};
    const float ts[4] = {0, 0.5f, 0.5f, 1};
    const Color32 background(backgroundColor.r, backgroundColor.g, backgroundColor.b, 255);
    backgroundTriangles_.clear();
    size_t v = glyphVertices;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const auto n = static_cast<int32_t>(v);
            const int cx[4] = {col, col + 1, col + 1, col};
            const int cy[4] = {row, row, row + 1, row + 1};
            for (int c = 0; c < 4; ++c) {
                positions_[v] = Vector3(xs[cx[c]], ys[cy[c]], 0);
                uvs_[v] = Vector2(ts[cx[c]], ts[cy[c]]);
                colors_[v] = background;
                ++v;
            }
            // The corners run counterclockwise from the lower left, so the indices are reordered
            // to make both triangles clockwise.
            backgroundTriangles_.insert(backgroundTriangles_.end(), {n + 1, n, n + 2, n + 2, n, n + 3});
        }
    // Only the triangles go; the background vertices stay, because SetScrollPosition finds the
    // glyph count by subtracting them.
    if (!l.hasBackground) backgroundTriangles_.clear();

    if (isExpanded) {
        // expand_position is the expanded box's top left corner, with y pointing down, while the
        // vertices are built round the centre. Position (100, 50) with size 200 x 100 moves the
        // centre to (200, -100) book pixels.
        const Vector3 shift((expandPosition.x + expanded.size.x / 2) * s, -(expandPosition.y + expanded.size.y / 2) * s, 0);
        for (Vector3& p : positions_) p = p + shift;
        if (boxCollider_) {
            boxCollider_->SetCenter(shift);
            boxCollider_->SetSize(Vector3(expanded.size.x * s, expanded.size.y * s, 0.01f));
        }
    } else if (boxCollider_) {
        boxCollider_->SetCenter(Vector3(0, 0, 0));
        boxCollider_->SetSize(Vector3((size.x + 71) * s, (size.y + 71) * s, 0.01f));
    }

    mesh->Clear();
    mesh->SetVertices(positions_);
    mesh->SetUVs(0, uvs_);
    mesh->SetColors32(colors_);
    // Submesh 0 is the background and 1 the text, the same order as in the materials list below.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::span<const int32_t>(backgroundTriangles_), 0, false);
    mesh->SetTriangles(std::span<const int32_t>(glyphTriangles_), 1, false);

    // The materials are made on the first build and kept, so roundedCorners and hasShadow take
    // effect only then. The font's texture, in contrast, is set again on every build.
    if (!ownMaterials_[0]) {
        RegisterBackgrounds();
        ownMaterials_[0] = std::make_unique<engine::Material>(MaterialPool::FindShader("Default"));
        ownMaterials_[0]->name = "Text Box Background";
        if (roundedCorners)
            ownMaterials_[0]->SetMainTexture(
                engine::BuiltinTextures::Get(hasShadow ? kShadowBackgroundTexture : kBackgroundTexture));
        ownMaterials_[1] = std::make_unique<engine::Material>(MaterialPool::FindShader("Font"));
        ownMaterials_[1]->name = "Text Box Text";
        materials = {ownMaterials_[0].get(), ownMaterials_[1].get()};
    }
    if (font) ownMaterials_[1]->SetMainTexture(font->texture());
    Recolor();

    // Kept unscrolled, as the base for every later offset. The zero next to it records that the
    // mesh shows no scrolling yet.
    initialVertices = positions_;
    shownOffset_ = 0;
    minValue = 0;
    // The range is the text height that does not fit its area, in world units: text 3 high in an
    // area 2 high can move by 1, and text that fits gives 0.
    maxValue = quads > 0 ? std::max(highest - lowest - l.extents.y * s, 0.0f) : 0.0f;
    // Other methods test the range by exact comparison, so a tiny rounding rest must not count as
    // something to scroll.
    if (maxValue < 0.001f) maxValue = 0;
    // Forced, because progress itself has not changed but the range and the vertices have; the
    // normal check would return early. It also updates textRect, which UpdateClipping needs
    // afterwards.
    SetProgress(progress, true);
    UpdateScrollVisibility();
    UpdateClipping();
}

// Left empty because Reset adds a box collider and CreateMesh gives it its size.
void UITextComponent::CreateCollider() {}

void UITextComponent::Recolor() {
    const engine::Color tint(1, 1, 1, static_cast<float>(color.a) / 255.0f);
    for (const auto& m : ownMaterials_)
        if (m) m->SetColor(tint);
    for (const auto& m : materialsClone) m->SetColor(tint);
}

// --- Scrolling ----------------------------------------------------------------------------------

void UITextComponent::SetProgress(float value, bool force) {
    // Unforced calls are dropped while the box is inactive or when the change is 0.001 or less,
    // which spares needless vertex uploads.
    if (!force && (!isActive || std::fabs(progress - value) <= 0.001f)) return;
    progress = value;
    float v = value;
    // Past either end only a third of the excess shows, so the text seems to resist: 1.3 is drawn
    // as 1.1 and -0.3 as -0.1. The member progress keeps the full value, while the scroll buttons
    // get the damped one.
    if (value < 0) v = value / 3;
    else if (value > 1) v = 1 + (value - 1) / 3;
    SetScrollPosition(minValue + v * (maxValue - minValue));
    for (ScrollButtonComponent* handle : {scrollButton, expandedScrollButton})
        if (handle) handle->SetProgress(v);
}

void UITextComponent::SetScrollPosition(float f) {
    // Nothing has been built before the first CreateMesh, and the subtraction below would wrap
    // round on an empty array.
    if (!mesh || initialVertices.size() < static_cast<size_t>(kBackgroundVertices)) return;
    const size_t glyphs = initialVertices.size() - kBackgroundVertices;
    float xMin = std::numeric_limits<float>::max(), yMin = xMin;
    float xMax = std::numeric_limits<float>::lowest(), yMax = xMax;
    for (size_t i = 0; i < glyphs; ++i) {
        const Vector3& v = initialVertices[i];
        xMin = std::min(xMin, v.x);
        xMax = std::max(xMax, v.x);
        yMin = std::min(yMin, v.y);
        yMax = std::max(yMax, v.y);
    }
    yMin += f;
    yMax += f;
    // The mesh already shows this offset right after a build.
    if (f != shownOffset_) {
        // Starts from the unscrolled copy each time, so offsets replace one another and do not add
        // up. Only the glyphs at the front move.
        scrolled_ = initialVertices;
        for (size_t i = 0; i < glyphs; ++i) scrolled_[i].y += f;
        mesh->SetVertices(scrolled_);
        shownOffset_ = f;
    }
    // The bounds from the extremes found above and the background's corners (its first and last
    // cells), without another pass over every vertex.
    const Vector3& b0 = initialVertices[glyphs];
    // The third vertex of the last cell is the background's upper right corner, and the first
    // vertex of the first cell its lower left; together they span it.
    const Vector3& b1 = initialVertices[glyphs + kBackgroundVertices - 2];
    engine::Bounds bounds;
    // Without glyphs the starting extremes lose every comparison, so the bounds are just the
    // background's.
    bounds.SetMinMax(Vector3(std::min({xMin, b0.x, b1.x}), std::min({yMin, b0.y, b1.y}), 0),
                     Vector3(std::max({xMax, b0.x, b1.x}), std::max({yMax, b0.y, b1.y}), 0));
    mesh->SetBounds(bounds);
    // With no glyphs the minimum would lie above the maximum, so an empty rectangle is stored.
    textRect = glyphs > 0 ? engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax) : engine::Rect();
    UpdateClippingFade();
}

void UITextComponent::UpdateScrollVisibility() {
    for (ScrollButtonComponent* handle : {scrollButton, expandedScrollButton}) {
        if (!handle) continue;
        // Switches the button's parent entity, so whatever else hangs under that parent appears
        // and disappears with it.
        if (engine::Transform* parent = handle->transform().parent()) parent->entity()->SetActive(maxValue != minValue);
        if (handle->scrollPanel && handle->scrollPanel->node) {
            handle->scrollPanel->node->SetVisible(true);
            handle->scrollPanel->node->SetOpacity(1);
        }
    }
}

void UITextComponent::UpdateClipping() {
    Scene* scene = GetScene();
    if (!node || !scene || !scene->sceneCamera || !scene->sceneCamera->renderCamera) return;
    const Layout& l = CurrentLayout();
    // The centre of the text area relative to the box; when expanded, it includes the same shift
    // that CreateMesh adds to the vertices.
    const Vector2 c = isExpanded ? Vector2(expanded.deltaPosition.x + expandPosition.x + expanded.size.x / 2,
                                           expanded.deltaPosition.y - expandPosition.y - expanded.size.y / 2)
                                 : normal.deltaPosition;
    clipRect = engine::Rect::MinMaxRect((c.x - l.extents.x / 2) * s, (c.y - l.extents.y / 2) * s,
                                        (c.x + l.extents.x / 2) * s, (c.y + l.extents.y / 2) * s);
    const engine::Transform& t = transform();
    const Vector3 origin = t.position();
    const float scale = t.lossyScale().x;
    engine::Camera* camera = scene->sceneCamera->renderCamera;
    auto ndc = [&](float x, float y) {
        // Applies only position and scale; the rotation goes to the shader separately as _Angle.
        // The next line maps viewport 0 to 1 onto -1 to 1, so 0.5 becomes 0.
        const Vector3 p = camera->WorldToViewportPoint(Vector3(origin.x + x * scale, origin.y + y * scale, origin.z));
        return Vector2(2 * p.x - 1, 2 * p.y - 1);
    };
    const Vector2 lo = ndc(clipRect.xMin(), clipRect.yMin());
    const Vector2 hi = ndc(clipRect.xMax(), clipRect.yMax());
    const Vector4 rect(lo.x, lo.y, hi.x, hi.y);
    const float angle = -t.eulerAngles().z;
    if (engine::Material* m = ownMaterials_[1].get()) {
        m->SetVector("_TextClipRect", rect);
        m->SetFloat("_Angle", angle);
    }
    // Cloned materials keep the submesh order, so index 1 is the text and needs the same values as
    // the box's own material.
    if (materialsClone.size() > 1) {
        materialsClone[1]->SetVector("_TextClipRect", rect);
        materialsClone[1]->SetFloat("_Angle", angle);
    }
    UpdateClippingFade();
}

void UITextComponent::UpdateClippingFade() {
    // The order is left, bottom, right, top. A side gets 1000 when the clip rectangle reaches the
    // text's edge there, within a tolerance, and 15 where text runs past it: a clip top at 2 with
    // text up to 2.5 gives 15.
    clipFadeTarget = Vector4(clipRect.xMin() <= textRect.xMin() + 0.05f ? 1000.0f : 15.0f,
                             clipRect.yMin() <= textRect.yMin() + 0.05f ? 1000.0f : 15.0f,
                             clipRect.xMax() >= textRect.xMax() - 1.0f ? 1000.0f : 15.0f,
                             clipRect.yMax() >= textRect.yMax() - 0.05f ? 1000.0f : 15.0f);
}

// Gives the pointer's position in the parent's space, so the box's own rotation is not yet taken
// out; OnDrag does that. Without a camera it returns false and leaves out untouched.
bool UITextComponent::PressPoint(const engine::PointerEventData& eventData, Vector3& out) const {
    Scene* scene = GetScene();
    if (!scene || !scene->sceneCamera || !scene->sceneCamera->renderCamera) return false;
    const Vector3 world = scene->sceneCamera->renderCamera->ScreenToWorldPoint(
        Vector3(eventData.position.x, eventData.position.y, 0));
    const engine::Transform* parent = transform().parent();
    out = parent ? parent->InverseTransformPoint(world) : world;
    return true;
}

void UITextComponent::OnBeginDrag(engine::PointerEventData& eventData) {
    // Text that fits cannot be dragged, and refusing here also keeps a drag from starting with a
    // zero range, by which OnDrag divides.
    if (minValue == maxValue || !isActive) return;
    if (!PressPoint(eventData, pressPosition)) return;
    pressProgress = prevProgress = progress;
    scrolling = true;
}

void UITextComponent::OnDrag(engine::PointerEventData& eventData) {
    Vector3 now;
    if (!scrolling || !isActive || !PressPoint(eventData, now)) return;
    const Vector3 d = now - pressPosition;
    const float a = -transform().eulerAngles().z * engine::Mathf::Deg2Rad;
    // Projects the movement onto the box's own upward axis and measures from the press point, so
    // errors do not build up. On an unrotated box with a range of 2, dragging up by 0.5 adds 0.25
    // to the progress.
    SetProgress(pressProgress + (d.x * std::sin(a) + d.y * std::cos(a)) / (maxValue - minValue), false);
}

void UITextComponent::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    scrolling = false;
}

// --- Sizes and layouts --------------------------------------------------------------------------

void UITextComponent::IncreaseTextSize() {
    const Layout& l = CurrentLayout();
    // Steps from the size in use and stops at the limit: 49 with step 2 and maximum 50 gives 50,
    // and a further call finds no change and skips the rebuild.
    const int n = ClampSize(customFontSize + l.fontSizeStep, l.fontSizeMin, l.fontSizeMax);
    if (n == customFontSize) return;
    customFontSize = n;
    CreateMesh(nullptr);
}

void UITextComponent::DecreaseTextSize() {
    const Layout& l = CurrentLayout();
    const int n = ClampSize(customFontSize - l.fontSizeStep, l.fontSizeMin, l.fontSizeMax);
    if (n == customFontSize) return;
    customFontSize = n;
    CreateMesh(nullptr);
}

void UITextComponent::ShowChildrenOfLayout() {
    if (!node) return;
    for (BaseBehaviour* child : node->children) {
        auto* n = dynamic_cast<Node*>(child);
        if (!n) continue;
        const bool forExpanded = n->data && HashtableExtensions::GetBool(*n->data, "ui_text_expanded", false);
        // Children flagged for the expanded layout show only while expanded, the others only while
        // collapsed; a child without data counts as not flagged.
        const bool show = !isExpanded != forExpanded;
        n->SetVisible(show);
        if (show) n->SetOpacity(1.0f);
    }
}

void UITextComponent::SetIsExpanded(bool value) {
    // Ignores a request for the layout already shown, and any request while the box is inactive.
    if (value == isExpanded || !isActive) return;
    SwitchLayout(value);
}

// Fades out, rebuilds for the new layout while the node is invisible, then fades in. expandSpeed
// is the duration of both fades together: 0.6 gives 0.3 each.
void UITextComponent::SwitchLayout(bool value) {
    isActive = false;
    Tween::Stop(this, kFadeTag);
    // The callbacks go through a handle and check it, because the component may be gone by the
    // time a tween calls them.
    engine::Handle<UITextComponent> self(this);
    auto setOpacity = [self](float o) {
        if (UITextComponent* c = self.get(); c && c->node) c->node->SetOpacity(o);
    };
    auto fadeIn = [self, value, setOpacity] {
        UITextComponent* c = self.get();
        if (!c) return;
        c->isActive = false;
        c->isExpanded = value;
        c->ShowChildrenOfLayout();
        // A size picked with the buttons belongs to the layout being left; the new one starts from
        // its own font size.
        c->customFontSize = -1;
        c->CreateMesh(nullptr);
        c->SetProgress(c->progress, true);
        if (value)
            c->onExpand();
        else
            c->onCollapse();
        Tween::Value(c->expandSpeed / 2)
            ->From(0.0f)
            ->To(1.0f)
            ->Target(c)
            ->Tags({kFadeTag})
            ->OnUpdate(setOpacity)
            ->OnFinal([self] {
                if (UITextComponent* box = self.get()) {
                    box->scrolling = false;
                    box->speed = 0;
                    box->isActive = true;
                    box->onCompleteAnimation();
                }
            })
            ->Start();
    };
    Tween::Value(expandSpeed / 2)
        ->From(node ? node->Opacity() : 1.0f)
        ->To(0.0f)
        ->Target(this)
        ->Tags({kFadeTag})
        ->OnUpdate(setOpacity)
        ->OnComplete(fadeIn)
        ->OnFinal([self] {
            if (UITextComponent* c = self.get()) c->isActive = true;
        })
        ->Start();
}

// --- Fonts --------------------------------------------------------------------------------------

void UITextComponent::FontTextureChanged() {
    if (!entity()) {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    // Drops the generated text first, since its glyph coordinates refer to the font texture as it
    // was before the change.
    generator_.Invalidate();
    CreateMesh(nullptr);
}

// --- Life ---------------------------------------------------------------------------------------

void UITextComponent::Reset() {
    MeshComponent::Reset();
    if (boxCollider_) {
        engine::Object::Destroy(boxCollider_);
        boxCollider_ = nullptr;
    }
    if (meshCollider) {
        engine::Object::Destroy(meshCollider);
        meshCollider = nullptr;
    }
    boxCollider_ = entity()->AddBehaviour<engine::BoxCollider>();
    boxCollider_->SetCenter(Vector3(0, 0, 0));
    boxCollider_->SetSize(Vector3(normal.size.x * s, normal.size.y * s, 0.01f));
    boxCollider_->SetEnabled(false);
    meshCollider = boxCollider_;
    SetColliderReferenceCount(1);
    UpdateScrollVisibility();
    customFontSize = -1;
    clipFadeCurrent = clipFadeTarget = Vector4(1000, 1000, 1000, 1000);
    // Has to be set before the next call, because SetIsExpanded does nothing on an inactive box.
    isActive = true;
    SetIsExpanded(false);
    speed = 0;
    scrolling = false;
    progress = 0;
    SetScrollPosition(0);
}

void UITextComponent::Update() {
    if (!isActive) return;
    UpdateClipping();
    Scene* scene = GetScene();
    const engine::Transform& t = transform();
    Vector3 p = t.position();
    // Adds the camera's position and zoom, so camera movement also counts as a change of the saved
    // position.
    if (scene && scene->sceneCamera && scene->sceneCamera->renderCamera)
        p = p + scene->sceneCamera->renderCamera->transform().position() + Vector3(0, 0, scene->sceneCamera->Zoom());
    const Vector3 w = t.lossyScale();
    if (!SameVector(p, savedPosition) || !SameVector(w, savedScale)) {
        // A move alone needs only the clipping, which the frame has just updated.
        if (!SameVector(w, savedScale)) CreateMesh(nullptr);
        savedPosition = p;
        savedScale = w;
    }

    const float dt = engine::Time::deltaTime();
    // The call is not forced, so inertia steps of 0.001 or less move nothing.
    if (const float q = ScrollInertia::Step(scrolling, progress, prevProgress, speed, dt); q != progress)
        SetProgress(q, false);

    if ((clipFadeCurrent - clipFadeTarget).SqrMagnitude() >= 1e-10f) {
        // Covers a share of the remaining distance each frame, about 42 percent at 60 frames per
        // second. The clamp makes frames of 0.04 seconds or longer land on the target instead of
        // overshooting it.
        clipFadeCurrent = Vector4::Lerp(clipFadeCurrent, clipFadeTarget, Clamp01(dt * 25));
        if (engine::Material* m = ownMaterials_[1].get()) m->SetVector("_ClipFade", clipFadeCurrent);
    }
}

void UITextComponent::OnEnable() {
    MeshComponent::OnEnable();
    // The box is not tracked while disabled and may have missed changes of the font texture, so
    // earlier generated text cannot be reused.
    generator_.Invalidate();
    FontUpdateTracker::TrackText(this);
    CreateMesh(nullptr);
    SetIsExpanded(false);
    ShowChildrenOfLayout();
    savedPosition = transform().position();
    UpdateClipping();
    if (engine::Material* m = ownMaterials_[1].get()) {
        // Jumps to the target that UpdateClipping has just worked out, so the edges do not visibly
        // ease in when the box appears.
        clipFadeCurrent = clipFadeTarget;
        m->SetVector("_ClipFade", clipFadeCurrent);
        m->SetFloat("_Angle", -transform().eulerAngles().z);
    }
}

void UITextComponent::OnDisable() {
    // From here on, font texture changes no longer rebuild this box; OnEnable registers it again.
    FontUpdateTracker::UntrackText(this);
    MeshComponent::OnDisable();
}

void UITextComponent::OnDestroy() {
    FontUpdateTracker::UntrackText(this);
    MeshComponent::OnDestroy();
    // Ends a running fade together with its target.
    Tween::Stop(this, kFadeTag);
    boxCollider_ = nullptr;
}

}  // namespace ViziVuzuza::Components
