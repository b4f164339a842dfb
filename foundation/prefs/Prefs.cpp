#include "foundation/prefs/Prefs.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/PathGuard.h"
#include "engine/io/Paths.h"
#include "foundation/prefs/BinMsg.h"

std::unique_ptr<Prefs::Data> Prefs::defaultPrefs_;

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsSafeIdByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// The id with every byte outside [A-Za-z0-9_.-] written as %XX.
std::string Escaped(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    for (const char ch : id) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsSafeIdByte(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// 128-bit FNV-1a of the id, as 32 hex digits: long ids are told apart by it.
std::string Hash128(std::string_view id) {
    using u128 = unsigned __int128;
    const u128 prime = (u128{1} << 88) + 0x13B;
    u128 h = (u128{0x6C62272E07BB0142ull} << 64) | 0x62B821756295C58Dull;
    for (const char ch : id) {
        h ^= static_cast<unsigned char>(ch);
        h *= prime;
    }
    std::string out(32, '0');
    for (int i = 31; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kHex[static_cast<unsigned>(h & 0x0F)];
        h >>= 4;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files

std::string Prefs::FileName(std::string_view id) {
    if (id.empty()) {
        return "prefs.txt";
    }
    const std::string escaped = Escaped(id);
    std::string name = "prefs-" + escaped + ".txt";
    if (name.size() <= MaxPlainFileName) {
        return name;
    }
    // Too long for the file system once the writer's temporary suffix is added: the start of
    // the escaped id (whole escapes only), "~" and a hash of the whole id. "~" is always escaped
    // in plain names, so no plain name looks like this.
    size_t cut = std::min(LongIdPrefix, escaped.size());
    if (cut >= 1 && escaped[cut - 1] == '%') {
        cut -= 1;
    } else if (cut >= 2 && escaped[cut - 2] == '%') {
        cut -= 2;
    }
    return "prefs-" + escaped.substr(0, cut) + "~" + Hash128(id) + ".txt";
}

std::string Prefs::Folder(bool temporary) {
    return temporary ? engine::Paths::temporaryCachePath() : engine::Paths::persistentDataPath();
}

std::string Prefs::GetPath(const std::string& id, bool temporary) {
    return Folder(temporary) + "/" + FileName(id);
}

std::optional<std::string> Prefs::FilePath(const std::string& id, bool temporary) {
    if (id.empty()) {
        return std::nullopt;
    }
    const std::string folder = Folder(temporary);
    const std::string name = FileName(id);
    if (folder.size() + 1 + name.size() + TemporarySuffix >= PATH_MAX) {
        engine::Log::Warning("Preference store \"" + id + "\": the path of its file in " + folder +
                             " is longer than the system allows; use a shorter data folder");
        return std::nullopt;
    }
    // The escaped name cannot leave the folder by itself; the guard also refuses a name that a
    // link inside the folder would carry elsewhere.
    std::optional<std::string> path = engine::PathGuard::Resolve(folder, name);
    if (!path) {
        engine::Log::Warning("Preference store \"" + id + "\": its file would lie outside " + folder + "; refused");
    }
    return path;
}

std::optional<std::vector<uint8_t>> Prefs::Read(const std::string& id, bool temporary) {
    const std::optional<std::string> path = FilePath(id, temporary);
    if (!path || !engine::Files::Exists(*path)) {
        return std::nullopt;
    }
    return engine::Files::ReadAll(*path);
}

bool Prefs::Write(const std::string& id, std::span<const uint8_t> bytes, bool temporary) {
    if (id.empty()) {
        engine::Log::Warning("Preference store with an empty id: nothing written");
        return false;
    }
    const std::string folder = Folder(temporary);
    if (!engine::Files::CreateDirectories(folder)) {
        engine::Log::Error("Preference store \"" + id + "\": cannot create the folder " + folder);
        return false;
    }
    const std::optional<std::string> path = FilePath(id, temporary);
    if (!path) {
        return false;
    }
    if (!engine::Files::WriteAtomic(*path, bytes)) {
        engine::Log::Error("Preference store \"" + id + "\": cannot write " + *path);
        return false;
    }
    return true;
}

bool Prefs::Remove(const std::string& id, bool temporary) {
    const std::optional<std::string> path = FilePath(id, temporary);
    return path && engine::Files::Exists(*path) && engine::Files::Remove(*path);
}

std::string Prefs::KeepAside(const std::string& path) {
    std::string aside = path + ".bad";
    for (int n = 1; engine::Files::Exists(aside); ++n) {
        aside = path + ".bad." + std::to_string(n);
    }
    return engine::Files::Rename(path, aside) ? aside : std::string();
}

Value Prefs::LoadValue(const std::string& id, bool temporary) {
    const std::optional<std::vector<uint8_t>> bytes = Read(id, temporary);
    if (!bytes) {
        return Value();
    }
    DecodeResult decoded = BinMsg::Decode(*bytes);
    if (!decoded.ok) {
        engine::Log::Warning("Preference file \"" + id + "\" cannot be decoded: " + decoded.reason + " at byte " +
                             std::to_string(decoded.position));
        return Value();
    }
    return std::move(decoded.value);
}

bool Prefs::Save(const std::string& id, const Value& o, bool temporary) {
    const EncodeResult encoded = BinMsg::Encode(o);
    if (!encoded) {
        engine::Log::Error("Preference file \"" + id + "\" cannot be encoded: " + encoded.Message());
        return false;
    }
    return Write(id, encoded.value, temporary);
}

void Prefs::ReportInvalidKind(const std::string& id, const Value& value, const char* wanted) {
    engine::Log::Warning("Preference file \"" + id + "\" holds " + value.KindName() + ", expected " + wanted);
}

// ---------------------------------------------------------------------------------------------
// The default store

Prefs::Data& Prefs::defaultPrefs() {
    if (!defaultPrefs_) {
        defaultPrefs_ = std::make_unique<Data>("defaults", false);
    }
    return *defaultPrefs_;
}

bool Prefs::Save(bool force) {
    Data& store = defaultPrefs();
    if (force) {
        store.dirty_ = true;
    }
    return store.Save();
}

void Prefs::ForgetDefault() { defaultPrefs_.reset(); }

std::shared_ptr<Prefs::Data> Prefs::Load(const std::string& id, bool temporary) {
    return std::make_shared<Data>(id, temporary);
}

// ---------------------------------------------------------------------------------------------
// One store

Prefs::Data::Data(std::string id, bool temporary) : id_(std::move(id)), temporary_(temporary) {
    std::optional<std::vector<uint8_t>> bytes;
    const std::optional<std::string> path = FilePath(id_, temporary_);
    const bool present = path && engine::Files::Exists(*path);
    if (present) {
        bytes = engine::Files::ReadAll(*path);
    }
    initialSize_ = bytes ? static_cast<int32_t>(std::min<size_t>(bytes->size(), INT32_MAX)) : 256;

    // A file too short to hold a document, or one holding something other than a table, is an
    // empty store without a word; only a file that cannot be decoded is reported and kept.
    std::string problem;
    if (bytes) {
        const DecodeResult decoded = BinMsg::Decode(*bytes);
        if (decoded.ok && decoded.value.IsTable()) {
            data_ = decoded.value.AsTable();
        } else if (!decoded.ok) {
            problem = decoded.Message();
        }
    } else if (present) {
        problem = "it cannot be read";
    }
    if (!problem.empty()) {
        // The store opens empty; what the file holds is kept for recovery instead of being
        // overwritten by the next save.
        const std::string aside = KeepAside(*path);
        engine::Log::Warning("Preference store \"" + id_ + "\" is damaged (" + problem + "); " +
                             (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
                             "; starting empty");
    }
    if (!data_) {
        data_ = std::make_shared<Hashtable>();
        data_->Reserve(16);
    }
}

int32_t Prefs::Data::WriteEstimate(int32_t initialSize) {
    // In 64 bits: a file of 2 GiB or more was read as INT32_MAX bytes. The estimate only sizes the
    // first buffer, which grows as needed, so it is capped well below such sizes.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{initialSize} + 32, MaxWriteEstimate));
}

Value Prefs::Data::Get(std::string_view key) const {
    const Value* v = data_->Get(key);
    return v ? *v : Value();
}

const Value& Prefs::Data::operator[](std::string_view key) const {
    static const Value none;
    const Value* v = data_->Get(key);
    return v ? *v : none;
}

void Prefs::Data::Set(std::string_view key, Value value) {
    data_->Set(key, std::move(value));
    dirty_ = true;
}

bool Prefs::Data::HasKey(std::string_view key) const { return data_->Contains(key); }

void Prefs::Data::DeleteKey(std::string_view key) {
    if (data_->Empty()) {
        return;
    }
    data_->Remove(key);
    dirty_ = true;
}

void Prefs::Data::DeleteAll() {
    if (data_->Empty()) {
        return;
    }
    data_->Clear();
    dirty_ = true;
}

void Prefs::Data::SetData(TablePtr data) {
    if (!data) {
        data = std::make_shared<Hashtable>();
    }
    if (data_->Empty() && data->Empty()) {
        return;
    }
    data_ = std::move(data);
    dirty_ = true;
}

bool Prefs::Data::Save() {
    if (!dirty_) {
        return true;
    }
    const EncodeResult encoded = BinMsg::Encode(Value(data_), WriteEstimate(initialSize_));
    if (!encoded) {
        engine::Log::Error("Preference store \"" + id_ + "\" cannot be encoded: " + encoded.Message());
        return false;
    }
    if (!Write(id_, encoded.value, temporary_)) {
        return false;
    }
    dirty_ = false;
    return true;
}
