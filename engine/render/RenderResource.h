#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace engine {

// Base of everything a backend keeps a GPU copy of (meshes, textures, render textures). The
// backend caches by instance id and uploads again when `version()` moved; destroying the object
// tells the active backend to drop its copy.
//
// Ownership: meshes, textures, render textures and materials belong to whoever made them (hold them
// in a std::unique_ptr and reset it to destroy them). Everything else refers to them weakly
// (Handle<T>): renderers, materials and filters see a destroyed one as none and skip it.
class RenderResource : public Object {
public:
    RenderResource() = default;
    RenderResource(const RenderResource& other) : Object(other) {}
    RenderResource& operator=(const RenderResource&) { Touch(); return *this; }
    ~RenderResource() override;

    uint64_t version() const { return version_; }

protected:
    void Touch() { ++version_; }

private:
    uint64_t version_ = 1;
};

}  // namespace engine
