#pragma once

#include <ostream>
#include <string>
#include <vector>

// The bookpack command line: authoring and inspecting book records.
//
//   bookpack decode FILE                   print a BOR file (LZF-compressed when its name ends in
//                                          "lzf", as "out.datalzf") as typed JSON
//   bookpack encode IN.json OUT [--lzf]    write BOR (or LZF-compressed BOR) from typed JSON
//   bookpack build SRC_DIR OUT_DIR [--lzf] [--bundle]
//                                          make a book package folder: the record from
//                                          SRC_DIR/book.json as "out.data" (or "out.datalzf"),
//                                          and every other file beside it copied as an asset
//                                          (not "scenes/", hidden files or ".svg" drawings);
//                                          with --bundle the files each entry of the record's
//                                          "groups" lists go into that group's zip, group +
//                                          ".bundle", as members "assets/files/" + file name;
//                                          each --with DIR (repeatable) adds a folder whose files
//                                          join the package as if beside book.json and whose
//                                          "scenes/*.json" follow SRC_DIR's (a file in two places
//                                          is an error naming both); the book is checked
//                                          first (below), its findings printed as warnings,
//                                          and with --strict any warning stops the build
//   bookpack check SRC_DIR [--with DIR]...
//                                          what the player would refuse, ignore or show wrongly
//                                          in the book, each with file, line and record id
//                                          (BookCheck); exit status 1 when there are warnings
//
// In book.json and the scene files a table {"$include": "NAME.json"} stands for the typed JSON
// read from NAME.json, found in SRC_DIR and then the --with folders (a plain name, no folders);
// included files are merged, not copied. Generated parts of a book (narration timings, art
// sizes) come in this way without being committed beside the hand-written ones.
class BookPack {
public:
    // Returns the exit status: 0 on success, 1 for a failure (named with file and position on
    // `err`), 2 for a usage error.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static int Decode(const std::string& file, std::ostream& out, std::ostream& err);
    static int Encode(const std::string& in, const std::string& out, bool lzf, std::ostream& err);
    static int Build(const std::string& sourceDir, const std::string& outDir, bool lzf, std::ostream& out,
                     std::ostream& err, bool bundle = false, const std::vector<std::string>& with = {},
                     bool strict = false);
    static int Check(const std::string& sourceDir, const std::vector<std::string>& with, std::ostream& out,
                     std::ostream& err);
};
