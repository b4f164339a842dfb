/*
 * Drives one web request at a time from Step, falling back from the compressed record to the plain
 * one when a fetch fails. Start issues the first request, StepFetch watches it each frame, and
 * Decode turns a finished body into either record or error. A null www_ means there is nothing
 * left to wait for, so Step then reports the end. The compressed_ flag tells which of the two
 * files is current, both for decoding and for error texts.
 */
#include "player/assets/RecordTask.h"

#include <filesystem>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"
#include "player/assets/FetchLimits.h"

namespace ViziVuzuza {

RecordTask::RecordTask(PackageLocation location, Progress progress)
    : location_(std::move(location)), progress_(std::move(progress)) {}

// Defined here because the header only forward-declares WebRequest, and unique_ptr needs the
// complete type to delete it.
RecordTask::~RecordTask() = default;

std::string RecordTask::Where(const char* filename) const {
    if (location_.isLocal()) return location_.folder() + "/" + filename;
    return location_.Url(filename).value_or(filename);
}

// Returns false only when the location yields no address; network failures show up later in
// StepFetch. Both stall counters restart, so the second file gets its own full allowance.
bool RecordTask::Fetch(const char* filename) {
    std::optional<std::string> url = location_.Url(filename);
    if (!url) return false;
    url_ = *url;
    www_ = engine::WebRequest::Get(*url);
    www_->SetMaxResponseBytes(FetchLimits::MaxRecordBytes());
    www_->Send();
    elapsed_ = 0.0f;
    windowStart_ = 0;
    return true;
}

void RecordTask::Start() {
    compressed_ = true;
    if (!Fetch("out.datalzf")) {
        compressed_ = false;
        if (!Fetch("out.data")) error = "no book package at " + (location_.isLocal() ? location_.folder() : url_);
    }
}

void RecordTask::ReportProgress() const {
    if (progress_ && www_) progress_(www_->downloadProgress());
}

bool RecordTask::Step() {
    // Whatever goes wrong while the record is read (memory running out on a huge one included)
    // ends the task with its reason: the opening must hear of it once rather than stay busy.
    try {
        return StepFetch();
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading the book record " + Where(compressed_ ? "out.datalzf" : "out.data");
    } catch (const std::exception& e) {
        error = "cannot read the book record " + Where(compressed_ ? "out.datalzf" : "out.data") + ": " + e.what();
    }
    // A partly finished read leaves no record beside the error, and without a request a further
    // Step returns true at once.
    record.reset();
    www_.reset();
    return true;
}

bool RecordTask::StepFetch() {
    if (!www_) return true;
    std::string failure;
    if (!www_->isDone()) {
        ReportProgress();
        if (!FetchLimits::Stalled(elapsed_, windowStart_, engine::Time::unscaledDeltaTime(), www_->downloadedBytes()))
            return false;
        failure = FetchLimits::StallText(url_);
        engine::Log::Warning("Book record: " + failure);
    } else {
        ReportProgress();
        if (!www_->isError()) {
            // The body is taken, not copied: the request goes right after.
            std::vector<uint8_t> body = std::move(const_cast<std::vector<uint8_t>&>(www_->data()));
            www_.reset();
            Decode(std::move(body));
            return true;
        }
        failure = FetchLimits::Describe(*www_, url_);
    }
    // Any failed or stalled fetch of the compressed file leads here, but a body that arrives and
    // fails to decode does not trigger the fallback. The flag is cleared before the recursive
    // call, so it goes at most one level deep.
    www_.reset();
    if (compressed_) {
        compressed_ = false;
        if (Fetch("out.data")) return StepFetch();
    }
    error = WhyMissing(failure);
    return true;
}

void RecordTask::Decode(std::vector<uint8_t> bytes) {
    const std::string where = Where(compressed_ ? "out.datalzf" : "out.data");
    if (compressed_) {
        EncodeResult plain = LZF::Decompress(bytes);
        if (!plain) {
            error = "the book record " + where + " cannot be decompressed: " + plain.Message();
            return;
        }
        // From here on bytes holds plain BOR whichever file it came from.
        bytes.swap(plain.value);
    }
    auto decoded = BOR::Decode(bytes);
    if (!decoded) {
        error = "the book record " + where + " cannot be read: " + decoded.Message();
    } else if (!decoded.value.IsTable()) {
        error = "the book record " + where + " is not a table";
    } else {
        record = decoded.value.AsTable();
    }
}

// Checks run from the outside in: folder missing, not a folder, then neither file in it. If one of
// the files does exist, the fetch's own failure is the better reason and is returned.
std::string RecordTask::WhyMissing(const std::string& lastFailure) const {
    if (!location_.isLocal()) return lastFailure;
    namespace fs = std::filesystem;
    const std::string& folder = location_.folder();
    std::error_code ec;
    if (!fs::exists(folder, ec)) return "there is no folder " + folder;
    if (!fs::is_directory(folder, ec)) return folder + " is a file, not a book folder";
    if (!fs::exists(folder + "/out.datalzf", ec) && !fs::exists(folder + "/out.data", ec)) {
        if (fs::exists(folder + "/book.json", ec))
            return "no out.datalzf or out.data in " + folder + ": this looks like a book source, run bookpack build";
        return "no out.datalzf or out.data in " + folder + ": this is not a book package";
    }
    return lastFailure;
}

}  // namespace ViziVuzuza
