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
//                                          and every other file beside it copied as an asset;
//                                          with --bundle the files each entry of the record's
//                                          "groups" lists go into that group's zip, group +
//                                          ".bundle", as members "assets/files/" + file name
class BookPack {
public:
    // Returns the exit status: 0 on success, 1 for a failure (named with file and position on
    // `err`), 2 for a usage error.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static int Decode(const std::string& file, std::ostream& out, std::ostream& err);
    static int Encode(const std::string& in, const std::string& out, bool lzf, std::ostream& err);
    static int Build(const std::string& sourceDir, const std::string& outDir, bool lzf, std::ostream& out,
                     std::ostream& err, bool bundle = false);
};
