#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"

namespace BookStore::Structure {

class Language;

// One catalogue book: its fields from the catalogue, and the access point for everything the shell
// remembers about it for this user (download progress and version, new and read marks, ratings,
// likes, read pages), kept in "user-book-prefs" under keys that end with the book key. The object
// is rebuilt on each catalogue load; the per-book values stay.
class Book {
public:
    enum class Type : int32_t {
        Book3D = 0,
        Book2D = 1,
        // The catalogue spells this kind "interactive_cartoon".
        InteractiveCartoon = 2,
        AllBooks = 3,
        AudioBook = 4,
        Undefined = 5,
    };
    // The kind a type word names; "all" only where `allowAll` (collections and categories), any
    // other word, a value that is not text or a missing one gives Undefined.
    static Type TypeOfWord(const Value* word, bool allowAll);

    // A key may name files and folders: letters, digits, '_', '-' and '.', not empty, not "..".
    static bool IsValidKey(std::string_view key);

    // "/screens/" + language name + "/": the folder of a book's preview screens.
    static std::shared_ptr<const std::string> ScreensFolder(const std::string& languageName);

    // From a book table; the screen paths use the UI language name at this moment.
    explicit Book(const Hashtable& data);
    Book(const Hashtable& data, std::shared_ptr<const std::string> screensFolder);
    // The same, taking the texts out of a table nobody else holds (the freshly decoded catalogue).
    Book(Hashtable&& data, std::shared_ptr<const std::string> screensFolder);
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    std::string key;
    std::string title;
    std::string description;
    std::string author;
    std::string keywords;
    int32_t screensCount = 0;
    int32_t version = 0;
    int32_t imagesVersion = 0;
    Type type = Type::Undefined;
    Language* language = nullptr;
    // The relative paths of the preview screens and of their thumbnails, screensCount of each:
    // "/screens/" + L + "/" [+ "thumb-"] + key + "-" + i + retina suffix + ".jpg", with the
    // language the book was built with. Made when asked: a catalogue holds thousands of books
    // and few of them are ever previewed.
    std::vector<std::string> screens() const;
    std::vector<std::string> screensLite() const;
    std::string ScreenPath(int32_t index, bool thumbnail = false) const;

    engine::Event<float> OnBookDownloadProgress;
    engine::Event<> onLikeChange;

    // Tells the book server about a changed liked mark (the server client connects it).
    static std::function<void(const std::string& bookKey, bool favorite)> sendFavorite;

    // UserPreferences::instance->bookPrefs.
    Prefs::Data& BookPrefs() const;

    float DownloadProgress() const;
    void SetDownloadProgress(float value);
    bool IsLowQuality() const;
    void SetIsLowQuality(bool value);
    float Rate() const;
    float UserRate() const;
    void SetUserRate(float value);
    bool IsReadBook() const;
    // Marks the book read, whatever the value.
    void SetIsReadBook(bool value);
    int32_t ReadTime() const;
    bool IsLiked() const;
    void SetIsLiked(bool value);
    int32_t LikedTime() const;
    // A stored downloaded version that differs from the catalogue's.
    bool IsUpdated() const;
    int32_t DownloadedVersion() const;
    void SetDownloadedVersion(int32_t value);
    int32_t DownloadedTime() const;
    bool IsNew() const;
    void SetIsNew(bool value);
    int32_t ReadsCount() const;
    void SetReadsCount(int32_t value);
    // "/covers/" + language + "/" + key + retina suffix + ".jpg", with the language now.
    std::string CoverPath() const;

    // Adds the page to the stored read pages when new; the number of distinct pages read.
    int32_t GetReadPagesCount(int32_t currentReadPage);

    // The per-book store keys ("is-liked-" + key, ...).
    std::string PrefKey(std::string_view prefix) const;

private:
    // `owned` is the same table when its texts may be moved out, else null.
    void Read(const Hashtable& data, Hashtable* owned);
    std::vector<std::string> Paths(bool thumbnails) const;

    std::shared_ptr<const std::string> screensFolder_;
};

}  // namespace BookStore::Structure
