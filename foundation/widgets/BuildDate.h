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

    const std::string& Suffix() const { return suffix; }
    void SetSuffix(const std::string& value);

    void Start() override;
    // True from the start until the version text arrived or failed.
    bool fetching() const { return static_cast<bool>(request_); }

    // The version file's text once fetched, and the text shown after it.
    std::string versionText;
    std::string suffix;

    // The URL the version text is fetched from.
    static std::string VersionUrl();
    // A copy shows what the original shows and fetches the version text again when it starts.
    std::unique_ptr<engine::Behaviour> Clone() const override;

protected:
    BuildDate(const BuildDate& other);

private:
    engine::Routine Fetch();
    std::unique_ptr<engine::WebRequest> request_;
};
