#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data/Value.h"

// What every codec call hands back: the result (a tree, bytes or text), or the reason the call
// refused its input and, for decoders, the byte position where it noticed. A refused call never
// yields a partial result.
template <class T>
struct CodecResult {
    // No position: the failure is not tied to a place in the input (encoders, size limits).
    static constexpr size_t NoPosition = static_cast<size_t>(-1);

    T value{};
    bool ok = true;
    size_t position = NoPosition;
    std::string reason;

    explicit operator bool() const { return ok; }
    // "<reason> at byte <position>" (or the reason alone without a position); "" on success.
    std::string Message() const {
        if (ok) {
            return std::string();
        }
        return position == NoPosition ? reason : reason + " at byte " + std::to_string(position);
    }
    // The result, or fallback when the call failed.
    T ValueOr(T fallback) const& { return ok ? value : std::move(fallback); }

    static CodecResult Success(T v) {
        CodecResult r;
        r.value = std::move(v);
        return r;
    }
    static CodecResult Failure(size_t at, std::string why) {
        CodecResult r;
        r.ok = false;
        r.position = at;
        r.reason = std::move(why);
        return r;
    }
    static CodecResult Failure(std::string why) { return Failure(NoPosition, std::move(why)); }
};

// Decoders of outside bytes (BOR, CBOR, plist, BinMsg, JSON text): the tree.
using DecodeResult = CodecResult<Value>;
// Encoders, and both directions of LZF: the bytes.
using EncodeResult = CodecResult<std::vector<uint8_t>>;
// The JSON writer: the text.
using TextResult = CodecResult<std::string>;
