/*
 * Keeps the sorting layers in one list where position is the drawing order and the id is a
 * separate, lasting handle; lookups scan the list by name or by id.
 */
#include "engine/render/SortingLayer.h"

namespace engine {
namespace {

struct Layer {
    std::string name;
    int id;
};

std::vector<Layer>& Layers() {
    static std::vector<Layer> layers{{"Default", 0}};
    return layers;
}

}  // namespace

int SortingLayer::Add(std::string_view name) {
    const int existing = NameToID(name);
    if (existing >= 0) return existing;
    auto& layers = Layers();
    int id = 0;
    // Ends one above the highest id in use: with ids 0, 1 and 2 the new layer gets 3.
    for (const Layer& l : layers) id = l.id >= id ? l.id + 1 : id;
    layers.push_back({std::string(name), id});
    return id;
}

int SortingLayer::NameToID(std::string_view name) {
    for (const Layer& l : Layers())
        if (l.name == name) return l.id;
    return -1;
}

std::string SortingLayer::IDToName(int id) {
    for (const Layer& l : Layers())
        if (l.id == id) return l.name;
    return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& layers = Layers();
    int defaultValue = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].id == id) return static_cast<int>(i);
        // Remembers where id 0 sits, so an unknown id can fall back to that position.
        if (layers[i].id == 0) defaultValue = static_cast<int>(i);
    }
    return defaultValue;
}

std::vector<std::string> SortingLayer::Names() {
    std::vector<std::string> names;
    for (const Layer& l : Layers()) names.push_back(l.name);
    return names;
}

}  // namespace engine
