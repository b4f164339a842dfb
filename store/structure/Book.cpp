#include "store/structure/Book.h"

#include <algorithm>
#include <charconv>

#include "foundation/data/HashtableExtensions.h"
#include "store/UserPreferences.h"
#include "store/structure/Data.h"

namespace BookStore::Structure {

std::function<void(const std::string&, bool)> Book::sendFavorite;

namespace {

int32_t IntOf(const Hashtable& data, std::string_view key) {
    TableError error;  // a value that is not a number reads as 0
    return HashtableExtensions::GetInt(data, key, 0, error);
}

// The text under the key ("" for a missing key or another kind), moved out of `owned` when given.
std::string TextOf(const Hashtable& data, Hashtable* owned, std::string_view key) {
    if (owned) {
        Value* v = owned->Get(key);
        std::string* text = v ? v->TryGet<std::string>() : nullptr;
        return text ? std::move(*text) : std::string();
    }
    return HashtableExtensions::Get<std::string>(data, key, std::string());
}

}  // namespace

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
    if (key.empty() || key.find("..") != std::string_view::npos) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

Book::Book(const Hashtable& data) { Read(data, nullptr, UserPreferences::instance->Language()); }

Book::Book(const Hashtable& data, const std::string& languageName) { Read(data, nullptr, languageName); }

Book::Book(Hashtable&& data, const std::string& languageName) { Read(data, &data, languageName); }

void Book::Read(const Hashtable& data, Hashtable* owned, const std::string& languageName) {
    key = TextOf(data, owned, "key");
    title = TextOf(data, owned, "title");
    description = TextOf(data, owned, "description");
    author = TextOf(data, owned, "author");
    keywords = TextOf(data, owned, "keywords");
    screensCount = std::max(IntOf(data, "screens_count"), 0);
    version = IntOf(data, "version");
    imagesVersion = IntOf(data, "images_version");
    type = TypeOfWord(data.Get("type"), false);

    // "/screens/" + L + "/" [+ "thumb-"] + K + "-" + i + R + ".jpg", each built in one buffer.
    const std::string& retina = Data::RetinaSuffix();
    screens.resize(static_cast<size_t>(screensCount));
    screensLite.resize(static_cast<size_t>(screensCount));
    for (int32_t i = 0; i < screensCount; ++i) {
        char number[12];
        const std::string_view n(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, i).ptr - number));
        for (const bool thumb : {false, true}) {
            std::string& path = (thumb ? screensLite : screens)[static_cast<size_t>(i)];
            path.reserve(9 + languageName.size() + 1 + (thumb ? 6 : 0) + key.size() + 1 + n.size() + retina.size() + 4);
            path.append("/screens/").append(languageName).append("/");
            if (thumb) path.append("thumb-");
            path.append(key).append("-").append(n).append(retina).append(".jpg");
        }
    }
}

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
    OnBookDownloadProgress(value);
}

bool Book::IsLowQuality() const { return BookPrefs().Get<bool>(PrefKey("is-lowres-"), false); }
void Book::SetIsLowQuality(bool value) {
    if (value != IsLowQuality()) BookPrefs().Set(PrefKey("is-lowres-"), value);
}

float Book::Rate() const { return BookPrefs().Get<float>(PrefKey("book-rate-"), 0.0f); }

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
    auto pages = stored ? std::make_shared<IntArray>(*stored) : std::make_shared<IntArray>();
    if (std::find(pages->begin(), pages->end(), currentReadPage) == pages->end()) {
        pages->push_back(currentReadPage);
        BookPrefs().Set(k, Value(pages));
    }
    std::vector<int32_t> distinct(pages->begin(), pages->end());
    std::sort(distinct.begin(), distinct.end());
    return static_cast<int32_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
}

}  // namespace BookStore::Structure
