// JSON text from server replies and banners; what decodes must also encode.
#include <cstdlib>
#include <string_view>

#include "foundation/data/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DecodeResult r = JSON::TryDecode(text);
    if (!r) {
        if (!r.value.IsNull()) std::abort();
        return 0;
    }
    // The reader gives only kinds the writer carries.
    if (!JSON::JsonEncode(r.value)) std::abort();
    return 0;
}
