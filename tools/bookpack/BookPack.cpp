/*
 * Turns a folder of typed JSON and assets into the package a player reads, checks such a folder
 * without writing anything, and converts single records between JSON and the packed form. Run
 * parses the command line and picks the command. Checking and building share Gather, which
 * collects the assets, reads book.json with its includes and appends the scene files, in that
 * order, and Report, which runs BookCheck over the result. Building then encodes the record in
 * memory, copies loose files, writes bundles and puts the record in place last. Messages go to the
 * err stream; the return values are 0 for success, 1 for failure and 2 for wrong usage.
 */
#include "tools/bookpack/BookPack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <unistd.h>

#include "engine/platform/ZipArchive.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"
#include "tools/bookpack/BookCatalogue.h"
#include "tools/bookpack/BookCheck.h"
#include "tools/bookpack/TypedJson.h"

namespace fs = std::filesystem;

namespace {

// Goes to err with exit code 2 when the arguments fit no command, and to out with exit code 0 when
// help is asked for.
const char* kUsage =
    "usage:\n"
    "  bookpack decode FILE\n"
    "  bookpack encode IN.json OUT [--lzf]\n"
    "  bookpack build SRC_DIR OUT_DIR [--lzf] [--bundle] [--strict] [--with DIR]...\n"
    "  bookpack check SRC_DIR [--with DIR]...\n"
    "  bookpack catalogue SRC_DIR... OUT_DIR [--language NAME:CODE]... [--version N]\n";

// An empty file is a success with no bytes; a file that cannot be opened is a failure and leaves
// the caller's bytes as they were.
bool ReadAll(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it, so a failed run never leaves half a record.
bool WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The temporary file lies in the target's own folder, so the rename stays on one file system,
    // and the process id keeps two runs at once from sharing it.
    const fs::path temp = path.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes buffered bytes out now, so that a full disk shows in the stream's state
        // before the test below and not when the stream closes.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    // The block above has closed the stream by now, so the whole content is in the file before it
    // takes the target's name.
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // Reusing ec here is fine because its message is already in the error text.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The size test comes first because the subtraction would wrap round for a string shorter than the
// suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads typed JSON; on failure writes "FILE:LINE:COLUMN: reason (byte N)".
bool ReadTypedJson(const std::string& file, Value& value, std::ostream& err) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(file, bytes)) {
        err << "bookpack: " << file << ": cannot read\n";
        return false;
    }
    // The text is a view into bytes, not a copy, so bytes must stay alive and unchanged while
    // positions are turned into lines and columns.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const DecodeResult r = TypedJson::Read(text);
    if (!r) {
        err << "bookpack: " << file << ":" << TypedJson::LineColumn(text, r.position) << ": " << r.reason << " (byte "
            << r.position << ")\n";
        return false;
    }
    value = r.value;
    return true;
}

// Encodes to BOR and, if asked, compresses the result. Both steps leave their outcome in the same
// variable, so one test covers a failure of either; bytes is set on success alone. The source name
// serves the error message and is not read as a file.
bool Pack(const Value& value, bool lzf, const std::string& source, std::vector<uint8_t>& bytes, std::ostream& err) {
    EncodeResult encoded = BOR::Encode(value);
    if (encoded && lzf) encoded = LZF::Compress(encoded.value);
    if (!encoded) {
        err << "bookpack: " << source << ": cannot encode: " << encoded.Message() << "\n";
        return false;
    }
    bytes = std::move(encoded.value);
    return true;
}

// Makes two spellings of a folder comparable. The weak form accepts a path that does not exist
// yet, such as a package folder still to be made. A trailing slash leaves an empty last component,
// so "out/" is cut back to the same path as "out".
fs::path Canonical(const fs::path& p) {
    fs::path c = fs::weakly_canonical(fs::absolute(p));
    return c.filename().empty() ? c.parent_path() : c;
}

// Compares whole path components, not characters: /a/book/out is inside /a/book because the walk
// reaches the end of the outer path, while /a/bookpack is not, since "bookpack" differs from
// "book". A folder counts as inside itself.
bool Inside(const fs::path& inner, const fs::path& outer) {
    const auto i = Canonical(inner);
    const auto o = Canonical(outer);
    auto [oEnd, iIt] = std::mismatch(o.begin(), o.end(), i.begin(), i.end());
    return oEnd == o.end();
}

// The top file is read at depth 0, so a chain of eight included files below it is accepted and a
// ninth is refused. This limit is also what ends a file that includes itself.
constexpr int kMaxIncludeDepth = 8;

// Where the build finds the book's files: the source folder first, then each --with folder, all
// merged as if they were one folder beside book.json.
struct Sources {
    // The source folder comes first, then the --with folders in command line order. Gather fills
    // this before anything looks a file up.
    std::vector<fs::path> roots;
    // Plain names without a folder, as written in the "$include". Gather uses them to keep such
    // files out of the package.
    std::set<std::string> included;  // files an "$include" merged into the record
    // The key is the table's address, so an entry holds for the very table that was read and not
    // for a copy of it.
    BookCheck::Places places;        // "FILE:LINE" of every table read, for the check's findings
    std::set<std::string> drawings;  // NAME.png for each NAME.svg: pictures the build will render

    // A plain file name looked up in the roots in order; empty when none holds it.
    fs::path Find(const std::string& name) const {
        // With an error code the tests answer false for a missing file instead of throwing. Links
        // are passed over here as they are in CollectAssets.
        std::error_code ec;
        for (const auto& root : roots)
            if (fs::is_regular_file(root / name, ec) && !fs::is_symlink(root / name, ec)) return root / name;
        return {};
    }
};

// Keeps an "$include" to files lying directly in a root: "../x.json" and "parts/x.json" are both
// refused. The backslash is refused on every platform, so a book does not depend on where it is
// built.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Declared ahead because the two functions call each other: the include function made below reads
// the next file, which in turn gets include options of its own.
DecodeResult ReadWithIncludes(const fs::path& file, Sources& sources, int depth);

TypedJson::ReadOptions IncludeOptions(Sources& sources, int depth) {
    TypedJson::ReadOptions options;
    // The depth is captured by value because the parameter is gone by the time the reader calls
    // this function. The sources are captured by reference, so what nested files add lands in the
    // one shared object, which must outlive the read.
    options.include = [&sources, depth](const std::string& name) -> DecodeResult {
        if (!PlainFileName(name))
            return DecodeResult::Failure("$include takes a plain file name from the book's folders, not " + name);
        // Tested before the file is looked up, so a loop of includes ends with this message and
        // not by using up the stack.
        if (depth >= kMaxIncludeDepth)
            return DecodeResult::Failure("$include of " + name + " is nested more than " +
                                         std::to_string(kMaxIncludeDepth) + " deep (does it include itself?)");
        const fs::path found = sources.Find(name);
        if (found.empty()) {
            std::string where;
            for (const auto& root : sources.roots) where += (where.empty() ? "" : ", ") + root.string();
            return DecodeResult::Failure("$include: no file " + name + " in " + where);
        }
        // Noted before the file is read. The same file may be included several times; the set
        // keeps its name once.
        sources.included.insert(name);
        return ReadWithIncludes(found, sources, depth + 1);
    };
    return options;
}

// Reads typed JSON whose "$include" tables are resolved from the book's folders. A failure's
// reason starts with "FILE:LINE:COLUMN: ", so that an error inside an included file names it.
DecodeResult ReadWithIncludes(const fs::path& file, Sources& sources, int depth) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(file, bytes)) return DecodeResult::Failure(file.string() + ": cannot read");
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Each call has its own map because a byte position means something only together with the
    // text it was counted in.
    std::unordered_map<const Hashtable*, size_t> positions;
    TypedJson::ReadOptions options = IncludeOptions(sources, depth);
    options.tablePositions = &positions;
    DecodeResult r = TypedJson::Read(text, options);
    if (r) {
        for (const auto& [table, position] : positions) {
            const std::string lineColumn = TypedJson::LineColumn(text, position);
            sources.places[table] = file.string() + ":" + lineColumn.substr(0, lineColumn.find(':'));
        }
    } else {
        r.reason = file.string() + ":" + TypedJson::LineColumn(text, r.position) + ": " + r.reason;
        // The position is now spelled out in the reason. The bare number is dropped because it
        // counts bytes of this file and would point to the wrong spot in the text of a file that
        // includes it.
        r.position = DecodeResult::NoPosition;
    }
    return r;
}

// Starts a fresh include depth, for book.json and for each scene file alike. The reason already
// begins with the file and place, so only the tool's name is put before it.
bool ReadBookJson(const fs::path& file, Sources& sources, Value& value, std::ostream& err) {
    const DecodeResult r = ReadWithIncludes(file, sources, 0);
    if (!r) {
        err << "bookpack: " << r.reason << "\n";
        return false;
    }
    value = r.value;
    return true;
}

// A book may keep its scenes one file each in "scenes/": every "scenes/*.json" (in name order)
// holds one scene record or a list of them, appended to the record's "scenes" after those that
// book.json itself lists; the source folder's files first, then each --with folder's. Lets
// several authors (and generators) work on one book without touching one file.
bool AppendSceneFiles(Sources& sources, const fs::path& bookJson, Hashtable& record, std::ostream& err) {
    std::vector<fs::path> files;
    for (const auto& root : sources.roots) {
        const fs::path folder = root / "scenes";
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<fs::path> here;
        // If the folder cannot be opened, the iterator starts at its end and the loop does
        // nothing; the test after the loop then reports the error.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && !entry.is_symlink() && entry.path().extension() == ".json" &&
                entry.path().filename().string().rfind('.', 0) != 0)
                here.push_back(entry.path());
        if (ec) {
            err << "bookpack: " << folder.string() << ": " << ec.message() << "\n";
            return false;
        }
        // Folder iteration has no set order, so sorting makes the scene order repeatable. It is
        // done per root: b.json and a.json in the source and 0.json in a --with folder give a, b,
        // 0.
        std::sort(here.begin(), here.end());
        files.insert(files.end(), here.begin(), here.end());
    }
    // Without scene files the record stays as it was read, and no empty "scenes" list is added.
    if (files.empty()) return true;
    ListPtr scenes;
    if (const Value* existing = record.Get("scenes"); existing && existing->IsList()) {
        scenes = existing->AsList();
    } else if (existing && !existing->IsNull()) {
        err << "bookpack: " << bookJson.string() << ": \"scenes\" must be a list\n";
        return false;
    } else {
        scenes = std::make_shared<ArrayList>();
        // The list goes into the record while still empty and is filled below through the same
        // pointer. This works as long as Value shares the list and does not copy it.
        record.Set("scenes", Value(scenes));
    }
    for (const auto& file : files) {
        Value value;
        if (!ReadBookJson(file, sources, value, err)) return false;
        if (value.IsTable()) {
            scenes->Add(value);
        } else if (value.IsList()) {
            // A list is spread out: a file holding two scenes adds two entries, not one nested
            // list.
            for (const Value& scene : *value.AsList()) scenes->Add(scene);
        } else {
            err << "bookpack: " << file.string() << ": a scene file holds a scene object or a list of them\n";
            return false;
        }
    }
    return true;
}

// Every regular file of the roots, by its path inside them, with the root it lies in. Hidden
// files, links, SVG drawings and the "scenes" folders are left out; a path two roots both hold is an error.
bool CollectAssets(Sources& sources, std::map<std::string, fs::path>& assets, std::ostream& err) {
    for (const auto& root : sources.roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            err << "bookpack: " << root.string() << ": not a folder\n";
            return false;
        }
        // Advancing with an error code ends the loop on a failure instead of throwing; the test
        // after the loop tells a failure from the normal end.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path rel = fs::relative(it->path(), root);
            // A hidden folder must also be closed to the walk, or the files in it would still be
            // visited under names without a dot.
            if (rel.filename().string().rfind('.', 0) == 0) {
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            // Comes before the folder and file tests below because those follow a link and would
            // take it for what it points to.
            if (it->is_symlink()) {
                err << "bookpack: warning: " << it->path().string() << ": links are not copied\n";
                continue;
            }
            // Matches the folder at the top of a root alone; "pictures/scenes" is packed like any
            // other folder.
            if (rel == "scenes" && it->is_directory()) {
                it.disable_recursion_pending();  // scene records, merged into the book record
                continue;
            }
            // Drawings are sources the build renders to pictures; the player reads none.
            if (it->is_regular_file() && rel.extension() == ".svg")
                sources.drawings.insert(fs::path(rel).replace_extension(".png").generic_string());
            // A drawing leaves only its picture's name behind: "pictures/map.svg" puts
            // "pictures/map.png" into drawings, and the .svg does not become an asset.
            if (!it->is_regular_file() || rel.extension() == ".svg") continue;
            // Forward slashes on every platform, since these names are compared with the ones
            // written in the record.
            const std::string name = rel.generic_string();
            // Applies to book.json as well, so a --with folder that holds its own is refused.
            if (const auto seen = assets.find(name); seen != assets.end()) {
                err << "bookpack: " << name << " is in two places: " << (seen->second / rel).string() << " and "
                    << it->path().string() << " (keep one)\n";
                return false;
            }
            // The root is kept apart from the name, so that root / name gives the place to copy
            // from and target / name the place to copy to.
            assets.emplace(name, root);
        }
        if (ec) {
            err << "bookpack: " << root.string() << ": " << ec.message() << "\n";
            return false;
        }
    }
    return true;
}

// The record's "groups" as group name -> member file names, for the files the source holds.
bool ReadGroups(const Hashtable& record, const std::set<std::string>& present,
                std::vector<std::pair<std::string, std::vector<std::string>>>& groups, std::ostream& err) {
    // No "groups", or a null one, means a book without bundles and is no error.
    const Value* value = record.Get("groups");
    if (!value || value->IsNull()) return true;
    if (!value->IsTable()) {
        err << "bookpack: \"groups\" must be an object of file lists\n";
        return false;
    }
    for (const Hashtable::Entry& group : *value->AsTable()) {
        const std::string name = group.key.ToText();
        // The name becomes part of a file name and of the staging folder's name, so a separator in
        // it would lead elsewhere.
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
            err << "bookpack: group name " << name << " cannot name a bundle file\n";
            return false;
        }
        std::vector<std::string> members;
        if (group.value.IsList()) {
            for (const Value& m : *group.value.AsList()) {
                if (!m.IsString()) continue;
                // Leaving out absent files keeps the build going and guarantees that WriteBundle
                // finds a root for each member it is given.
                if (!present.count(m.AsString())) {
                    err << "bookpack: warning: group " << name << " lists " << m.AsString() << ", which is not in the source\n";
                    continue;
                }
                members.push_back(m.AsString());
            }
        }
        // A group whose value is not a list is still entered, with no members.
        groups.emplace_back(name, std::move(members));
    }
    return true;
}

// Packs a group's files as group + ".bundle", members named "assets/files/" + file name.
bool WriteBundle(const std::map<std::string, fs::path>& roots, const fs::path& target, const std::string& group,
                 const std::vector<std::string>& members, std::ostream& err) {
    std::error_code ec;
    // Members are laid out here under the paths they will have in the archive: "a/b.png" is staged
    // as "assets/files/a/b.png". The process id keeps runs apart, and the leading dot marks the
    // folder as hidden.
    const fs::path staging = target / (".bundle-" + group + "-" + std::to_string(getpid()));
    // Clears what an interrupted run with the same process id may have left, which would otherwise
    // mix with this group's files.
    fs::remove_all(staging, ec);
    std::vector<std::string> staged;
    bool ok = true;
    for (const std::string& member : members) {
        const fs::path copy = staging / "assets" / "files" / member;
        fs::create_directories(copy.parent_path(), ec);
        if (!ec) fs::copy_file(roots.at(member) / member, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            err << "bookpack: " << copy.string() << ": " << ec.message() << "\n";
            ok = false;
            // Leaves the loop and not the function, so that the staging folder is still removed
            // below.
            break;
        }
        staged.push_back(copy.string());
    }
    if (ok) {
        const engine::ZipArchive::Result zipped =
            engine::ZipArchive::Create((target / (group + ".bundle")).string(), staged, staging.string());
        if (!zipped.ok) {
            err << "bookpack: " << zipped.error << "\n";
            ok = false;
        }
    }
    fs::remove_all(staging, ec);
    return ok;
}

}  // namespace

int BookPack::Decode(const std::string& file, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(file, bytes)) {
        err << "bookpack: " << file << ": cannot read\n";
        return 1;
    }
    // The file name decides, not the content: "out.datalzf" is decompressed first, "out.data" is
    // decoded as it is.
    if (EndsWith(file, "lzf")) {
        EncodeResult plain = LZF::Decompress(bytes);
        if (!plain) {
            err << "bookpack: " << file << ": " << plain.Message() << "\n";
            return 1;
        }
        bytes = std::move(plain.value);
    }
    const DecodeResult r = BOR::Decode(bytes);
    if (!r) {
        err << "bookpack: " << file << ": " << r.Message() << "\n";
        return 1;
    }
    out << TypedJson::Write(r.value);
    return 0;
}

// Reads one JSON file by itself, with no folders to resolve an "$include" from. Compression
// follows the lzf flag and not the output name, so a compressed file needs a name ending in "lzf"
// for Decode to unpack it.
int BookPack::Encode(const std::string& in, const std::string& outFile, bool lzf, std::ostream& err) {
    Value value;
    if (!ReadTypedJson(in, value, err)) return 1;
    std::vector<uint8_t> bytes;
    if (!Pack(value, lzf, in, bytes, err)) return 1;
    std::string error;
    if (!WriteAtomically(outFile, bytes, error)) {
        err << "bookpack: " << error << "\n";
        return 1;
    }
    return 0;
}

namespace {

// The book as its folders give it: the record with its scene files and includes merged, and every
// file that would go into the package with the folder it lies in.
struct Gathered {
    Sources sources;
    // Asset path to the root that holds it, with book.json and included files still among them.
    std::map<std::string, fs::path> found;
    Value record;
    std::set<std::string> files;  // what the package holds besides the record
};

// A null target means nothing will be written, so the test for the package folder is left out. On
// success the record is certain to be a table, which Report and Build rely on when they call
// AsTable without asking.
bool Gather(const std::string& sourceDir, const std::vector<std::string>& with, const fs::path* target, Gathered& g,
            std::ostream& err) {
    const fs::path source(sourceDir);
    const fs::path bookJson = source / "book.json";
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        err << "bookpack: " << sourceDir << ": not a folder\n";
        return false;
    }
    g.sources.roots.push_back(source);
    for (const auto& w : with) g.sources.roots.emplace_back(w);
    if (target) {
        for (const auto& root : g.sources.roots) {
            // A package inside a source folder would be collected as assets by the next run.
            if (Inside(*target, root)) {
                err << "bookpack: " << target->string() << ": the package folder must not be inside the source folder "
                    << root.string() << "\n";
                return false;
            }
        }
    }
    // Assets: every regular file beside book.json or in a --with folder, folders kept; links are
    // not followed.
    if (!CollectAssets(g.sources, g.found, err)) return false;
    if (!ReadBookJson(bookJson, g.sources, g.record, err)) return false;
    if (!g.record.IsTable()) {
        err << "bookpack: " << bookJson.string() << ": the book record must be an object\n";
        return false;
    }
    if (!AppendSceneFiles(g.sources, bookJson, *g.record.AsTable(), err)) return false;
    // Must come last: scene files may include others too, so the set of included names is complete
    // only after AppendSceneFiles. Because those names carry no folder, "sub/parts.json" stays in
    // the package even when a "parts.json" was included.
    for (const auto& [name, root] : g.found)
        if (name != "book.json" && !g.sources.included.count(name)) g.files.insert(name);
    return true;
}

// Prints the check's warnings, and its notes too when asked (a build only counts them); returns
// how many warnings there were.
size_t Report(const Gathered& g, const std::string& sourceDir, bool notes, std::ostream& err) {
    size_t warnings = 0, skipped = 0;
    // A drawing stands for the picture the build renders from it, so a source can be checked alone.
    std::set<std::string> files = g.files;
    files.insert(g.sources.drawings.begin(), g.sources.drawings.end());
    for (const BookCheck::Finding& f : BookCheck::Run(*g.record.AsTable(), g.sources.places, files, sourceDir)) {
        const bool warning = f.severity == BookCheck::Severity::Warning;
        // Adds 1 for a warning and 0 for a note.
        warnings += warning;
        if (!warning && !notes) {
            ++skipped;
            continue;
        }
        err << "bookpack: " << BookCheck::Format(f) << "\n";
    }
    if (skipped)
        err << "bookpack: note: " << sourceDir << " uses kinds this player has not built yet " << skipped
            << " times (bookpack check lists them)\n";
    return warnings;
}

}  // namespace

// Any warning makes the result 1, with or without --strict; notes are printed but do not change
// it.
int BookPack::Check(const std::string& sourceDir, const std::vector<std::string>& with, std::ostream& out,
                    std::ostream& err) {
    Gathered g;
    if (!Gather(sourceDir, with, nullptr, g, err)) return 1;
    const size_t warnings = Report(g, sourceDir, true, err);
    out << sourceDir << ": " << (warnings ? std::to_string(warnings) + " warnings" : std::string("no warnings")) << "\n";
    return warnings ? 1 : 0;
}

int BookPack::Build(const std::string& sourceDir, const std::string& outDir, bool lzf, std::ostream& out,
                    std::ostream& err, bool bundle, const std::vector<std::string>& with, bool strict) {
    const fs::path target(outDir);
    const fs::path bookJson = fs::path(sourceDir) / "book.json";
    std::error_code ec;
    Gathered g;
    if (!Gather(sourceDir, with, &target, g, err)) return 1;
    // Comes before the first write, so a strict build that fails leaves the package folder
    // untouched.
    if (const size_t warnings = Report(g, sourceDir, false, err); warnings && strict) {
        err << "bookpack: " << sourceDir << ": " << warnings << " warnings, and --strict makes them errors: nothing written\n";
        return 1;
    }
    Value& record = g.record;
    // Refers to the table inside the record, so the "files" list set below is part of what Pack
    // encodes.
    Hashtable& table = *record.AsTable();
    std::map<std::string, fs::path>& found = g.found;

    // book.json and what an "$include" merged into the record are not copied.
    std::vector<fs::path> assets(g.files.begin(), g.files.end());
    const std::set<std::string>& present = g.files;
    // With --bundle, the files of each group go into its bundle instead of lying loose.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::set<std::string> bundled;
    if (bundle) {
        if (!ReadGroups(table, present, groups, err)) return 1;
        // A file may belong to several groups: it is stored in each of their bundles and left out
        // of the loose files once.
        for (const auto& [group, members] : groups) bundled.insert(members.begin(), members.end());
        std::erase_if(assets, [&](const fs::path& a) { return bundled.count(a.generic_string()) > 0; });
    }
    // A list the author wrote is kept as it stands and only compared with what is there. The
    // warnings here come after the strict test and do not count for it.
    if (const Value* files = table.Get("files"); files && files->IsList()) {
        for (const Value& f : *files->AsList()) {
            if (!f.IsString()) continue;
            if (bundled.count(f.AsString())) {
                err << "bookpack: warning: \"files\" lists " << f.AsString() << ", which goes into a bundle\n";
            } else if (!present.count(f.AsString())) {
                err << "bookpack: warning: \"files\" lists " << f.AsString() << ", which is not in " << sourceDir << "\n";
            }
        }
    } else if (!files) {
        // With no "files" entry the list is made from the loose files. If the source holds a.png
        // and b.png and a group takes b.png, the list is just a.png; without --bundle it names
        // both.
        auto list = std::make_shared<ArrayList>();
        for (const auto& name : present)
            if (!bundled.count(name)) list->Add(name);
        table.Set("files", Value(list));
    }

    std::vector<uint8_t> bytes;
    // Encoding is done before any folder is made, so a record that cannot be encoded changes
    // nothing on disk.
    if (!Pack(record, lzf, bookJson.string(), bytes, err)) return 1;
    fs::create_directories(target, ec);
    if (ec) {
        err << "bookpack: " << outDir << ": " << ec.message() << "\n";
        return 1;
    }
    for (const auto& rel : assets) {
        fs::create_directories((target / rel).parent_path(), ec);
        // The lookup cannot miss, because assets is drawn from g.files and that from found. If the
        // folder above could not be made, the copy fails and reports it.
        fs::copy_file(found.at(rel.generic_string()) / rel, target / rel, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            err << "bookpack: " << (target / rel).string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    for (const auto& [group, members] : groups)
        if (!WriteBundle(found, target, group, members, err)) return 1;
    const fs::path recordPath = target / (lzf ? "out.datalzf" : "out.data");
    std::string error;
    // Written after the files it names, so a failed copy or bundle leaves the previous record in
    // place. The record of the other format is removed only once this one has been written.
    if (!WriteAtomically(recordPath, bytes, error)) {
        err << "bookpack: " << error << "\n";
        return 1;
    }
    // The player reads "out.datalzf" first: a stale one would hide the new record.
    fs::remove(target / (lzf ? "out.data" : "out.datalzf"), ec);
    out << "wrote " << recordPath.string() << " (" << bytes.size() << " bytes) and " << assets.size() << " assets";
    if (bundle) out << " and " << groups.size() << " bundles";
    out << "\n";
    return 0;
}

int BookPack::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Handed over with all its arguments before the options are parsed, because this command has
    // options of its own that the loop below does not know.
    if (!args.empty() && args[0] == "catalogue") return BookCatalogue::Run(args, out, err);
    std::vector<std::string> positional;
    std::vector<std::string> with;
    bool lzf = false;
    bool bundle = false;
    bool strict = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--with") {
            if (i + 1 == args.size()) {
                err << "bookpack: --with needs a folder\n" << kUsage;
                return 2;
            }
            // Steps over the folder as well as the option; the test above makes sure there is a
            // next argument.
            with.push_back(args[++i]);
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--lzf") {
            lzf = true;
        } else if (a == "--bundle") {
            bundle = true;
        } else if (a == "-h" || a == "--help") {
            out << kUsage;
            return 0;
        } else {
            // Whatever is not a known option counts as positional, so "build a b --x" has four of
            // them, fits no command and ends in the usage text.
            positional.push_back(a);
        }
    }
    // Options that decode and encode refuse. Despite the name, check still accepts --with and
    // --strict.
    const bool buildOnly = bundle || !with.empty() || strict;
    if (positional.size() == 2 && positional[0] == "decode" && !lzf && !buildOnly) return Decode(positional[1], out, err);
    if (positional.size() == 3 && positional[0] == "encode" && !buildOnly)
        return Encode(positional[1], positional[2], lzf, err);
    if (positional.size() == 3 && positional[0] == "build")
        return Build(positional[1], positional[2], lzf, out, err, bundle, with, strict);
    if (positional.size() == 2 && positional[0] == "check" && !lzf && !bundle)
        return Check(positional[1], with, out, err);
    // Reached when the command is unknown, has the wrong number of arguments or comes with an
    // option it does not take.
    err << kUsage;
    return 2;
}
