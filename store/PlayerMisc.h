#pragma once

#include <string>

// Helpers between the shell and a book package on disk.
class PlayerMisc {
public:
    // Writes the grey colouring picture of an augmented-reality book to outFilePath: the first
    // file the book record ("out.datalzf") lists whose name ends with "-ar-paint.png" and decodes
    // as an image, with red and green set to its blue (alpha kept), as PNG. The package must be
    // a local folder (a path, or a "file://" address); its files are read directly, so the call
    // never waits on a request. False, and no file written, for a remote package, a missing or
    // unreadable record, no such picture, or a failed write; the reason is logged.
    static bool GetARColoringImage(const std::string& projectPath, const std::string& outFilePath);
};
