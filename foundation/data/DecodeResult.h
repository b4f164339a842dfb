#pragma once

#include <cstddef>
#include <string>

#include "foundation/data/Value.h"

// What a decoder of outside bytes hands back: the tree, or the reason it refused the input and
// the byte position where it noticed. A refused input never yields a partial tree.
struct DecodeResult {
    Value value;
    bool ok = true;
    size_t position = 0;
    std::string reason;

    explicit operator bool() const { return ok; }
    // "<reason> at byte <position>", or "" when the decode succeeded.
    std::string Message() const {
        return ok ? std::string() : reason + " at byte " + std::to_string(position);
    }

    static DecodeResult Success(Value v) {
        DecodeResult r;
        r.value = std::move(v);
        return r;
    }
    static DecodeResult Failure(size_t at, std::string why) {
        DecodeResult r;
        r.ok = false;
        r.position = at;
        r.reason = std::move(why);
        return r;
    }
};
