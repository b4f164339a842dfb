/*
 * Builds the jigsaw board, cuts the pieces from a data table and lays them out, either waiting in
 * a scrolling strip or spread around the picture. Build makes the canvases and the strip once;
 * Create then fills them and may be called again, since it clears the previous pieces first.
 * CheckCompletion reports the end through the callback given to Create. OnEnable and LateUpdate
 * fit the strip to its content, and OnDisable takes the pieces down.
 */
#include "player/minigames/Jigsaw.h"

#include <algorithm>
#include <random>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "foundation/widgets/AnimatedHorizontalLayoutGroup.h"
#include "foundation/widgets/CustomScrollRect.h"
#include "player/Scene.h"
#include "player/minigames/JigsawPiece.h"
#include "player/minigames/PopupBoard.h"
#include "player/minigames/RandomSource.h"

namespace ViziVuzuza::Popups::Jigsaw {

namespace {

constexpr float kStripWidth = 1694;
constexpr float kStripHeight = 220;
// Centre of the strip: from the picture's centre go down half its height (384), a gap of 20 and
// half the strip (110), which is 514 below PictureLift.
constexpr float kStripY = Jigsaw::PictureLift - 384 - 20 - kStripHeight / 2;

// A canvas of its own inside the board, drawn at its own sorting order and touched on its own.
engine::Canvas* OwnCanvas(engine::Entity* entity) {
    auto* canvas = entity->AddBehaviour<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    entity->AddBehaviour<engine::GraphicRaycaster>();
    return canvas;
}

// The entry's integer, or `fallback` when it is missing; false when it is there but no 32-bit int.
bool ReadInt(const Hashtable& entry, const char* key, int32_t fallback, int32_t& out) {
    const Value* v = entry.Get(key);
    if (!v) {
        out = fallback;
        return true;
    }
    const int32_t* i = v->TryGet<int32_t>();
    if (!i) return false;
    out = *i;
    return true;
}

}  // namespace

Jigsaw* Jigsaw::Build(Scene& scene) {
    engine::Canvas* canvas = PopupBoard::Build(scene, "Jigsaw", {1024, 768}, SCALE);
    auto* jigsaw = canvas->entity()->AddBehaviour<Jigsaw>();
    jigsaw->jigsawCanvas = canvas;
    engine::Entity* picture = PopupBoard::Rect("Picture", canvas->entity(), {0, PictureLift}, {1024, 768});
    jigsaw->imageCanvas = OwnCanvas(picture);
    jigsaw->image = picture->AddBehaviour<engine::RawImage>();
    jigsaw->image->SetRaycastTarget(false);
    engine::Entity* strip = PopupBoard::Rect("Strip", canvas->entity(), {0, kStripY}, {kStripWidth, kStripHeight});
    jigsaw->panelCanvas = OwnCanvas(strip);
    engine::Entity* content = PopupBoard::Rect("Content", strip, {0, 0}, {0, kStripHeight});
    auto* contentRect = content->transformAs<engine::RectTransform>();
    // Anchored to both sides of the strip, so its sizeDelta.x is its width minus the strip's
    // width. LateUpdate relies on this, and the left pivot makes the row grow to the right.
    contentRect->SetAnchors({0, 0.5f}, {1, 0.5f});
    contentRect->SetPivot({0, 0.5f});
    contentRect->SetSizeDelta({0, kStripHeight});
    contentRect->SetAnchoredPosition({0, 0});
    auto* row = content->AddBehaviour<AnimatedHorizontalLayoutGroup>();
    row->SetSpacing(20);
    row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    // Waiting pieces take the row's cells (at least 160 x 160 each) and grow when lifted.
    row->SetChildControlWidth(true);
    row->SetChildControlHeight(true);
    row->animate = false;
    // Makes the row as wide as its pieces ask for, which is what gives the scroll rect something
    // to scroll.
    content->AddBehaviour<engine::ContentSizeFitter>()->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = strip->AddBehaviour<CustomScrollRect>();
    scroll->SetContent(contentRect);
    scroll->SetViewport(strip->transformAs<engine::RectTransform>());
    scroll->SetVertical(false);
    jigsaw->panelScrollRect = scroll;
    jigsaw->panelContent = contentRect;
    jigsaw->panelHorizontalLayout = row;
    // The board rectangle sits over the picture and takes lifted and placed pieces; drawn last.
    jigsaw->board = PopupBoard::Rect("Board", canvas->entity(), {0, PictureLift}, {1024, 768})->transformAs<engine::RectTransform>();
    OwnCanvas(jigsaw->board->entity());
    return jigsaw;
}

// Sets up a game and returns false with the reason in `error` when the data can't be used. The old
// pieces are gone before the first check, so a refusal leaves no earlier game on the board. A
// faulty single entry is merely logged and skipped; the call fails for that only when no piece
// remains.
bool Jigsaw::Create(const Hashtable& record, engine::Texture2D* picture, const TablePtr& data,
                    const std::vector<engine::Material*>& atlasMaterials, std::function<void()> complete, std::string* error) {
    DestroyPieces();
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!data) return refuse("the cut data of \"jigsaw_type\" is missing or not a table");
    const ListPtr list = HashtableExtensions::GetList(*data, "pieces");
    if (!list || list->Count() == 0) return refuse("the cut data lists no \"pieces\"");
    int32_t atlasCount = 0;
    // The fallback of 0 makes a missing count fail the same test as a bad one.
    if (!ReadInt(*data, "atlas_count", 0, atlasCount) || atlasCount < 1)
        return refuse("the cut data's \"atlas_count\" must be a whole number of at least 1");
    // More materials than the data needs are accepted; fewer would leave atlas indices without a
    // material.
    if (static_cast<int32_t>(atlasMaterials.size()) < atlasCount)
        return refuse("the cut data draws from " + std::to_string(atlasCount) + " atlas(es) but \"jigsaw_atlas_count\" loads " +
                      std::to_string(atlasMaterials.size()));

    if (panelHorizontalLayout) panelHorizontalLayout->animate = false;
    image->SetTexture(picture);
    onComplete = std::move(complete);
    const Value* opacity = record.Get("background_opacity");
    float alpha = 0.25f;
    // A value of another type keeps the 0.25 default.
    if (opacity && (opacity->TryGet<int32_t>() || opacity->TryGet<float>() || opacity->TryGet<double>()))
        alpha = HashtableExtensions::GetFloat(record, "background_opacity", 0.25f);
    image->SetColor(engine::Color(1, 1, 1, alpha));
    placeAround = HashtableExtensions::GetBool(record, "place_around", false);
    padding_ = HashtableExtensions::GetFloat(record, "padding", 0);
    // With pieces on all sides the picture sits at the middle; otherwise it is raised to leave
    // room for the strip. Picture and board must share this position, because the board lies
    // exactly over the picture.
    const engine::Vector2 at{0, placeAround ? 0.0f : PictureLift};
    image->rectTransform()->SetAnchoredPosition(at);
    board->SetAnchoredPosition(at);
    panelScrollRect->entity()->SetActive(!placeAround);

    std::vector<Piece*> objects;
    for (size_t i = 0; i < list->Count(); ++i) {
        const Value* item = list->At(i);
        const TablePtr entry = item ? item->AsTable() : nullptr;
        auto skip = [&](const std::string& why) {
            engine::Log::Warning("Jigsaw piece " + std::to_string(i) + ": " + why + "; the piece is left out");
        };
        if (!entry) {
            skip("the entry is not a table");
            continue;
        }
        int32_t duplicate = 0, atlas = 0, x = 0, y = 0, w = 0, h = 0;
        if (!ReadInt(*entry, "duplicate_index", 0, duplicate) || !ReadInt(*entry, "atlas", 0, atlas) ||
            !ReadInt(*entry, "x", 0, x) || !ReadInt(*entry, "y", 0, y)) {
            skip("\"duplicate_index\", \"atlas\", \"x\" and \"y\" must be whole numbers");
            continue;
        }
        if (atlas < 0 || atlas >= atlasCount || !atlasMaterials[static_cast<size_t>(atlas)]) {
            skip("\"atlas\" " + std::to_string(atlas) + " is not among the " + std::to_string(atlasCount) + " atlas(es)");
            continue;
        }
        const Hashtable* shape = entry.get();
        // A non-negative index borrows the shape of that list entry: size, vertices, uv1 and
        // opaque_data. With 3, the piece takes those from entry 3 but keeps its own atlas, x, y
        // and uv0. A negative index means the entry's own shape, while a missing one reads as 0
        // and so borrows from the first entry. The source's own duplicate_index is not followed
        // further.
        if (duplicate >= 0) {
            const Value* named = static_cast<size_t>(duplicate) < list->Count() ? list->At(static_cast<size_t>(duplicate)) : nullptr;
            const TablePtr source = named ? named->AsTable() : nullptr;
            if (!source) {
                skip("\"duplicate_index\" " + std::to_string(duplicate) + " names no piece");
                continue;
            }
            shape = source.get();
        }
        const Value* vertices = shape->Get("vertices");
        const Value* uv1 = shape->Get("uv1");
        const Value* uv0 = entry->Get("uv0");
        const Vector3ArrayPtr corners = vertices ? vertices->AsVector3s() : nullptr;
        const Vector2ArrayPtr own = uv0 ? uv0->AsVector2s() : nullptr;
        const Vector2ArrayPtr mask = uv1 ? uv1->AsVector2s() : nullptr;
        if (!ReadInt(*shape, "w", 0, w) || !ReadInt(*shape, "h", 0, h) || w <= 0 || h <= 0) {
            skip("its shape needs a \"w\" and \"h\" of at least 1");
            continue;
        }
        // The uv arrays are used alongside the vertices, so they may be longer but not shorter.
        if (!corners || corners->size() < 4 || !own || !mask || own->size() < corners->size() || mask->size() < corners->size()) {
            skip("its shape needs four \"vertices\" and as many \"uv0\" and \"uv1\" entries");
            continue;
        }
        engine::Entity* object = PopupBoard::Rect("Piece", placeAround ? board->entity() : panelContent->entity(), {0, 0},
                                                  {static_cast<float>(w), static_cast<float>(h)});
        auto* piece = object->AddBehaviour<Piece>();
        piece->SetMaterial(atlasMaterials[static_cast<size_t>(atlas)]);
        piece->jigsaw = this;
        piece->x = x;
        piece->y = y;
        piece->width = w;
        piece->height = h;
        piece->vertices.assign(corners->begin(), corners->end());
        piece->uv0.assign(own->begin(), own->end());
        piece->uv1.assign(mask->begin(), mask->end());
        if (const Value* bytes = shape->Get("opaque_data")) piece->opaqueData = bytes->AsBytes();
        auto* layout = object->AddBehaviour<engine::LayoutElement>();
        layout->SetMinWidth(160);
        layout->SetMinHeight(160);
        if (placeAround) piece->SetOnPanel(false);
        pieces.push_back(piece);
        objects.push_back(piece);
    }
    // Reached when every entry was skipped; without it an empty board would pass as a game.
    if (pieces.empty()) return refuse("no piece of the cut data can be drawn");

    RandomSource random;
    // Shuffles a copy, which sets the sibling order and with it the order of pieces in the strip.
    // `pieces` itself stays in record order unless PlaceAround shuffles it.
    std::shuffle(objects.begin(), objects.end(), random);
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->transform().SetSiblingIndex(static_cast<int>(i));
    if (placeAround) PlaceAround();
    return true;
}

// Spreads the pieces evenly along the picture's outline, 2 x (1024 + 768) = 3584 units long.
// Twenty pieces get a step and size of 179.2; twelve get a step of about 298.7, but their size
// stops at 183.33.
void Jigsaw::PlaceAround() {
    RandomSource random;
    std::shuffle(pieces.begin(), pieces.end(), random);
    const float n = static_cast<float>(pieces.size());
    const float step = std::min(3584.0f / n, 1000.0f);
    const float size = std::min(step, 183.33333f);
    // Distance from the picture's edge to a piece's centre: half the piece plus the padding, where
    // a padding of 10 adds about 32.8 units.
    const float P = size / 2 + padding_ * 0.1f / 0.0305f;
    std::vector<Piece*> line;
    int side = -1;
    for (size_t k = 0; k < pieces.size(); ++k) {
        // Each piece sits at the middle of its step, and the distance along the outline picks the
        // side: bottom, right, top, then left. For example, g = 1100 falls on the right side at y
        // = 1100 - 1408 = -308. Horizontal sides run left to right and vertical ones bottom to
        // top.
        const float g = step / 2 + static_cast<float>(k) * step;
        const int s = g < 1024 ? 0 : g < 1792 ? 1 : g < 2816 ? 2 : 3;
        // Entering a new side centres the one just finished; AlignLine also empties the list for
        // the next side.
        if (s != side && !line.empty()) AlignLine(line, side == 0 || side == 2);
        side = s;
        engine::Vector2 p;
        switch (s) {
            case 0: p = {g - 512, -384 - P}; break;
            case 1: p = {512 + P, g - 1408}; break;
            case 2: p = {g - 2304, 384 + P}; break;
            default: p = {-512 - P, g - 3200}; break;
        }
        Piece* piece = pieces[k];
        piece->rect()->SetSizeDelta({size, size});
        piece->entity()->name = std::to_string(k);
        piece->rect()->SetAnchoredPosition(p);
        line.push_back(piece);
    }
    // The last side has no successor to trigger its centring.
    AlignLine(line, side == 0 || side == 2);
}

void Jigsaw::AlignLine(std::vector<Piece*>& line, bool horizontal) {
    if (line.empty()) return;
    const engine::Vector2 first = line.front()->rect()->anchoredPosition(), last = line.back()->rect()->anchoredPosition();
    // Moves the midpoint between the first and last piece to 0. With twenty pieces the bottom row
    // runs from x = -422.4 to 473.6, so d is -25.6 and the row ends up from -448 to 448.
    const float d = horizontal ? -(first.x + last.x) / 2 : -(first.y + last.y) / 2;
    for (Piece* piece : line) {
        engine::Vector2 p = piece->rect()->anchoredPosition();
        (horizontal ? p.x : p.y) += d;
        piece->rect()->SetAnchoredPosition(p);
    }
    line.clear();
}

void Jigsaw::CheckCompletion() {
    // Without this the loop would find nothing unplaced, and an empty board would count as solved.
    if (pieces.empty()) return;
    for (const Piece* piece : pieces)
        if (!piece || !piece->placed) return;
    if (onComplete) onComplete();
}

void Jigsaw::SetSortingOrder(int sortingOrder) {
    if (jigsawCanvas) jigsawCanvas->SetSortingOrder(sortingOrder);
}

// Closes the empty space at the strip's right end when the row has become shorter than its scroll
// position allows. With a strip of 1694, cx = -500 and a row of 1900, the gap is 294 and the row
// scrolls by 294. With a row of 1500 the gap is 694, but the scroll stops at 500, where the row's
// left end meets the strip's.
void Jigsaw::CatchUpStrip() {
    if (!panelContent || !panelScrollRect || placeAround) return;
    const float cx = panelContent->anchoredPosition().x;
    const float pw = engine::LayoutUtility::GetPreferredWidth(panelContent);
    const float stripWidth = panelScrollRect->rectTransform()->rect().width;
    const float gap = stripWidth - cx - pw;
    if (gap > 0 && cx < 0)
        if (auto tween = panelScrollRect->AddScroll(std::min(gap, -cx), 0)) tween->Time(0.25f);
}

void Jigsaw::OnEnable() {
    if (!panelScrollRect) return;
    auto* strip = panelScrollRect->rectTransform();
    strip->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kStripWidth);
    panelContent->SetSizeDelta({0, kStripHeight});
    panelContent->SetAnchoredPosition({0, 0});
    // Opens a window of 0.25 seconds in which LateUpdate may narrow the strip. After that the
    // width stays, so pieces leaving the row later don't shrink it.
    sizeUpdated = false;
    engine::Handle<Jigsaw> self(this);
    Tween::Delay(0.25f, [self] {
        if (Jigsaw* j = self.get()) j->sizeUpdated = true;
    })->Start(Tween::TargetRef(this));
}

void Jigsaw::LateUpdate() {
    if (sizeUpdated || !panelScrollRect || placeAround) return;
    const float delta = panelContent->sizeDelta().x;
    // The row is more than 100 units narrower than the strip. A row of 1000 in a strip of 1694
    // gives -694, and the strip is cut to 1000; smaller differences leave it at full width.
    if (delta < -100) {
        auto* strip = panelScrollRect->rectTransform();
        strip->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, strip->sizeDelta().x + delta);
        sizeUpdated = true;
    }
}

void Jigsaw::OnDisable() {
    // Ends the delay begun in OnEnable, which could otherwise close the window of a later enable
    // too early.
    Tween::Stop(Tween::TargetRef(this));
    DestroyPieces();
}

void Jigsaw::DestroyPieces() {
    for (Piece* piece : pieces)
        if (piece) engine::Object::Destroy(piece->entity());
    // Drops the pointers to destroyed pieces, so CheckCompletion returns early until Create adds
    // new ones.
    pieces.clear();
    if (board)
        for (int i = 0; i < board->childCount(); ++i) engine::Object::Destroy(board->GetChild(i)->entity());
    if (panelContent)
        for (int i = 0; i < panelContent->childCount(); ++i) engine::Object::Destroy(panelContent->GetChild(i)->entity());
}

}  // namespace ViziVuzuza::Popups::Jigsaw
