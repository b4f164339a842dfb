/*
 * Maps names to functions that make images and builds each image when it is first looked up. Every
 * public call makes sure the defaults are registered before it touches the table. The table owns
 * the finished images, and std::map leaves entries in place as others are added, so a pointer from
 * Find lasts until Register is called again for that name.
 */
#include "engine/image/BuiltinImages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace engine {
namespace {

struct Entry {
    BuiltinImages::Builder builder;
    std::unique_ptr<Image> image;
};

// std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

Image Solid(Rgba8 color) {
    Image image(4, 4, TextureFormat::RGBA32);
    image.Fill(color);
    return image;
}

// A round soft dot: white with alpha falling off smoothly to the edge.
Image SoftDot() {
    const int size = 64;
    Image image(size, size, TextureFormat::RGBA32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to the range -1 to 1: x = 0 gives -0.984 and x = 63 gives
            // 0.984.
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // Flat at both the centre and the rim, so no edge shows; halfway out, 0.75 squared is
            // 0.5625, an alpha of 143. Corners beyond distance 1 were held at 1 and get 0.
            const float a = (1 - d * d) * (1 - d * d);
            image.SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
    return image;
}

// A light checker board, the picture shown where a texture is missing in development views.
Image Checker() {
    const int size = 64;
    Image image(size, size, TextureFormat::RGBA32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool odd = ((x / 8) + (y / 8)) % 2 != 0;
            image.SetPixel(x, y, odd ? Rgba8{200, 200, 200, 255} : Rgba8{255, 255, 255, 255});
        }
    return image;
}

}  // namespace

void BuiltinImages::RegisterDefaults() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& table = Table();
    auto add = [&](const char* name, Builder builder) {
        if (!table.count(name)) table[name].builder = std::move(builder);
    };
    add("white", [] { return Solid({255, 255, 255, 255}); });
    add("black", [] { return Solid({0, 0, 0, 255}); });
    add("grey", [] { return Solid({128, 128, 128, 255}); });
    add("clear", [] { return Solid({0, 0, 0, 0}); });
    add("soft_dot", SoftDot);
    add("checker", Checker);
}

void BuiltinImages::Register(std::string name, Builder builder) {
    RegisterDefaults();
    Entry& entry = Table()[std::move(name)];
    entry.builder = std::move(builder);
    // Drops the picture of the former builder, so the next Find makes a new one.
    entry.image.reset();
}

const Image* BuiltinImages::Find(std::string_view name) {
    RegisterDefaults();
    auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    if (!it->second.image) it->second.image = std::make_unique<Image>(it->second.builder());
    return it->second.image.get();
}

bool BuiltinImages::Contains(std::string_view name) {
    RegisterDefaults();
    return Table().find(name) != Table().end();
}

std::vector<std::string> BuiltinImages::Names() {
    RegisterDefaults();
    std::vector<std::string> names;
    for (const auto& [name, entry] : Table()) names.push_back(name);
    return names;
}

}  // namespace engine
