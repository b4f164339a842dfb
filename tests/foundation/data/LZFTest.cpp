#include "foundation/data/LZF.h"

#include <gtest/gtest.h>

#include <lzf.h>

#include <random>

#include "foundation/data/BOR.h"
#include "tests/foundation/data/RandomTree.h"

namespace {

// What liblzf's own compressor writes, sized as the book tools do.
std::vector<uint8_t> LibCompress(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(in.size() * 2 + 64);
    out.resize(lzf_compress(in.data(), static_cast<unsigned>(in.size()), out.data(), static_cast<unsigned>(out.size())));
    return out;
}

std::vector<uint8_t> Sample(const char* kind, size_t size) {
    std::mt19937 rng(static_cast<unsigned>(size));
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) {
        if (std::string(kind) == "zeros") v[i] = 0;
        else if (std::string(kind) == "random") v[i] = static_cast<uint8_t>(rng());
        else v[i] = static_cast<uint8_t>("picture book "[i % 13]);
    }
    return v;
}

TEST(LZF, RoundTripsWithLiblzfsOwnCompressor) {
    const struct {
        const char* kind;
        size_t size;
    } cases[] = {{"text", 1}, {"text", 100}, {"random", 5000}, {"zeros", 1 << 18}, {"text", 300000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size));
        const auto original = Sample(c.kind, c.size);
        for (const auto& packed : {LibCompress(original), LZF::Compress(original)}) {
            ASSERT_FALSE(packed.empty());
            std::vector<uint8_t> out;
            std::string error;
            ASSERT_TRUE(LZF::Decompress(packed, out, error)) << error;
            EXPECT_EQ(out, original);
        }
        // Our compressed form is plain LZF: liblzf reads it back.
        const auto ours = LZF::Compress(original);
        std::vector<uint8_t> back(c.size);
        EXPECT_EQ(lzf_decompress(ours.data(), static_cast<unsigned>(ours.size()), back.data(),
                                 static_cast<unsigned>(back.size())),
                  c.size);
        EXPECT_EQ(back, original);
    }
}

TEST(LZF, BookRecordSurvivesCompressionAndEveryCutIsRefused) {
    std::mt19937 rng(5);
    const Value tree = RandomTree(rng, RandomTreeOptions{});
    const auto record = BOR::Encode(tree);
    const auto packed = LibCompress(record);
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(LZF::Decompress(packed, out, error)) << error;
    const DecodeResult r = BOR::Decode(out);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r.value, tree);

    for (size_t n = 1; n < packed.size(); ++n) {
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
        if (LZF::Decompress(cut, out, error)) {
            // Cut between tokens: a prefix of the record, which the record decoder refuses.
            ASSERT_LT(out.size(), record.size());
            ASSERT_TRUE(std::equal(out.begin(), out.end(), record.begin())) << n;
            EXPECT_FALSE(BOR::Decode(out)) << n;
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(LZF, RefusesCorruptStreams) {
    std::string error;
    std::vector<uint8_t> out;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"back reference before the start", {0x00, 'a', 0x20, 0x10}},
        {"literal run longer than the input", {0x05, 'a', 'b'}},
        {"back reference cut short", {0x00, 'a', 0xE0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LZF::Decompress(c.bytes, out, error)) << c.name;
        EXPECT_EQ(error, "corrupt or truncated LZF data") << c.name;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(LZF::Decompress({}, out, error));
    EXPECT_TRUE(out.empty());
}

TEST(LZF, OutputIsBoundedEvenForStreamsThatExpandHugely) {
    // Zeros compress about 88 to 1; a stream that would expand past the cap is refused, not
    // allocated.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const auto packed = LZF::Compress(zeros);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(LZF::Decompress(packed, out, error, zeros.size() - 1));
    EXPECT_NE(error.find("larger than"), std::string::npos);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(LZF::Decompress(packed, out, error, zeros.size()));
    EXPECT_EQ(out, zeros);
}

}  // namespace
