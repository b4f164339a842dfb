#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Color32.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza::Components {

class AudioComponent;

// Read-along highlighting: follows the node's AudioComponent and lights the word being spoken,
// one word at a time (Word) or as a growing fill from the first word (Fill), by writing the range
// of lit word indices into shader properties ("_From" up to but not including "_To", with
// "_HighlightColor"). In a read page the range goes on the scene's two page materials with this
// component's "_Index" (its place among the page's read-along texts and buttons); elsewhere on the
// node's own mesh material copies.
//
// The karaoke action starts, pauses and stops the audio; this component only follows it, once a
// frame (after the audio's clock has moved), and reports the end of the narration once through
// onComplete.
class KaraokeComponent : public BaseComponent {
public:
    enum class HighlightType : int32_t { Word = 0, Fill = 1 };
    struct Item {
        int32_t index = 0;  // the word's place in the timing list
        float from = 0.0f;  // seconds on the audio clock
        float to = 0.0f;
    };

    HighlightType highlightType = HighlightType::Word;
    // Once, when the followed audio stops after having played; then cleared.
    std::function<void()> onComplete;
    std::vector<Item> items;  // empty without timings
    engine::Color32 highlightColor{255, 255, 255, 255};
    bool isPlaying = false;  // the audio's playing state as last seen
    std::optional<Item> currentItem;
    int32_t karaokeIndex = -1;

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    // One step of following the audio (the engine calls it each frame).
    void Follow();
    // The lit word range on the materials this component drives.
    void WriteMaterials(float from, float to);
    // This read-along's number among the page's read-along texts and buttons (from 1).
    int32_t KaraokeIndex();

protected:
    void LateUpdate() override { Follow(); }
    void OnDisable() override { isPlaying = false; }

private:
    AudioComponent* Audio() const;

    float writtenFrom_ = 0.0f;  // the range the materials hold
    float writtenTo_ = 0.0f;
};

}  // namespace ViziVuzuza::Components
