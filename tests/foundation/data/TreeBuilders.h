#pragma once

// Small builders the codec tests share: trees written inline, and bytes as lower-case hex.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data/Value.h"

inline Value ListOf(std::vector<Value> items) { return Value(std::make_shared<ArrayList>(std::move(items))); }

inline Value TableOf(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(std::make_shared<Hashtable>(entries));
}

inline std::string ToLowerHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[3];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}
