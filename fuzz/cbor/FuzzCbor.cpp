// CBOR from outside; whatever decodes must encode again without trouble.
#include "foundation/data/CBOR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodeResult r = CBOR::Decode(std::span<const uint8_t>(data, size));
    if (r) {
        (void)CBOR::Encode(r.value, true);
        (void)CBOR::Decode(CBOR::Encode(r.value, false).value);
    }
    return 0;
}
