#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

// A sample book's record as the build packed it into <build>/samples/NAME (its pictures,
// narration and contents are made at build time, so the source alone is not the whole book).
// Null, with the reason in `error`, when the package cannot be read.
inline TablePtr ReadSamplePackage(const std::string& name, std::string& error) {
    const std::string path = std::string(PB_BINARY_DIR) + "/samples/" + name + "/out.datalzf";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const EncodeResult plain = LZF::Decompress(packed);
    if (!in || !plain) {
        error = path + ": " + (in ? plain.Message() : "cannot read (build the target sample_books)");
        return nullptr;
    }
    const DecodeResult decoded = BOR::Decode(plain.value);
    if (!decoded || !decoded.value.IsTable()) {
        error = path + ": " + (decoded ? "not a book record" : decoded.Message());
        return nullptr;
    }
    return decoded.value.AsTable();
}
