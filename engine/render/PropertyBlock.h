#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector4.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/Texture.h"

namespace engine {

// A small table of property values by id: what a material sets, and the global table every
// material falls back to. Textures are weak: a destroyed texture reads as none.
class PropertyBlock {
public:
    struct Value {
        int id = 0;
        ShaderPropertyType type = ShaderPropertyType::Float;
        Vector4 vector;                   // float in x; colours as r, g, b, a
        Handle<Texture> texture;
        Vector4 scaleOffset{1, 1, 0, 0};  // textures: tiling in x, y and offset in z, w
        bool hasTexture = false;          // a texture (possibly none) was assigned
    };

    const Value* Find(int id) const {
        for (const Value& v : values_)
            if (v.id == id) return &v;
        return nullptr;
    }
    Value& FindOrAdd(int id, ShaderPropertyType type) {
        for (Value& v : values_)
            if (v.id == id) {
                v.type = type;
                return v;
            }
        values_.push_back({});
        values_.back().id = id;
        values_.back().type = type;
        return values_.back();
    }
    bool Remove(int id) {
        for (size_t i = 0; i < values_.size(); ++i)
            if (values_[i].id == id) {
                values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    void Clear() { values_.clear(); }
    const std::vector<Value>& values() const { return values_; }
    bool empty() const { return values_.empty(); }

private:
    std::vector<Value> values_;
};

}  // namespace engine
