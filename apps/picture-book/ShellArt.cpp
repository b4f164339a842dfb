#include "apps/picture-book/ShellArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace app {
namespace {

// White, with the alpha of a rounded rectangle of `radius` (a disk when it is half the size),
// one pixel of smooth edge so shapes do not look cut out with scissors.
std::unique_ptr<engine::Texture2D> RoundedWhite(int size, float radius) {
    auto texture = std::make_unique<engine::Texture2D>(size, size);
    const float half = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded rectangle's inner box, less the radius.
            const float px = std::abs(x + 0.5f - half) - (half - radius);
            const float py = std::abs(y + 0.5f - half) - (half - radius);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f);
            const float alpha = std::clamp(radius - outside, 0.0f, 1.0f);
            texture->SetPixel(x, y, engine::Color(1, 1, 1, alpha));
        }
    texture->Apply();
    return texture;
}

// A sine whose pitch glides from `from` to `to` Hz over `seconds`, with a quick attack and a
// smooth fall, so it sounds like a tap rather than a beep.
std::shared_ptr<engine::AudioClip> Blip(const char* name, float seconds, float from, float to, float loudness) {
    constexpr int kRate = 22050;
    const int length = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<size_t>(length));
    float phase = 0;
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(length);
        phase += 6.2831853f * (from + (to - from) * t) / kRate;
        const float envelope = std::min(1.0f, t * 20.0f) * (1.0f - t) * (1.0f - t);
        samples[static_cast<size_t>(i)] = loudness * envelope * std::sin(phase);
    }
    auto clip = engine::AudioClip::Create(name, length, 1, kRate, false);
    if (clip) clip->SetData(samples, 0);
    return clip;
}

}  // namespace

engine::Color ShellArt::Hex(unsigned rgb, float alpha) {
    return engine::Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha);
}

ShellArt::ShellArt() {
    textures_.push_back(RoundedWhite(128, 64));
    disk_ = engine::Sprite::Create(textures_.back().get());
    textures_.push_back(RoundedWhite(96, 36));
    panel_ = engine::Sprite::Create(textures_.back().get(), engine::Rect(), {0.5f, 0.5f}, 100, {40, 40, 40, 40});
    click_ = Blip("shell-click", 0.06f, 1400, 900, 0.35f);
    pop_ = Blip("shell-pop", 0.14f, 420, 880, 0.3f);
}

ShellArt::~ShellArt() = default;

}  // namespace app
