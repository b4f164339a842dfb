#include "foundation/data/BORIntegerArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/data/BOR.h"

namespace {

// Integer-array element streams built by hand, with the value each element must read as. Unlike
// the codec's writer they may use any argument form and any major kind.
struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;  // where each element begins
    std::vector<int32_t> values;

    // An element with argument code `a` (0..31); `arg` is the argument (below 28 when a < 28).
    void Add(uint8_t major, uint8_t a, uint64_t arg) {
        starts.push_back(bytes.size());
        bytes.push_back(static_cast<uint8_t>(major | a));
        const size_t width = a < 28 ? 0 : size_t{1} << (a - 28);
        for (size_t k = 0; k < width; ++k) bytes.push_back(static_cast<uint8_t>(arg >> (8 * k)));
        const uint64_t written = width >= 8 ? arg : arg & ((uint64_t{1} << (8 * width)) - 1);
        const uint32_t low = a < 28 ? a : static_cast<uint32_t>(written);  // only the low 32 bits count
        values.push_back(static_cast<int32_t>(major == 0x00 ? low : ~low));
    }
    // The shortest form, as the writer makes it.
    void Add(int32_t v) {
        const uint8_t major = v >= 0 ? 0x00 : 0x20;
        const uint32_t arg = v >= 0 ? static_cast<uint32_t>(v) : ~static_cast<uint32_t>(v);
        const uint8_t a = arg < 28 ? static_cast<uint8_t>(arg) : arg < 0x100 ? 28 : arg < 0x10000 ? 29 : 30;
        Add(major, a, arg);
    }
};

using Maker = std::function<void(std::mt19937&, Stream&, int count)>;

int32_t Between(std::mt19937& rng, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(low, high)(rng));
}

struct StreamCase {
    const char* name;
    Maker make;
};

// Runs of every form and sign, broken at every position of a group of eight, and the forms the
// writer never makes (wider arguments than needed, 8-byte arguments, other major kinds).
const StreamCase kStreams[] = {
    {"mesh indices", [](std::mt19937& rng, Stream& s, int n) {
         for (int i = 0; i < n; ++i) s.Add(Between(rng, 0, 29999));
     }},
    {"three-byte indices", [](std::mt19937& rng, Stream& s, int n) {
         for (int i = 0; i < n; ++i) s.Add(Between(rng, 256, 65535));
     }},
    {"two-byte values", [](std::mt19937& rng, Stream& s, int n) {
         for (int i = 0; i < n; ++i) s.Add(Between(rng, 28, 255));
     }},
    {"one-byte values", [](std::mt19937& rng, Stream& s, int n) {
         for (int i = 0; i < n; ++i) s.Add(Between(rng, 0, 27));
     }},
    {"negative values of each form", [](std::mt19937& rng, Stream& s, int n) {
         static const int64_t lows[] = {-28, -256, -65536, INT32_MIN};
         static const int64_t highs[] = {-1, -29, -257, -65537};
         for (int i = 0; i < n; ++i) {
             const int form = (i / 50) % 4;
             s.Add(Between(rng, lows[form], highs[form]));
         }
     }},
    {"five-byte values", [](std::mt19937& rng, Stream& s, int n) {
         for (int i = 0; i < n; ++i) s.Add(Between(rng, 65536, INT32_MAX));
     }},
    {"runs of random forms and lengths", [](std::mt19937& rng, Stream& s, int n) {
         static const int64_t lows[] = {0, 28, 256, 65536, -28, -256, -65536, INT32_MIN};
         static const int64_t highs[] = {27, 255, 65535, INT32_MAX, -1, -29, -257, -65537};
         while (static_cast<int>(s.values.size()) < n) {
             const int form = Between(rng, 0, 7);
             const int run = Between(rng, 1, 20);
             for (int k = 0; k < run && static_cast<int>(s.values.size()) < n; ++k) {
                 s.Add(Between(rng, lows[form], highs[form]));
             }
         }
     }},
    {"unchosen forms and major kinds", [](std::mt19937& rng, Stream& s, int n) {
         static const uint8_t majors[] = {0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0};
         while (static_cast<int>(s.values.size()) < n) {
             const uint8_t major = majors[Between(rng, 0, 7)];
             const uint8_t a = static_cast<uint8_t>(Between(rng, 0, 31));
             const uint64_t arg = a < 28 ? a : static_cast<uint64_t>(rng()) << 32 | rng();
             // Runs of one header byte are what the bulk reader guesses at; make some.
             const int run = Between(rng, 1, 12);
             for (int k = 0; k < run && static_cast<int>(s.values.size()) < n; ++k) {
                 s.Add(major, a, a < 28 ? a : arg >> k);
             }
         }
     }},
};

// Each way of reading runs must read what the stream holds, stop at an element boundary, and
// go on until the count is read or fewer than Reach bytes are left.
TEST(BORIntegerArray, BulkReadersReadEveryFormAndStopAtTheirReach) {
    struct Reader {
        const char* name;
        uint32_t (*decode)(const uint8_t*&, const uint8_t*, int32_t*, uint32_t);
    };
    const Reader readers[] = {{"chosen", &BORIntegerArray::DecodeBulk},
                              {"portable", &BORIntegerArray::DecodeBulkPortable}};
    std::mt19937 rng(5);
    for (const StreamCase& c : kStreams) {
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 64, 100, 1000, 5000}) {
            Stream s;
            c.make(rng, s, n);
            // Asked for all of the elements or half of them, with the input ending right after
            // the stream or going on.
            for (int askedFor : {n, n / 2}) {
                for (size_t after : {size_t{0}, size_t{3}, size_t{64}}) {
                    std::vector<uint8_t> input = s.bytes;
                    input.resize(input.size() + after, 0xAB);
                    for (const Reader& reader : readers) {
                        SCOPED_TRACE(std::string(c.name) + ", " + reader.name + ", " + std::to_string(n) +
                                     " elements, asked for " + std::to_string(askedFor) + ", " +
                                     std::to_string(after) + " bytes after");
                        std::vector<int32_t> out(static_cast<size_t>(askedFor) + 8, 0x5A5A5A5A);
                        const uint8_t* p = input.data();
                        const uint8_t* end = input.data() + input.size();
                        const uint32_t read = reader.decode(p, end, out.data(), static_cast<uint32_t>(askedFor));
                        ASSERT_LE(read, static_cast<uint32_t>(askedFor));
                        const size_t stop = read < s.starts.size() ? s.starts[read] : s.bytes.size();
                        ASSERT_EQ(static_cast<size_t>(p - input.data()), stop) << "read " << read;
                        EXPECT_TRUE(read == static_cast<uint32_t>(askedFor) ||
                                    static_cast<size_t>(end - p) < BORIntegerArray::Reach)
                            << "stopped early after " << read;
                        for (uint32_t i = 0; i < read; ++i) {
                            ASSERT_EQ(out[i], s.values[i]) << "element " << i;
                        }
                    }
                }
            }
        }
    }
}

// The whole codec, bulk and checked tail together, reads back every stream.
TEST(BORIntegerArray, DecodedArraysMatchTheirStreams) {
    std::mt19937 rng(11);
    for (const StreamCase& c : kStreams) {
        for (int n : {1, 9, 33, 1000, 20000}) {
            Stream s;
            c.make(rng, s, n);
            std::vector<uint8_t> doc{0x00, 0xEA};
            const uint32_t count = static_cast<uint32_t>(n);
            if (count < 0x80) {
                doc.push_back(static_cast<uint8_t>(count));
            } else if (count <= 0x3FFF) {
                doc.push_back(static_cast<uint8_t>(0x80 | (count >> 8)));
                doc.push_back(static_cast<uint8_t>(count));
            } else {
                doc.push_back(static_cast<uint8_t>(0xC0 | (count >> 16)));
                doc.push_back(static_cast<uint8_t>(count >> 8));
                doc.push_back(static_cast<uint8_t>(count));
            }
            doc.insert(doc.end(), s.bytes.begin(), s.bytes.end());
            const DecodeResult r = BOR::Decode(doc);
            ASSERT_TRUE(r) << c.name << " " << n << ": " << r.Message();
            ASSERT_TRUE(r.value.AsInts()) << c.name << " " << n;
            EXPECT_EQ(*r.value.AsInts(), s.values) << c.name << " " << n;
            // Cut anywhere inside the elements, the array is refused.
            for (size_t cut : {doc.size() - 1, doc.size() - 2, doc.size() / 2}) {
                const std::vector<uint8_t> part(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(cut));
                EXPECT_FALSE(BOR::Decode(part)) << c.name << " " << n << " cut at " << cut;
            }
        }
    }
}

}  // namespace
