/*
 * Turns book folders into a content folder that a book server can offer. Arguments are parsed
 * first; then each source is built into a staging folder, or used directly if it is a built
 * package, zipped once for each language and size, and given its covers. Along the way a list of
 * book records grows, which at the end becomes the catalogue shared by all languages. The first
 * failing book ends the run, before the catalogue and its time stamp are written.
 */
#include "tools/bookpack/BookCatalogue.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/platform/ZipArchive.h"
#include "foundation/data/BOR.h"
#include "foundation/data/JSON.h"
#include "tools/bookpack/BookPack.h"

namespace fs = std::filesystem;

namespace {

const char* kCatalogueUsage =
    "usage: bookpack catalogue SRC_DIR... OUT_DIR [--language NAME:CODE]... [--version N] [--covers DIR]\n";

// A key becomes a folder and file name, so it must be a single path component: separators are not
// in the allowed set, and "." and ".." are ruled out by name because dots are allowed.
bool IsKey(const std::string& key) {
    if (key.empty() || key == "." || key == "..") return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The title a book's record gives itself, else its key in words ("garden-walk": "Garden Walk").
std::string TitleOf(const fs::path& source, const std::string& key) {
    std::optional<std::string> text = engine::Files::ReadText((source / "book.json").string());
    // A missing book.json gives a null record, and a record without a string title falls through
    // to the words made from the key.
    const Value record = text ? JSON::Decode(*text) : Value();
    const Value* title = record.IsTable() ? record.AsTable()->Get("title") : nullptr;
    if (title && title->IsString()) return title->AsString();
    std::string words = key;
    bool start = true;
    // The flag start is true at the beginning and after each space. With "3d-book" the '3' is no
    // letter and clears it, so the 'd' stays small and the result is "3d Book".
    for (char& c : words) {
        if (c == '-' || c == '_') c = ' ';
        if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return words;
}

// A folder that already holds a built package (its record "out.data", or "out.datalzf" packed)
// is shipped as it stands.
bool IsBuiltPackage(const fs::path& source) {
    // A book.json takes precedence: a folder with both it and an "out.data" is built anew, not
    // shipped.
    return !fs::exists(source / "book.json") &&
           (fs::is_regular_file(source / "out.data") || fs::is_regular_file(source / "out.datalzf"));
}

}  // namespace

int BookCatalogue::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::string>> languages;
    int32_t version = 1;
    std::string coversDir;  // KEY.jpg for a source without its own cover.jpg
    // Starts at 1 because args[0] is the name of the command. Bad arguments return 2, failures
    // during the work return 1.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--language" && i + 1 < args.size()) {
            const std::string language = args[++i];
            const size_t colon = language.find(':');
            // Both halves must pass IsKey: the name goes into archive names and cover folders.
            // "English:en" splits at 7 into "English" and "en".
            if (colon == std::string::npos || colon == 0 || !IsKey(language.substr(0, colon)) || !IsKey(language.substr(colon + 1))) {
                err << "bookpack: --language wants NAME:CODE, as English:en (got " << language << ")\n";
                return 2;
            }
            languages.emplace_back(language.substr(0, colon), language.substr(colon + 1));
        } else if (args[i] == "--covers" && i + 1 < args.size()) {
            coversDir = args[++i];
        } else if (args[i] == "--version" && i + 1 < args.size()) {
            // atoi gives 0 for text that is not a number, which the check for version <= 0 below
            // turns into the usage message.
            version = std::atoi(args[++i].c_str());
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() < 2 || version <= 0) {
        err << kCatalogueUsage;
        return 2;
    }
    if (languages.empty()) languages.emplace_back("English", "en");
    // The last path is the output folder and the others are sources, hence the minimum of two.
    const fs::path outDir = paths.back();
    paths.pop_back();
    std::error_code ec;
    fs::create_directories(outDir, ec);

    auto books = std::make_shared<ArrayList>();
    for (const std::string& sourceText : paths) {
        const fs::path source = fs::path(sourceText).lexically_normal();
        // A path with a trailing slash, such as "books/garden-walk/", has an empty filename; its
        // parent path then ends in the wanted "garden-walk".
        const std::string key = (source.filename().empty() ? source.parent_path().filename() : source.filename()).string();
        if (!IsKey(key)) {
            err << "bookpack: the folder name of " << sourceText << " cannot be a book key (letters, digits, '_', '-', '.')\n";
            return 1;
        }
        const bool built = IsBuiltPackage(source);
        // The process id keeps two runs into the same output folder from sharing a staging folder.
        // A built package is its own staging folder and must not be changed.
        const fs::path staging = built ? source : outDir / (".build-" + key + "-" + std::to_string(getpid()));
        if (!built) {
            fs::remove_all(staging, ec);
            std::ostringstream buildOut;
            if (BookPack::Build(source.string(), staging.string(), false, buildOut, err) != 0) {
                fs::remove_all(staging, ec);
                return 1;
            }
        }
        // The check of built matters: without it, cleaning up would delete the user's package
        // folder.
        auto dropStaging = [&] {
            if (!built) fs::remove_all(staging, ec);
        };
        fs::path cover = source / "cover.jpg";
        if (!fs::is_regular_file(cover) && !coversDir.empty()) cover = fs::path(coversDir) / (key + ".jpg");
        std::vector<std::string> members;
        // Lists only the top level of the folder; the staging path is passed to the archive call
        // along with it as the base.
        for (const auto& entry : fs::directory_iterator(staging)) members.push_back(entry.path().string());
        const fs::path bookDir = outDir / "books" / key;
        fs::create_directories(bookDir, ec);
        for (const auto& [name, code] : languages) {
            // Both archives are made from the same members, so "-lowres" differs in name only.
            for (const char* suffix : {"", "-lowres"}) {
                const fs::path archive = bookDir / ("android-" + name + suffix + ".zip");
                fs::remove(archive, ec);
                const engine::ZipArchive::Result zipped = engine::ZipArchive::Create(archive.string(), members, staging.string());
                if (!zipped.ok) {
                    err << "bookpack: cannot write " << archive.string() << ": " << zipped.error << "\n";
                    dropStaging();
                    return 1;
                }
            }
            // The store asks for "/covers/" + UI language name + "/" + key + suffix + ".jpg", the
            // suffix "@2x" on large screens; one picture serves both sizes here.
            if (fs::is_regular_file(cover)) {
                fs::create_directories(outDir / "covers" / name, ec);
                for (const char* suffix : {"", "@2x"})
                    fs::copy_file(cover, outDir / "covers" / name / (key + suffix + ".jpg"), fs::copy_options::overwrite_existing, ec);
            }
        }
        // Safe to drop only after the last language, since each archive reads from it; the cover
        // and title come from the source.
        dropStaging();
        auto book = std::make_shared<Hashtable>();
        book->Set("key", key);
        book->Set("title", TitleOf(source, key));
        book->Set("version", version);
        book->Set("type", "3d_book");
        books->Add(Value(book));
        out << "bookpack: " << key << " -> " << (outDir / "books" / key).string() << "\n";
    }
    auto locales = std::make_shared<Hashtable>();
    for (const auto& language : languages) {
        auto locale = std::make_shared<Hashtable>();
        // Each locale refers to the same list, so all languages offer the same books.
        locale->Set("books", Value(books));
        locales->Set(language.second, Value(locale));
    }
    auto catalogue = std::make_shared<Hashtable>();
    catalogue->Set("locales", Value(locales));
    const EncodeResult bytes = BOR::Encode(Value(catalogue));
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The order counts: || writes the stamp only after the catalogue has been written, so a client
    // that sees a new stamp can already fetch the new catalogue. If encoding fails, neither file
    // is touched.
    if (!bytes || !engine::Files::WriteAtomic((outDir / "data.bor").string(), bytes.value) ||
        !engine::Files::WriteAtomic((outDir / "data.time").string(),
                                    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()))) {
        err << "bookpack: cannot write the catalogue in " << outDir.string() << "\n";
        return 1;
    }
    out << "bookpack: catalogue of " << books->Count() << " book(s) in " << outDir.string() << "\n";
    return 0;
}
