#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/TableError.h"
#include "foundation/data/Value.h"

// Preference stores: small named tables of settings and state kept whole in one file each,
// (temporary ? cache folder : data folder) + "/prefs-" + id + ".txt", BinMsg-encoded.
//
// Safety beyond the plain format:
//   - files are replaced atomically (temporary file, fsync, rename) and created owner-only, so a
//     crash mid-save leaves the old store or the new one, never a torn file;
//   - an id byte outside [A-Za-z0-9_.-] is written as %XX in the file name, so no id (one comes
//     from a book record) can name a path outside the folder; ids made only of those characters
//     keep their plain file names; an id whose name would be too long for the file system is
//     named by its start and a hash of the whole id instead (see FileName);
//   - a file that cannot be decoded opens as an empty store, as owners expect, but is first
//     moved aside to its name + ".bad" (".bad.1", ... when taken) and reported, so that the next
//     save cannot destroy what might still be recovered. A file too short to hold a document, or
//     one that holds something other than a table, opens empty without a word.
//
// Everything runs on the main thread; there are no locks.
class Prefs {
public:
    // One open store. Made clean; Set, SetData, DeleteKey and DeleteAll make it dirty; Save writes
    // a dirty store and makes it clean. Nothing is written unless an owner calls Save.
    class Data {
    public:
        // Reads the store's file (see Prefs::Load).
        Data(std::string id, bool temporary);
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        const std::string& id() const { return id_; }
        bool temporary() const { return temporary_; }
        bool dirty() const { return dirty_; }
        // The file's length when it was read, or 256 without a file: the size estimate for writing.
        int32_t initialSize() const { return initialSize_; }

        // The stored value, or null.
        Value Get(std::string_view key) const;
        const Value& operator[](std::string_view key) const;
        // Stores the value (a null value stays as an entry) and marks the store dirty.
        void Set(std::string_view key, Value value);
        bool HasKey(std::string_view key) const;
        // On a non-empty store: removes the key, present or not, and marks dirty. An empty store
        // is left alone.
        void DeleteKey(std::string_view key);
        // On a non-empty store: clears it and marks dirty.
        void DeleteAll();
        // Replaces the whole table (null counts as empty) and marks dirty, unless both the old and
        // the new table are empty.
        void SetData(TablePtr data);
        // The table itself; changes made through it do not mark the store dirty.
        const TablePtr& GetData() const { return data_; }

        // The stored value when it is exactly a T; missing gives T's zero value; another kind gives
        // the zero value too and is reported (logged, or recorded in error). No number conversion.
        template <class T>
        T Get(std::string_view key) const {
            return HashtableExtensions::Get<T>(*data_, key);
        }
        template <class T>
        T Get(std::string_view key, TableError& error) const {
            return HashtableExtensions::Get<T>(*data_, key, error);
        }
        // The stored value when it is exactly a T, else defaultValue.
        template <class T>
        T Get(std::string_view key, const T& defaultValue) const {
            return HashtableExtensions::Get<T>(*data_, key, defaultValue);
        }
        std::string Get(std::string_view key, const char* defaultValue) const {
            return HashtableExtensions::Get<std::string>(*data_, key, std::string(defaultValue));
        }

        // The size estimate for writing a store read from a file of initialSize bytes:
        // initialSize + 32, capped at MaxWriteEstimate.
        static int32_t WriteEstimate(int32_t initialSize);
        static constexpr int32_t MaxWriteEstimate = 16 << 20;

        // When dirty: encodes the table (size estimate WriteEstimate(initialSize)) and replaces the file;
        // clean afterwards. When clean: touches nothing. False when the write failed (the reason
        // is logged); the store then stays dirty.
        bool Save();

        // The table's entries (key, value) in order.
        auto begin() const { return data_->begin(); }
        auto end() const { return data_->end(); }

    private:
        friend class Prefs;  // Save(force) marks the default store dirty

        std::string id_;
        bool temporary_ = false;
        bool dirty_ = false;
        TablePtr data_;
        int32_t initialSize_ = 256;
    };

    // A new store object on that file, read now. Two objects on one file do not see each other's
    // changes; the later save wins. A missing file, or one that does not decode to a table, gives
    // an empty clean store.
    static std::shared_ptr<Data> Load(const std::string& id, bool temporary = false);

    // The decoded content of a file as a T; T's zero value when nothing is read or decoded; a
    // value of another kind gives the zero value and is logged.
    template <class T>
    static T Load(const std::string& id, bool temporary = false) {
        const Value value = LoadValue(id, temporary);
        if (value.IsNull()) {
            return T{};
        }
        if (const T* p = value.TryGet<T>()) {
            return *p;
        }
        ReportInvalidKind(id, value, Value::KindName(Value::KindOf<T>()));
        return T{};
    }
    // The decoded content of a file; null when nothing is read or decoded.
    static Value LoadValue(const std::string& id, bool temporary = false);

    // Encodes o and replaces the file with it. False (logged) when it cannot be encoded or written.
    static bool Save(const std::string& id, const Value& o, bool temporary = false);

    // The file path. An empty id gives folder + "/prefs.txt", which nothing reads or writes.
    static std::string GetPath(const std::string& id, bool temporary = false);
    // The file's bytes; none when id is empty or the file cannot be read.
    static std::optional<std::vector<uint8_t>> Read(const std::string& id, bool temporary = false);
    // Replaces the whole file with bytes (atomically, owner-only). False when id is empty or the
    // write failed.
    static bool Write(const std::string& id, std::span<const uint8_t> bytes, bool temporary = false);
    // Deletes the file; false when id is empty or there was no file to delete.
    static bool Remove(const std::string& id, bool temporary = false);

    // The default store "defaults" (persistent), opened on first use and kept for the process.
    static Data& defaultPrefs();
    static Value Get(std::string_view key) { return defaultPrefs().Get(key); }
    template <class T>
    static T Get(std::string_view key) {
        return defaultPrefs().Get<T>(key);
    }
    template <class T>
    static T Get(std::string_view key, const T& defaultValue) {
        return defaultPrefs().Get<T>(key, defaultValue);
    }
    static std::string Get(std::string_view key, const char* defaultValue) {
        return defaultPrefs().Get(key, defaultValue);
    }
    static void Set(std::string_view key, Value value) { defaultPrefs().Set(key, std::move(value)); }
    static bool HasKey(std::string_view key) { return defaultPrefs().HasKey(key); }
    static void DeleteKey(std::string_view key) { defaultPrefs().DeleteKey(key); }
    static void DeleteAll() { defaultPrefs().DeleteAll(); }
    // Marks the default store dirty when force is set, then saves it (written only when dirty).
    static bool Save(bool force);
    // Drops the default store without saving; the next use opens it again from its file. For
    // tests and for a host that changes the data folder.
    static void ForgetDefault();

    // "prefs-" + the id with every byte outside [A-Za-z0-9_.-] written as %XX + ".txt". When that
    // is longer than MaxPlainFileName: "prefs-" + the first LongIdPrefix bytes of the escaped id
    // (whole escapes only) + "~" + 32 hex digits of a 128-bit hash of the id + ".txt".
    static std::string FileName(std::string_view id);
    // The longest name an atomic write can take: the temporary file beside it is "." + name +
    // TemporarySuffix more characters, and file names end at 255 bytes.
    static constexpr size_t TemporarySuffix = 12;
    static constexpr size_t MaxPlainFileName = 255 - TemporarySuffix;
    static constexpr size_t LongIdPrefix = 64;

private:
    static std::string Folder(bool temporary);
    // The checked path of a store's file; none for an empty id or a refused path.
    static std::optional<std::string> FilePath(const std::string& id, bool temporary);
    // Moves an unreadable file aside; returns the new path, or empty when it could not be moved.
    static std::string KeepAside(const std::string& path);
    static void ReportInvalidKind(const std::string& id, const Value& value, const char* wanted);

    static std::unique_ptr<Data> defaultPrefs_;
};
