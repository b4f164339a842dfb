/*
 * Hands out small memory slots from 32 KB blocks, one set of slots per size class. Allocate takes
 * the latest freed slot of the class first, then the next untouched one, then a new block. Free
 * puts the slot at the head of its class's list, with the link stored in the slot itself. One
 * mutex guards all of this.
 */
#include "engine/core/BehaviourPool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_ASAN 1
#endif
#endif

#ifdef PB_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

#ifdef PB_ASAN
void Poison(void* p, size_t size) { ASAN_POISON_MEMORY_REGION(p, size); }
void Unpoison(void* p, size_t size) { ASAN_UNPOISON_MEMORY_REGION(p, size); }
constexpr bool kUnderAsan = true;
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
constexpr bool kUnderAsan = false;
#endif

constexpr size_t kBlockBytes = 32 * 1024;
// Class i holds slots of (i + 1) * 16 bytes, which makes 32 classes up to 512.
constexpr size_t kClassCount = BehaviourPool::kMaxSize / BehaviourPool::kGranule;

// A free slot holds the next free slot of its class.
struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* fresh = nullptr;  // never handed out yet, up to freshEnd, in the newest block
    char* freshEnd = nullptr;
};

struct Pool {
    std::mutex mutex;
    SizeClass classes[kClassCount];
    std::vector<void*> blocks;
};

Pool& ThePool() {
    // Never destroyed: behaviours owned by statics may be freed while the process exits.
    static Pool* pool = new Pool();
    return *pool;
}

}  // namespace

void* BehaviourPool::Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kMaxSize) return ::operator new(size);
    // Rounds up to the granule: 100 bytes take a 112-byte slot, class index 6.
    const size_t slot = (size + kGranule - 1) / kGranule * kGranule;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    SizeClass& c = pool.classes[slot / kGranule - 1];
    if (FreeSlot* s = c.free) {
        // The link lies inside the poisoned slot, so it must be unpoisoned before next is read.
        Unpoison(s, slot);
        c.free = s->next;
        return s;
    }
    // Both pointers start out null, so the first request of a class also lands here.
    if (c.fresh == c.freshEnd) {
        pool.blocks.reserve(pool.blocks.size() + 1);  // so the push below cannot lose the block
        char* block = static_cast<char*>(::operator new(kBlockBytes));
        pool.blocks.push_back(block);
        c.fresh = block;
        // A tail too short for a slot stays unused: 48-byte slots give 682 per block and leave 32
        // bytes.
        c.freshEnd = block + kBlockBytes / slot * slot;
        Poison(block, kBlockBytes);
    }
    void* p = c.fresh;
    c.fresh += slot;
    Unpoison(p, slot);
    return p;
}

void BehaviourPool::Free(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kMaxSize) {
        ::operator delete(p);
        return;
    }
    // The class is worked out from size alone, so a size from another class would put the slot on
    // the wrong list.
    const size_t slot = (size + kGranule - 1) / kGranule * kGranule;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    SizeClass& c = pool.classes[slot / kGranule - 1];
    FreeSlot* s = static_cast<FreeSlot*>(p);
    s->next = c.free;
    c.free = s;
    // Poisoned last, after the link has been written into it.
    Poison(p, slot);
}

bool BehaviourPool::usedByBehaviours() { return !kUnderAsan; }

}  // namespace engine
