// "out.datalzf" book records: raw LZF around BOR, read as the player reads them.
#include <cstdlib>

#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const EncodeResult plain = LZF::Decompress(std::span<const uint8_t>(data, size));
    if (!plain) {
        if (!plain.value.empty() || plain.reason.empty()) std::abort();
        return 0;
    }
    (void)BOR::Decode(plain.value);
    return 0;
}
