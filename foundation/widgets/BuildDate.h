#pragma once

#include <memory>
#include <string>

#include "engine/ui/Text.h"

namespace engine {
class WebRequest;
}

// A label showing the version text shipped in the asset folder ("version.txt") followed by a
// suffix. The file is fetched when the label starts; until then (or when the fetch fails) it
// shows what it had.
class BuildDate : public engine::Text {
public:
    BuildDate();
    ~BuildDate() override;

    const std::string& Suffix() const { return _suffix; }
    void SetSuffix(const std::string& value);

    void Start() override;
    // True from the start until the version text arrived or failed.
    bool fetching() const { return static_cast<bool>(request_); }

    std::string _text;
    std::string _suffix;

    // The URL the version text is fetched from.
    static std::string VersionUrl();
    std::unique_ptr<engine::Behaviour> Clone() const override { return nullptr; }

private:
    engine::Routine Fetch();
    std::unique_ptr<engine::WebRequest> request_;
};
