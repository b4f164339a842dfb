/*
 * Highlights words in time with the node's narration by writing an index range into materials.
 * Initialize turns the record's timings into items, and Follow, called repeatedly, compares the
 * audio's state and time with what it last saw, picks the item being spoken and passes its range
 * to WriteMaterials. On a read page the range goes to the two page materials, together with this
 * component's number among the scene's children; elsewhere it goes to the mesh's own materials.
 */
#include "player/components/KaraokeComponent.h"

#include "engine/render/Material.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/AudioComponent.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Components {

namespace {

constexpr DataColor32 kWhite{255, 255, 255, 255};

}  // namespace

void KaraokeComponent::Initialize(const TablePtr& data) {
    if (!data) return;
    const DataColor32 c = HashtableExtensions::GetColor32(*data, "highlight_color", kWhite, 1.0f);
    highlightColor = engine::Color32(c.r, c.g, c.b, c.a);

    // The timings are either one list for every language or a table of lists by locale, where
    // "default" serves a locale that has none.
    ListPtr timings = HashtableExtensions::GetList(*data, "timings");
    if (!timings) {
        if (TablePtr byLocale = HashtableExtensions::GetTable(*data, "timings")) {
            const BookContext* context = node ? node->context : nullptr;
            if (context) timings = HashtableExtensions::GetList(*byLocale, context->locale);
            if (!timings) timings = HashtableExtensions::GetList(*byLocale, "default");
        }
    }
    // The list is large and read only here.
    data->Remove("timings");
    if (!timings) return;
    items.reserve(timings->Count());
    for (size_t i = 0; i < timings->Count(); ++i) {
        Item item;
        // The index is the place in the record's list. An entry that is not a table still gets an
        // item, so the later words keep their numbers.
        item.index = static_cast<int32_t>(i);
        if (const TablePtr& entry = (*timings)[i].AsTable()) {
            item.from = HashtableExtensions::GetFloat(*entry, "from", 0.0f);
            item.to = HashtableExtensions::GetFloat(*entry, "to", 0.0f);
        }
        items.push_back(item);
    }
}

// A pending completion is dropped without being called.
void KaraokeComponent::Reset() {
    isPlaying = false;
    currentItem.reset();
    onComplete = nullptr;
    WriteMaterials(0.0f, 0.0f);
}

AudioComponent* KaraokeComponent::Audio() const { return node ? node->audioComponent : nullptr; }

void KaraokeComponent::Follow() {
    AudioComponent* audio = Audio();
    if (!audio || (node->scene && node->scene->paused)) return;
    // A start or stop is handled in a call of its own, and highlighting begins with the next one.
    // While the scene is paused this is not reached, so a stop is noticed only after it resumes.
    if (audio->IsPlaying() != isPlaying) {
        isPlaying = audio->IsPlaying();
        if (!isPlaying && onComplete) {
            // Cleared before it runs: the callback may start the narration again.
            std::function<void()> done = std::move(onComplete);
            onComplete = nullptr;
            done();
        }
        return;
    }
    if (!isPlaying || audio->IsPaused()) return;
    const float t = audio->GetTime();
    // The start belongs to a word and the end does not: with words at 1.0 to 1.5 and 1.5 to 2.0,
    // time 1.5 picks the second. The search runs from the first item, so it also works after the
    // audio jumps back.
    if (!currentItem || t < currentItem->from || t >= currentItem->to) {
        currentItem.reset();
        for (const Item& item : items)
            if (item.from <= t && t < item.to) {
                currentItem = item;
                break;
            }
    }
    // For item 3, Fill writes 0 to 4 and Word writes 3 to 4. In a gap between words, Word writes
    // -1 to 0, which covers no item, while the other types keep the last range.
    if (currentItem || highlightType == HighlightType::Word) {
        const int32_t i = currentItem ? currentItem->index : -1;
        const float from = highlightType == HighlightType::Fill ? 0.0f : static_cast<float>(i);
        const float to = static_cast<float>(i + 1);
        // Most frames the same word is still being spoken: nothing to write.
        if (from != writtenFrom_ || to != writtenTo_) WriteMaterials(from, to);
    }
}

// The range is remembered even when there is no material to take it, so Follow will not write the
// same range again by itself.
void KaraokeComponent::WriteMaterials(float from, float to) {
    writtenFrom_ = from;
    writtenTo_ = to;
    Scene* scene = node ? node->scene : nullptr;
    const engine::Color color(highlightColor);
    if (scene && scene->type == Scene::Type::ReadPage) {
        const float index = static_cast<float>(KaraokeIndex());
        for (engine::Material* page : {scene->LeftPage(), scene->RightPage()}) {
            if (!page) continue;
            page->SetColor("_HighlightColor", color);
            page->SetFloat("_Index", index);
            page->SetFloat("_From", from);
            page->SetFloat("_To", to);
        }
        return;
    }
    MeshComponent* mesh = node ? node->meshComponent : nullptr;
    if (!mesh) return;
    for (engine::Material* material : mesh->MaterialsClone()) {
        if (!material) continue;
        material->SetColor("_HighlightColor", color);
        material->SetFloat("_From", from);
        material->SetFloat("_To", to);
    }
}

// Numbers start at 1 and grow by one for each karaoke or button on the children before this one:
// after a button and another karaoke it is 3, and a child with both counts twice. The result is
// kept, so later changes to the children do not alter it.
int32_t KaraokeComponent::KaraokeIndex() {
    if (karaokeIndex >= 0) return karaokeIndex;
    int32_t index = 1;
    if (Scene* scene = node ? node->scene : nullptr) {
        for (BaseBehaviour* child : scene->children) {
            if (!child) continue;
            if (child->karaokeComponent == this) break;
            if (child->karaokeComponent) ++index;
            if (child->buttonComponent) ++index;
        }
    }
    karaokeIndex = index;
    return karaokeIndex;
}

}  // namespace ViziVuzuza::Components
