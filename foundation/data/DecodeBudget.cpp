/*
 * Fixes both limits from the input size once, and words the error after a charge has failed.
 */
#include "foundation/data/DecodeBudget.h"

#include <algorithm>

// 100 input bytes allow 1024 + 200 = 1224 values, while the byte limit stays at its 16 MiB floor
// until the input passes 256 KiB.
DecodeBudget::DecodeBudget(size_t inputSize)
    : valueLimit_(std::min(MaxValues, MinValues + ValuesPerInputByte * uint64_t{inputSize})),
      byteLimit_(std::min(MaxBytes, std::max(MinBytes, BytesPerInputByte * uint64_t{inputSize}))),
      inputSize_(inputSize) {}

std::string DecodeBudget::Reason() const {
    const std::string input = " from " + std::to_string(inputSize_) + " bytes of input";
    if (values_ > valueLimit_) {
        return "decoded tree too large: more than " + std::to_string(valueLimit_) + " values" + input;
    }
    return "decoded tree too large: more than " + std::to_string(byteLimit_) + " bytes" + input;
}
