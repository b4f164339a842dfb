#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How much tree a decoder of outside bytes may build from its input. Without it a small input can
// ask for a huge tree: counts that reserve room the input cannot fill (nested, each level again),
// one-byte references that each become a copy of a long string, shared containers of a property
// list referenced over and over.
//
// Two measures, each against the input's size and an absolute cap:
//   - values: the places of values the tree holds (list elements, table keys and values, room
//     reserved for them). A value takes at least one input byte in every format, so an honest
//     input needs at most about one place per byte; the budget allows two per byte plus
//     MinValues, and never more than MaxValues.
//   - bytes: what the tree holds outside those places: string characters beyond the short-string
//     buffer, typed-array payloads, the container objects themselves. Short strings and packed
//     arrays take about what their bytes take in the input, references to remembered strings up
//     to 190 bytes each; the budget allows BytesPerInputByte per input byte, at least MinBytes,
//     and never more than MaxBytes.
// Decoders charge as they build and fail cleanly (with the position) on the first charge past a
// limit, before allocating what that charge stands for.
class DecodeBudget {
public:
    static constexpr uint64_t ValuesPerInputByte = 2;
    static constexpr uint64_t MinValues = 1024;
    static constexpr uint64_t MaxValues = uint64_t{1} << 24;
    static constexpr uint64_t BytesPerInputByte = 64;
    static constexpr uint64_t MinBytes = uint64_t{16} << 20;
    static constexpr uint64_t MaxBytes = uint64_t{1} << 30;
    // Strings up to this many bytes live inside the value itself.
    static constexpr size_t ShortString = 15;

    explicit DecodeBudget(size_t inputSize);

    // Charges n value places; false (and over) when that passes the limit.
    bool Values(uint64_t n) {
        values_ += n;
        return values_ <= valueLimit_;
    }
    // Charges n bytes held outside the value places.
    bool Bytes(uint64_t n) {
        bytes_ += n;
        return bytes_ <= byteLimit_;
    }
    // Charges a string of that many bytes (nothing for short ones).
    bool String(size_t length) { return length <= ShortString || Bytes(length + 1); }
    // Charges one container object (a table or list without its places).
    bool Container() { return Bytes(ContainerBytes); }

    // The most places a container may reserve now without passing the limit.
    uint64_t ValuesLeft() const { return values_ >= valueLimit_ ? 0 : valueLimit_ - values_; }

    uint64_t valueLimit() const { return valueLimit_; }
    uint64_t byteLimit() const { return byteLimit_; }
    // Why the budget ran out, for the decoder's error.
    std::string Reason() const;

private:
    static constexpr uint64_t ContainerBytes = 128;

    uint64_t valueLimit_;
    uint64_t byteLimit_;
    uint64_t values_ = 0;
    uint64_t bytes_ = 0;
    uint64_t inputSize_;
};
