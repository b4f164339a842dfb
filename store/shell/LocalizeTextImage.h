#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Entity;
}  // namespace engine

// A text drawn as a picture, one object per language: only the current language's shows.
class LocalizeTextImage : public engine::Behaviour {
public:
    struct LangTextImage {
        engine::Handle<engine::Entity> textObject;
        std::string code;
    };
    std::vector<LangTextImage> langTextImages;

    void Awake() override;
    void OnEnable() override { LocalizeImage(); }
    void OnDestroy() override { subscription_ = {}; }
    void LocalizeImage();
    void DisableAll();

private:
    engine::EventSubscription subscription_;
};
