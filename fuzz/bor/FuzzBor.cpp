// BOR records come from downloaded books and server replies. Whatever decodes must encode and
// decode again to the same tree.
#include <cstdlib>

#include "foundation/data/BOR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodeResult first = BOR::Decode(std::span<const uint8_t>(data, size));
    if (!first) return 0;
    const EncodeResult again = BOR::Encode(first.value);
    if (!again) std::abort();
    const DecodeResult second = BOR::Decode(again.value);
    if (!second || !(second.value == first.value)) std::abort();
    return 0;
}
