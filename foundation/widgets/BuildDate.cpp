/*
 * Fetches the version text in a routine begun by Start and shows it with the suffix. The pending
 * request doubles as the fetching state, so it is released on success and on failure alike.
 */
#include "foundation/widgets/BuildDate.h"

#include "engine/core/Routine.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"

BuildDate::BuildDate() = default;
// Defined here because destroying request_ needs the complete WebRequest type, which the header
// only forward-declares.
BuildDate::~BuildDate() = default;

// The request is not copied: a unique_ptr has one owner, and the copy begins without a fetch.
BuildDate::BuildDate(const BuildDate& other)
    : engine::Text(other), versionText(other.versionText), suffix(other.suffix) {}

std::unique_ptr<engine::Behaviour> BuildDate::Clone() const {
    return std::unique_ptr<engine::Behaviour>(new BuildDate(*this));
}

std::string BuildDate::VersionUrl() {
    std::string path = engine::Paths::assetsPath() + "/version.txt";
    // Absolute paths (and drive-letter ones) are read through the file scheme.
    if ((!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':')) path = "file://" + path;
    return path;
}

void BuildDate::SetSuffix(const std::string& value) {
    if (value == suffix) return;
    suffix = value;
    SetText(versionText + suffix);
}

void BuildDate::Start() { StartRoutine(Fetch()); }

engine::Routine BuildDate::Fetch() {
    request_ = engine::WebRequest::Get(VersionUrl());
    request_->Send();
    // The wait borrows this pointer; request_ must keep owning the request until the routine has
    // read its result.
    engine::WebRequest* request = request_.get();
    co_await engine::Until{[request] { return request->isDone(); }};
    if (!request->isError()) {
        versionText = request->text();
        SetText(versionText + suffix);
    }
    request_.reset();
}
