/*
 * Checks LZF packing and unpacking against liblzf in both directions, then against cut, corrupt
 * and hugely expanding input. Decompress reports through an EncodeResult, whose value must be
 * empty after a refusal. LZF carries no length or checksum, so a cut between tokens still unpacks,
 * and the record test relies on BOR::Decode to refuse the shortened record.
 */
#include "foundation/data/LZF.h"

#include <gtest/gtest.h>

#include <lzf.h>

#include <random>

#include "foundation/data/BOR.h"
#include "tests/foundation/data/RandomTree.h"

namespace {

// What liblzf's own compressor writes, sized as the book tools do.
std::vector<uint8_t> LibCompress(const std::vector<uint8_t>& in) {
    // The room is generous because data that does not compress grows slightly. If it still did not
    // fit, lzf_compress would return 0 and the vector would end up empty, which the round trip
    // asserts against.
    std::vector<uint8_t> out(in.size() * 2 + 64);
    out.resize(lzf_compress(in.data(), static_cast<unsigned>(in.size()), out.data(), static_cast<unsigned>(out.size())));
    return out;
}

// The seed is the size, so a kind and size give the same bytes each time. Any kind other than
// "zeros" and "random" gives the repeated 13-character phrase.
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
        // Decompress must restore the same bytes from either compressor, although their packed
        // forms need not be equal.
        for (const auto& packed : {LibCompress(original), LZF::Compress(original).value}) {
            ASSERT_FALSE(packed.empty());
            const EncodeResult out = LZF::Decompress(packed);
            ASSERT_TRUE(out) << out.Message();
            EXPECT_EQ(out.value, original);
        }
        // Our compressed form is plain LZF: liblzf reads it back.
        const auto ours = LZF::Compress(original).value;
        // Exactly the original size: liblzf returns 0 if the output does not fit, so a stream that
        // expands too far fails the size check.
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
    const auto record = BOR::Encode(tree).value;
    const auto packed = LibCompress(record);
    const EncodeResult out = LZF::Decompress(packed);
    ASSERT_TRUE(out) << out.Message();
    const DecodeResult r = BOR::Decode(out.value);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r.value, tree);

    // Starts at 1 because empty input is accepted, and stops before the full size, which is the
    // one length that must decode.
    for (size_t n = 1; n < packed.size(); ++n) {
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
        const EncodeResult part = LZF::Decompress(cut);
        if (part) {
            // Cut between tokens: a prefix of the record, which the record decoder refuses.
            ASSERT_LT(part.value.size(), record.size());
            // The comparison reads as many bytes of the record as the part has, so the size check
            // before it has to stop the test on failure.
            ASSERT_TRUE(std::equal(part.value.begin(), part.value.end(), record.begin())) << n;
            EXPECT_FALSE(BOR::Decode(part.value)) << n;
        } else {
            EXPECT_TRUE(part.value.empty());
        }
    }
}

// Damage is refused with one common reason, and bytes unpacked before it was met are not handed
// over.
TEST(LZF, RefusesCorruptStreams) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"back reference before the start", {0x00, 'a', 0x20, 0x10}},
        {"literal run longer than the input", {0x05, 'a', 'b'}},
        {"back reference cut short", {0x00, 'a', 0xE0}},
    };
    for (const auto& c : cases) {
        const EncodeResult out = LZF::Decompress(c.bytes);
        EXPECT_FALSE(out) << c.name;
        EXPECT_EQ(out.reason, "corrupt or truncated LZF data") << c.name;
        EXPECT_TRUE(out.value.empty());
    }
    // Empty input is not a truncated stream: it succeeds with empty output.
    const EncodeResult empty = LZF::Decompress({});
    EXPECT_TRUE(empty);
    EXPECT_TRUE(empty.value.empty());
}

TEST(LZF, OutputIsBoundedEvenForStreamsThatExpandHugely) {
    // Zeros compress about 88 to 1; a stream that would expand past the cap is refused, not
    // allocated.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const auto packed = LZF::Compress(zeros).value;
    // The second argument is the largest output allowed. One byte less than needed is refused,
    // with a reason distinct from that for corrupt data, while the exact size below still fits.
    const EncodeResult tooBig = LZF::Decompress(packed, zeros.size() - 1);
    EXPECT_FALSE(tooBig);
    EXPECT_NE(tooBig.reason.find("larger than"), std::string::npos);
    EXPECT_TRUE(tooBig.value.empty());
    const EncodeResult fits = LZF::Decompress(packed, zeros.size());
    EXPECT_TRUE(fits);
    EXPECT_EQ(fits.value, zeros);
}

}  // namespace
