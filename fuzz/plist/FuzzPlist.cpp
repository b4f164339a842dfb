// Binary property lists from outside: the whole-tree and the piecewise readers.
#include "foundation/data/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const DecodeResult r = Plist::Decode(bytes);
    if (r && !r.value.IsNull()) {
        (void)Plist::Encode(r.value);
    }
    // Built on the same bytes even when the whole-tree reader refused them.
    Plist piecewise(bytes);
    if (piecewise.Valid()) {
        // Every value goes through all three getters whatever its kind, so each also meets values
        // of the wrong kind.
        for (const auto& entry : piecewise.GetDict(-1)) {
            (void)piecewise.GetString(entry.Value);
            (void)piecewise.GetInt(entry.Value);
            (void)piecewise.GetArray(entry.Value);
        }
    }
    return 0;
}
