/*
 * Fills a book from its catalogue record and reads and writes what is remembered about it for the
 * user. The constructors feed Read; from then on `key` forms both the file paths and the store
 * keys, so changing it would point the object at another book's values. The accessors go through
 * BookPrefs on each call and keep no copy in the object, so UserPreferences::instance and its
 * bookPrefs must exist first. Setters that notify others write the store before they do so.
 */
#include "store/structure/Book.h"

#include <algorithm>
#include <charconv>

#include "foundation/data/HashtableExtensions.h"
#include "store/UserPreferences.h"
#include "store/structure/Data.h"

namespace BookStore::Structure {

// Empty until something connects it; SetIsLiked checks for that and then simply skips the call.
std::function<void(const std::string&, bool)> Book::sendFavorite;

Book::Type Book::TypeOfWord(const Value* word, bool allowAll) {
    const std::string* text = word ? word->TryGet<std::string>() : nullptr;
    if (!text) return Type::Undefined;
    if (*text == "3d_book") return Type::Book3D;
    if (*text == "2d_book") return Type::Book2D;
    if (*text == "interactive_cartoon") return Type::InteractiveCartoon;
    if (*text == "audiobook") return Type::AudioBook;
    if (*text == "all" && allowAll) return Type::AllBooks;
    return Type::Undefined;
}

bool Book::IsValidKey(std::string_view key) {
    // Two dots in a row are refused anywhere in the key: "a.b" passes, "a..b" does not, although
    // each of its characters is allowed.
    if (key.empty() || key.find("..") != std::string_view::npos) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

std::shared_ptr<const std::string> Book::ScreensFolder(const std::string& languageName) {
    return std::make_shared<const std::string>("/screens/" + languageName + "/");
}

Book::Book(const Hashtable& data) : Book(data, ScreensFolder(UserPreferences::instance->Language())) {}

Book::Book(const Hashtable& data, std::shared_ptr<const std::string> screensFolder)
    : screensFolder_(std::move(screensFolder)) {
    Read(data, nullptr);
}

Book::Book(Hashtable&& data, std::shared_ptr<const std::string> screensFolder) : screensFolder_(std::move(screensFolder)) {
    // The same table goes in twice: once to be walked as const, once as permission to move its
    // texts out.
    Read(data, &data);
}

void Book::Read(const Hashtable& data, Hashtable* owned) {
    // One walk over the record (a catalogue holds thousands of books): each known key is read as
    // its getter would, the rest are ignored.
    const std::vector<Hashtable::Entry>& entries = data.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string* name = entries[i].key.TryGet<std::string>();
        if (!name) continue;
        const Value& value = entries[i].value;
        const auto text = [&](std::string& field) {
            if (!value.IsString()) return;
            // Only the text value is moved from; the entries and their names stay in place, so the
            // walk by index can go on.
            field = owned ? std::move(*owned->ValueAt(i).TryGet<std::string>()) : value.AsString();
        };
        // The integer getter's reading: an int, or a float or double truncated; anything else 0.
        const auto number = [&] {
            if (value.IsInt()) return value.AsInt();
            if (value.IsFloat() || value.IsDouble()) return HashtableExtensions::TruncateToInt(value.NumberAsDouble());
            return 0;
        };
        const std::string& n = *name;
        // A text field whose value is not text keeps its default, while a number field with an
        // unsuitable value is set to 0. The screen count is also raised to at least 0, which Paths
        // relies on.
        if (n == "key") text(key);
        else if (n == "title") text(title);
        else if (n == "description") text(description);
        else if (n == "author") text(author);
        else if (n == "keywords") text(keywords);
        else if (n == "screens_count") screensCount = std::max(number(), 0);
        else if (n == "version") version = number();
        else if (n == "images_version") imagesVersion = number();
        else if (n == "type") type = TypeOfWord(&value, false);
    }

}

std::string Book::ScreenPath(int32_t index, bool thumbnail) const {
    // The longest int32_t text, "-2147483648", takes 11 characters, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the view with an explicit length.
    char number[12];
    const std::string_view n(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, index).ptr - number));
    const std::string& retina = Data::RetinaSuffix();
    std::string path;
    // 6 is the length of "thumb-", 1 the dash before the number and 4 the length of ".jpg"; a
    // change to those pieces belongs here too.
    path.reserve(screensFolder_->size() + (thumbnail ? 6 : 0) + key.size() + 1 + n.size() + retina.size() + 4);
    path.append(*screensFolder_);
    if (thumbnail) path.append("thumb-");
    path.append(key).append("-").append(n).append(retina).append(".jpg");
    return path;
}

std::vector<std::string> Book::Paths(bool thumbnails) const {
    std::vector<std::string> paths;
    // A negative count would turn into a huge size_t here; Read keeps it at 0 or more.
    paths.reserve(static_cast<size_t>(screensCount));
    for (int32_t i = 0; i < screensCount; ++i) paths.push_back(ScreenPath(i, thumbnails));
    return paths;
}

std::vector<std::string> Book::screens() const { return Paths(false); }
std::vector<std::string> Book::screensLite() const { return Paths(true); }

Prefs::Data& Book::BookPrefs() const { return *UserPreferences::instance->bookPrefs; }

std::string Book::PrefKey(std::string_view prefix) const {
    std::string k;
    k.reserve(prefix.size() + key.size());
    k.append(prefix).append(key);
    return k;
}

float Book::DownloadProgress() const { return BookPrefs().Get<float>(PrefKey("book-download-progress-"), 0.0f); }
void Book::SetDownloadProgress(float value) {
    BookPrefs().Set(PrefKey("book-download-progress-"), value);
    // Raised after the write, so a listener that calls DownloadProgress gets the new value. It is
    // raised even when the value has not changed.
    OnBookDownloadProgress(value);
}

bool Book::IsLowQuality() const { return BookPrefs().Get<bool>(PrefKey("is-lowres-"), false); }
void Book::SetIsLowQuality(bool value) {
    if (value != IsLowQuality()) BookPrefs().Set(PrefKey("is-lowres-"), value);
}

float Book::Rate() const { return BookPrefs().Get<float>(PrefKey("book-rate-"), 0.0f); }

// -1 means no rating is stored, so a first rating of 0 still counts as a change in SetUserRate.
float Book::UserRate() const { return BookPrefs().Get<float>(PrefKey("book-user-rate-"), -1.0f); }
void Book::SetUserRate(float value) {
    if (UserRate() == value) return;
    BookPrefs().Set(PrefKey("book-user-rate-"), value);
    BookPrefs().Set(PrefKey("book-user-rate-time-"), UserPreferences::UnixTimeNow());
    auto params = std::make_shared<Hashtable>();
    params->Set("rate", value);
    UserPreferences::instance->SetEvent("book/rate", key, params);
    UserPreferences::instance->RateBook(key, value);
}

bool Book::IsReadBook() const { return BookPrefs().Get<bool>(PrefKey("is-read-"), false); }
void Book::SetIsReadBook(bool /*value*/) {
    BookPrefs().Set(PrefKey("is-read-"), true);
    BookPrefs().Set(PrefKey("read-time-"), UserPreferences::UnixTimeNow());
}
int32_t Book::ReadTime() const { return BookPrefs().Get<int32_t>(PrefKey("read-time-"), 0); }

bool Book::IsLiked() const { return BookPrefs().Get<bool>(PrefKey("is-liked-"), false); }
void Book::SetIsLiked(bool value) {
    // Setting the mark it already has keeps the old time and sends nothing. A real change stamps
    // the time for both liking and unliking, and the store is written before the server hook and
    // listeners run.
    if (IsLiked() == value) return;
    BookPrefs().Set(PrefKey("is-liked-"), value);
    BookPrefs().Set(PrefKey("liked-time-"), UserPreferences::UnixTimeNow());
    if (sendFavorite) sendFavorite(key, value);
    onLikeChange();
    auto params = std::make_shared<Hashtable>();
    params->Set("favorite", value);
    UserPreferences::instance->SetEvent("book/favorite", key, params);
}
int32_t Book::LikedTime() const { return BookPrefs().Get<int32_t>(PrefKey("liked-time-"), 0); }

bool Book::IsUpdated() const {
    // Looks at the raw entry because DownloadedVersion falls back to the current version and so
    // cannot tell a missing value from an equal one. Stored 3 against catalogue 4 gives true, as
    // does 5 against 4; nothing stored gives false.
    const Value* stored = BookPrefs().GetData()->Get(PrefKey("book-version-"));
    return stored && stored->IsInt() && stored->AsInt() != version;
}

int32_t Book::DownloadedVersion() const { return BookPrefs().Get<int32_t>(PrefKey("book-version-"), version); }
void Book::SetDownloadedVersion(int32_t value) {
    BookPrefs().Set(PrefKey("book-version-"), value);
    BookPrefs().Set(PrefKey("book-download-time-"), UserPreferences::UnixTimeNow());
}
int32_t Book::DownloadedTime() const { return BookPrefs().Get<int32_t>(PrefKey("book-download-time-"), 0); }

bool Book::IsNew() const { return BookPrefs().Get<bool>(PrefKey("book-is-new-"), true); }
void Book::SetIsNew(bool value) {
    // A book with nothing stored counts as new, so setting true on it writes nothing.
    if (value != IsNew()) BookPrefs().Set(PrefKey("book-is-new-"), value);
}

int32_t Book::ReadsCount() const { return BookPrefs().Get<int32_t>(PrefKey("book-reads-count-"), 0); }
void Book::SetReadsCount(int32_t value) { BookPrefs().Set(PrefKey("book-reads-count-"), value); }

std::string Book::CoverPath() const {
    return "/covers/" + UserPreferences::instance->Language() + "/" + key + Data::RetinaSuffix() + ".jpg";
}

int32_t Book::GetReadPagesCount(int32_t currentReadPage) {
    const std::string k = PrefKey("book-savedPages-");
    IntArrayPtr stored = BookPrefs().Get<IntArrayPtr>(k, nullptr);
    // Works on a copy, so the array held by the store is not altered until Set replaces it.
    auto pages = stored ? std::make_shared<IntArray>(*stored) : std::make_shared<IntArray>();
    if (std::find(pages->begin(), pages->end(), currentReadPage) == pages->end()) {
        pages->push_back(currentReadPage);
        BookPrefs().Set(k, Value(pages));
    }
    // std::unique drops only neighbouring repeats, so a separate list is sorted and the stored one
    // keeps its reading order. Stored 3, 1, 3 with page 2 becomes 3, 1, 3, 2, sorts to 1, 2, 3, 3
    // and gives 3.
    std::vector<int32_t> distinct(pages->begin(), pages->end());
    std::sort(distinct.begin(), distinct.end());
    return static_cast<int32_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
}

}  // namespace BookStore::Structure
