#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class AudioClip;
class Texture2D;
struct Sprite;
}  // namespace engine

namespace app {

// The shell's few shapes and sounds, made once in code at start (no files to lose): a soft-edged
// disk for round buttons and dots, a rounded panel that slices to any size, a button click and the
// soft pop of a popup. The textures live as long as this object; sprites point into them.
class ShellArt {
public:
    ShellArt();
    ~ShellArt();
    ShellArt(const ShellArt&) = delete;
    ShellArt& operator=(const ShellArt&) = delete;

    const std::shared_ptr<engine::Sprite>& disk() const { return disk_; }
    const std::shared_ptr<engine::Sprite>& panel() const { return panel_; }
    const std::shared_ptr<engine::AudioClip>& click() const { return click_; }
    const std::shared_ptr<engine::AudioClip>& pop() const { return pop_; }

    static engine::Color Hex(unsigned rgb, float alpha = 1.0f);

private:
    std::vector<std::unique_ptr<engine::Texture2D>> textures_;
    std::shared_ptr<engine::Sprite> disk_;
    std::shared_ptr<engine::Sprite> panel_;
    std::shared_ptr<engine::AudioClip> click_;
    std::shared_ptr<engine::AudioClip> pop_;
};

}  // namespace app
