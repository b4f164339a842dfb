#pragma once

#include <ostream>
#include <string>
#include <vector>

// `bookpack catalogue SRC... OUT [--language NAME:CODE]... [--version N] [--covers DIR]`: a content
// folder for the development book server. Each SRC is a book source folder (as for `bookpack
// build`) or a built package folder (one with "out.data" or "out.datalzf" and no "book.json",
// shipped as it is); its
// folder name is the book key. For each UI language NAME (English:en unless given) OUT gets
//   books/KEY/android-NAME.zip and books/KEY/android-NAME-lowres.zip   the built book, zipped
//   covers/NAME/KEY.jpg and covers/NAME/KEY@2x.jpg                     the source's cover.jpg, else
//                                                                      DIR/KEY.jpg, if any
// and once: data.bor (the catalogue: locale CODE -> books with key, title, version and type) and
// data.time (a new stamp on every run, so clients fetch the new catalogue). A book is fetched
// with the token "/books/KEY/".
class BookCatalogue {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
