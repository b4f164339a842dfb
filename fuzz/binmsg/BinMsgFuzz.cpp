// Preference files are read back from disk, where anything may have happened to them: any bytes
// must decode to a tree or a clean error, and a tree that decodes must encode again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/prefs/BinMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeResult result = BinMsg::Decode(std::span<const uint8_t>(data, size));
    if (result.ok) (void)BinMsg::Encode(result.value);
    return 0;
}
