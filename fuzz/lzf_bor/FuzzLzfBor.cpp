// "out.datalzf" book records: raw LZF around BOR, read as the player reads them.
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> plain;
    std::string error;
    if (!LZF::Decompress(std::span<const uint8_t>(data, size), plain, error)) {
        if (!plain.empty() || error.empty()) std::abort();
        return 0;
    }
    (void)BOR::Decode(plain);
    return 0;
}
