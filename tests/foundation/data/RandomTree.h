/*
 * Generates random Value trees whose kinds, depth and size are limited by a set of options, so
 * that a codec test can leave out what its format does not carry. RandomTree makes a maker for one
 * tree and asks it for a root table; tables and lists then fill themselves through Any, which
 * calls them back one level deeper until the depth limit leaves leaves alone. The draws come from
 * the caller's engine, so a fixed seed repeats the sequence and successive calls continue it.
 * Strings come partly from a small pool so that repeats occur within a tree.
 */
#pragma once

// Random data trees for round-trip tests of the codecs.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "tests/foundation/data/ValuePrinter.h"

struct RandomTreeOptions {
    // From this depth on Any picks no tables or lists. The root is at depth 0, so with 4 the
    // containers nest at most four deep, counting the root.
    int maxDepth = 4;
    // Upper end of the item count, itself included. A table can end up smaller than its draw,
    // because a repeated key replaces an entry.
    int maxItems = 7;
    bool ints = true;
    bool longs = false;
    bool floats = true;
    bool doubles = true;
    bool specialFloats = true;  // NaN, infinities, -0
    bool nulls = true;
    bool dates = true;
    bool engineKinds = true;  // vectors, colours
    bool typedArrays = true;  // all eight kinds
    bool byteArrays = true;   // only bytes among the typed arrays (when typedArrays is off)
    bool nonStringKeys = true;
    bool nonAscii = true;
};

class RandomTreeMaker {
public:
    // The engine is held by reference and must outlive the maker. Filling the pool already draws
    // from it and reads the nonAscii option, so both members have to be set before this body runs.
    RandomTreeMaker(std::mt19937& rng, const RandomTreeOptions& options) : rng_(rng), o_(options) {
        for (int i = 0; i < 20; ++i) {
            pool_.push_back(FreshString());
        }
    }

    Value Table(int depth) {
        auto t = std::make_shared<Hashtable>();
        const int n = Int(0, o_.maxItems);
        for (int i = 0; i < n; ++i) {
            // With nonStringKeys on, about one key in ten is an integer. Pool strings make
            // repeated keys likely, which exercises replacement in Set.
            Value key = (o_.nonStringKeys && Int(0, 9) == 0) ? Value(Int(-50, 50)) : Value(String());
            t->Set(std::move(key), Any(depth + 1));
        }
        return Value(t);
    }

    Value List(int depth) {
        auto l = std::make_shared<ArrayList>();
        const int n = Int(0, o_.maxItems);
        for (int i = 0; i < n; ++i) {
            l->Add(Any(depth + 1));
        }
        return Value(l);
    }

    Value Any(int depth) {
        // A kind that is switched off breaks out of the switch, not the loop, and a new pick is
        // drawn. The loop ends because booleans and strings have no switch of their own.
        for (;;) {
            // Picks 16 to 19 are the containers, two for tables and two for lists; capping the
            // range at 15 is what ends the recursion.
            const int pick = Int(0, depth >= o_.maxDepth ? 15 : 19);
            switch (pick) {
                case 0: if (o_.nulls) return Value(); break;
                case 1: return Value(Int(0, 1) == 1);
                case 2: if (o_.ints) return Value(Int32()); break;
                case 3: if (o_.longs) return Value(Int64()); break;
                case 4: if (o_.floats) return Value(Float()); break;
                case 5: if (o_.doubles) return Value(Double()); break;
                case 6:
                case 7: return Value(String());
                // Whole seconds from the start of 1980 to 2033, so a format that stores no
                // fractions loses nothing. Both bounds fit in an int.
                case 8: if (o_.dates) return Value(DateTime::FromUnixSeconds(Int(315532800, 2000000000))); break;
                case 9: if (o_.engineKinds) return Value(DataVector2{Float(), Float()}); break;
                case 10: if (o_.engineKinds) return Value(DataVector3{Float(), Float(), Float()}); break;
                case 11: if (o_.engineKinds) return Value(DataVector4{Float(), Float(), Float(), Float()}); break;
                case 12: if (o_.engineKinds) return Value(Color()); break;
                case 13: if (o_.typedArrays) return TypedArray(); break;
                // Byte arrays disappear only when typedArrays and byteArrays are both off.
                case 14: if (o_.typedArrays || o_.byteArrays) return Bytes(); break;
                case 15: if (o_.ints) return Value(Int(-30, 30)); break;
                case 16:
                case 17: return Table(depth);
                default: return List(depth);
            }
        }
    }

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    // Mixes small values, values around the 16-bit limits, the two extremes and raw 32-bit
    // patterns, so that encodings of different widths all get used.
    int32_t Int32() {
        switch (Int(0, 3)) {
            case 0: return Int(-30, 30);
            case 1: return Int(-70000, 70000);
            case 2: return Int(0, 1) ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
            default: return static_cast<int32_t>(rng_());
        }
    }
    int64_t Int64() {
        // One draw fills the high 32 bits and another the low 32, so most results lie outside the
        // int32 range.
        const int64_t v = (static_cast<int64_t>(rng_()) << 32) | rng_();
        return Int(0, 1) ? v : -v;
    }
    float Float() {
        if (o_.specialFloats && Int(0, 12) == 0) {
            const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), -0.0f};
            return specials[Int(0, 3)];
        }
        // Eighths are exact in binary: a draw of 5 gives 0.625, and the range is -125 to 125.
        if (Int(0, 2) == 0) return static_cast<float>(Int(-1000, 1000)) / 8.0f;
        float f;
        // Raw bit patterns reach very small and very large magnitudes. Patterns that are NaN or
        // infinite are drawn again, so those come solely from the specials above, under the
        // control of the option.
        do {
            const uint32_t bits = rng_();
            std::memcpy(&f, &bits, 4);
        } while (!std::isfinite(f));
        return f;
    }
    double Double() {
        if (o_.specialFloats && Int(0, 12) == 0) {
            const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), -0.0};
            return specials[Int(0, 3)];
        }
        // Sixty-fourths are exact as well; the rest follows the same scheme as Float, with 64
        // random bits.
        if (Int(0, 2) == 0) return Int(-100000, 100000) / 64.0;
        double d;
        do {
            const uint64_t bits = (static_cast<uint64_t>(rng_()) << 32) | rng_();
            std::memcpy(&d, &bits, 8);
        } while (!std::isfinite(d));
        return d;
    }
    DataColor32 Color() {
        return DataColor32{static_cast<uint8_t>(Int(0, 255)), static_cast<uint8_t>(Int(0, 255)),
                           static_cast<uint8_t>(Int(0, 255)), static_cast<uint8_t>(Int(0, 255))};
    }
    std::string FreshString() {
        static const char* pieces[] = {"a", "b", "Z", "0", "_", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\x7f",
                                       "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "{", "'"};
        // Counts pieces, not bytes: one string in four has 60 to 70, the others 0 to 12, and a
        // piece takes one to four bytes in UTF-8.
        const int n = Int(0, 3) == 0 ? Int(60, 70) : Int(0, 12);
        std::string s;
        for (int i = 0; i < n; ++i) {
            // The bound is the last index of pieces, and 13 to 16 below are its multi-byte
            // entries; a change to the list has to adjust both.
            int p = Int(0, 18);
            if (!o_.nonAscii && p >= 13 && p <= 16) p = 0;
            s += pieces[p];
        }
        return s;
    }
    // Two strings in three come from the pool of 20, so codecs that share or index repeated
    // strings meet real repeats.
    std::string String() { return Int(0, 2) == 0 ? FreshString() : pool_[Int(0, static_cast<int>(pool_.size()) - 1)]; }
    Value Bytes() {
        auto v = std::make_shared<ByteArray>(Int(0, 40));
        for (auto& b : *v) b = static_cast<uint8_t>(Int(0, 255));
        return Value(v);
    }
    Value TypedArray() {
        // Half of the arrays are short, possibly empty; the others have 120 to 300 elements, which
        // takes their counts across 127 and 255.
        const int n = Int(0, 1) ? Int(0, 20) : Int(120, 300);
        switch (Int(0, 6)) {
            case 0: {
                auto v = std::make_shared<BoolArray>(n);
                for (int i = 0; i < n; ++i) (*v)[i] = Int(0, 1) == 1;
                return Value(v);
            }
            case 1: {
                auto v = std::make_shared<IntArray>(n);
                for (auto& x : *v) x = Int32();
                return Value(v);
            }
            case 2: {
                auto v = std::make_shared<FloatArray>(n);
                for (auto& x : *v) x = Float();
                return Value(v);
            }
            case 3: {
                auto v = std::make_shared<Vector2Array>(n);
                for (auto& x : *v) x = {Float(), Float()};
                return Value(v);
            }
            case 4: {
                auto v = std::make_shared<Vector3Array>(n);
                for (auto& x : *v) x = {Float(), Float(), Float()};
                return Value(v);
            }
            case 5: {
                auto v = std::make_shared<Vector4Array>(n);
                for (auto& x : *v) x = {Float(), Float(), Float(), Float()};
                return Value(v);
            }
            // Pick 6, colours. Byte arrays are missing from this switch because Any makes them
            // through Bytes.
            default: {
                auto v = std::make_shared<Color32Array>(n);
                for (auto& x : *v) x = Color();
                return Value(v);
            }
        }
    }

    std::mt19937& rng_;
    RandomTreeOptions o_;
    std::vector<std::string> pool_;
};

// A random tree whose root is a table.
inline Value RandomTree(std::mt19937& rng, const RandomTreeOptions& options) {
    // A new maker for each call means a new string pool for each tree. The root is a table even
    // when it comes out empty.
    RandomTreeMaker maker(rng, options);
    return maker.Table(0);
}
