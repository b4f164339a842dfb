#include "foundation/widgets/BuildDate.h"

#include "engine/core/Routine.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"

BuildDate::BuildDate() = default;
BuildDate::~BuildDate() = default;

std::string BuildDate::VersionUrl() {
    std::string path = engine::Paths::assetsPath() + "/version.txt";
    // Absolute paths (and drive-letter ones) are read through the file scheme.
    if ((!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':')) path = "file://" + path;
    return path;
}

void BuildDate::SetSuffix(const std::string& value) {
    if (value == _suffix) return;
    _suffix = value;
    SetText(_text + _suffix);
}

void BuildDate::Start() { StartRoutine(Fetch()); }

engine::Routine BuildDate::Fetch() {
    request_ = engine::WebRequest::Get(VersionUrl());
    request_->Send();
    engine::WebRequest* request = request_.get();
    co_await engine::Until{[request] { return request->isDone(); }};
    if (!request->isError()) {
        _text = request->text();
        SetText(_text + _suffix);
    }
    request_.reset();
}
