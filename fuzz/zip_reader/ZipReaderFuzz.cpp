// Downloaded asset bundles are zip archives read in memory: any bytes must open or be refused,
// and every member must read whole or fail, within the cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto reader = engine::ZipReader::Open(std::vector<uint8_t>(data, data + size), &error);
    if (!reader) return 0;
    for (const std::string& name : reader->Names()) {
        reader->Contains(name);
        auto bytes = reader->Read(name, 1 << 20, &error);
        if (bytes && bytes->size() > (1u << 20)) __builtin_trap();
    }
    reader->Read("assets/files/missing.png");
    return 0;
}
