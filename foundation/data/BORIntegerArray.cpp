#include "foundation/data/BORIntegerArray.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BOR_SHUFFLE_RUNS 1
#endif

// Elements are decoded eight at a time on the guess that they share the header byte of the
// first, and the guess is checked once per eight: a group reports how many of its elements, from
// the first, really have that header, and those are decoded right. A run ends at the first
// element in another form; that one is read alone, then the next run starts.

static_assert(std::endian::native == std::endian::little, "arguments are loaded as little-endian words");

namespace {

// Argument widths and masks by the low five bits of an integer header.
constexpr uint8_t kArgWidth[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8};
constexpr uint32_t kArgMask[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// A group of eight reads at most Reach bytes (eight elements of the 5-byte form); a lone element
// at most 5 (the 8-byte form only counts its low 4).
static_assert(BORIntegerArray::Reach == 8 * 5);

// Major kind 0x00 holds the value; every other major kind its complement.
inline uint32_t SignFlip(uint8_t header) { return (header & 0xE0) == 0x00 ? 0u : 0xFFFFFFFFu; }

// Eight elements that may all carry header byte h, whose argument is W (1, 2 or 4) bytes wide.
template <size_t W>
inline uint32_t SameForm8(const uint8_t* p, int32_t* dst, uint8_t h) {
    constexpr size_t stride = 1 + W;
    constexpr uint32_t mask = W == 1 ? 0xFFu : W == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t flip = SignFlip(h);
    uint32_t differs = 0;
    for (size_t k = 0; k < 8; ++k) {
        differs |= static_cast<uint32_t>(p[k * stride] != h) << k;
        uint32_t word;
        std::memcpy(&word, p + k * stride + 1, 4);
        dst[k] = static_cast<int32_t>((word & mask) ^ flip);
    }
    return differs == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(differs));
}

// Eight one-byte elements (values 0..27, or their complements) of the sign of h, checked as one
// 64-bit word: an element fits when its byte has h's major kind and low five bits below 28.
inline uint32_t Inline8(const uint8_t* p, int32_t* dst, uint8_t h) {
    constexpr uint64_t kBytes = 0x0101010101010101ull;
    uint64_t word;
    std::memcpy(&word, p, 8);
    // Adding 4 to low five bits below 28 never reaches bit 5; 28..31 always do.
    const uint64_t wide = ((word & (0x1F * kBytes)) + 4 * kBytes) & (0x20 * kBytes);
    const uint64_t misfits = ((word & (0xE0 * kBytes)) ^ ((h & 0xE0) * kBytes)) | wide;
    const uint32_t flip = SignFlip(h);
    for (size_t k = 0; k < 8; ++k) {
        dst[k] = static_cast<int32_t>(((word >> (8 * k)) & 0x1F) ^ flip);
    }
    return misfits == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(misfits)) / 8;
}

// Decodes the run of elements in the form of the one at p, eight at a time, while the count
// allows and p is at or before limit. W is the argument width (0 for arguments in the header).
// The position and count are kept in locals: stores to dst could alias the references.
template <size_t W>
inline void SameFormRun(const uint8_t*& pRef, const uint8_t* limit, int32_t* dst, uint32_t& iRef, uint32_t count) {
    const uint8_t* p = pRef;
    uint32_t i = iRef;
    const uint8_t h = *p;
    while (count - i >= 8 && p <= limit) {
        const uint32_t n = W == 0 ? Inline8(p, dst + i, h) : SameForm8<W>(p, dst + i, h);
        p += n * (1 + W);
        i += n;
        if (n != 8) {
            break;
        }
    }
    pRef = p;
    iRef = i;
}

#ifdef BOR_SHUFFLE_RUNS
// The 2- and 3-byte forms with byte shuffles: one compare finds the headers of eight elements,
// two shuffles spread their arguments into 32-bit lanes. Chosen at run time, so the library still
// runs on processors without these instructions.
template <size_t W>
__attribute__((target("ssse3"))) inline uint32_t SameForm8Shuffled(const uint8_t* p, int32_t* dst, uint8_t h) {
    static_assert(W == 1 || W == 2);
    constexpr char z = -1;  // a shuffle index with the top bit set gives a zero byte
    const __m128i header = _mm_set1_epi8(static_cast<char>(h));
    const __m128i flip = _mm_set1_epi32(static_cast<int>(SignFlip(h)));
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    uint32_t matches = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, header)));
    __m128i low;
    __m128i high;
    uint32_t headerBits;
    if constexpr (W == 1) {
        // Elements of 2 bytes: headers at the even bytes 0..14, arguments at the odd ones.
        headerBits = 0x5555;
        low = _mm_shuffle_epi8(first, _mm_setr_epi8(1, z, z, z, 3, z, z, z, 5, z, z, z, 7, z, z, z));
        high = _mm_shuffle_epi8(first, _mm_setr_epi8(9, z, z, z, 11, z, z, z, 13, z, z, z, 15, z, z, z));
    } else {
        // Elements of 3 bytes over 24 bytes: headers at bytes 0, 3, ..., 21. The second load
        // starts at byte 8; its matches overlap the first's on bytes 8..15, where they agree.
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        matches |= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(second, header))) << 8;
        headerBits = 0x249249;
        low = _mm_shuffle_epi8(first, _mm_setr_epi8(1, 2, z, z, 4, 5, z, z, 7, 8, z, z, 10, 11, z, z));
        high = _mm_shuffle_epi8(second, _mm_setr_epi8(5, 6, z, z, 8, 9, z, z, 11, 12, z, z, 14, 15, z, z));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(low, flip));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_xor_si128(high, flip));
    const uint32_t misfits = ~matches & headerBits;
    return misfits == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(misfits)) / (1 + W);
}

template <size_t W>
__attribute__((target("ssse3"))) void SameFormRunShuffled(const uint8_t*& pRef, const uint8_t* limit, int32_t* dst,
                                                          uint32_t& iRef, uint32_t count) {
    const uint8_t* p = pRef;
    uint32_t i = iRef;
    const uint8_t h = *p;
    while (count - i >= 8 && p <= limit) {
        const uint32_t n = SameForm8Shuffled<W>(p, dst + i, h);
        p += n * (1 + W);
        i += n;
        if (n != 8) {
            break;
        }
    }
    pRef = p;
    iRef = i;
}
#endif

template <bool Shuffles>
uint32_t Bulk(const uint8_t*& p, const uint8_t* end, int32_t* dst, uint32_t count) {
    if (static_cast<size_t>(end - p) < BORIntegerArray::Reach) {
        return 0;
    }
    const uint8_t* limit = end - BORIntegerArray::Reach;
    uint32_t i = 0;
    while (i < count && p <= limit) {
        const uint8_t a = *p & 0x1F;
        if (a < 28) {
            SameFormRun<0>(p, limit, dst, i, count);
        } else if (a == 28) {
#ifdef BOR_SHUFFLE_RUNS
            if constexpr (Shuffles) {
                SameFormRunShuffled<1>(p, limit, dst, i, count);
            } else
#endif
            {
                SameFormRun<1>(p, limit, dst, i, count);
            }
        } else if (a == 29) {
#ifdef BOR_SHUFFLE_RUNS
            if constexpr (Shuffles) {
                SameFormRunShuffled<2>(p, limit, dst, i, count);
            } else
#endif
            {
                SameFormRun<2>(p, limit, dst, i, count);
            }
        } else if (a == 30) {
            SameFormRun<4>(p, limit, dst, i, count);
        }
        // The element that ended the run (or one of the 8-byte form, which no run takes), read
        // without branches: where forms mix, branches on them are mispredicted.
        if (i < count && p <= limit) {
            const uint8_t h = *p++;
            const uint8_t ha = h & 0x1F;
            uint32_t word;
            std::memcpy(&word, p, 4);
            const uint32_t arg = ha < 28 ? ha : (word & kArgMask[ha]);
            p += kArgWidth[ha];
            dst[i++] = static_cast<int32_t>(arg ^ SignFlip(h));
        }
    }
    return i;
}

}  // namespace

uint32_t BORIntegerArray::DecodeBulk(const uint8_t*& p, const uint8_t* end, int32_t* dst, uint32_t count) {
    return UsesShuffles() ? Bulk<true>(p, end, dst, count) : Bulk<false>(p, end, dst, count);
}

uint32_t BORIntegerArray::DecodeBulkPortable(const uint8_t*& p, const uint8_t* end, int32_t* dst, uint32_t count) {
    return Bulk<false>(p, end, dst, count);
}

bool BORIntegerArray::UsesShuffles() {
#ifdef BOR_SHUFFLE_RUNS
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}
