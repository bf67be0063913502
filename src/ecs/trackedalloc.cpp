#include "ecs/trackedalloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace {

// The registry's own nodes come straight from malloc so that keeping the
// registry never goes through (and never recurses into) operator new/delete.
template <typename T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() noexcept = default;
    template <typename U>
    MallocAllocator(const MallocAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <typename U>
    bool operator==(const MallocAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const MallocAllocator<U>&) const noexcept {
        return false;
    }
};

using Registry = std::map<const void*, AllocationSite, std::less<const void*>,
                          MallocAllocator<std::pair<const void* const, AllocationSite>>>;

// The registry lives in static storage and is built on first use, so tracked
// allocations work before static construction; once it has been discarded at
// exit, allocations are simply no longer recorded. All of this is constant-
// initialised. The lock is there because other threads in the process (audio
// and GL driver threads) allocate and release memory through the same
// operators.
alignas(Registry) unsigned char gRegistryStorage[sizeof(Registry)];
Registry* gRegistry = nullptr;
bool gRegistryDiscarded = false;
std::mutex gRegistryLock;

Registry* RegistryForWriting() {
    if (!gRegistry && !gRegistryDiscarded) gRegistry = ::new (gRegistryStorage) Registry();
    return gRegistry;
}

struct RegistryDiscarder {
    ~RegistryDiscarder() {
        std::lock_guard<std::mutex> guard(gRegistryLock);
        if (gRegistry) gRegistry->~Registry();
        gRegistry = nullptr;
        gRegistryDiscarded = true;
    }
} gRegistryDiscarder;

void Forget(void* block) {
    std::lock_guard<std::mutex> guard(gRegistryLock);
    if (gRegistry && !gRegistry->empty()) gRegistry->erase(block);
}

// The one release path of every block in the program. The record goes before
// the memory does, so another thread cannot be handed the address (and record
// it) in between.
void Release(void* block) noexcept {
    if (!block) return;
    Forget(block);
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, align, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

namespace {
std::atomic<TrackedAllocFailure> gFailure{nullptr};
}  // namespace

void TrackedAllocFailWhen(TrackedAllocFailure fails) { gFailure = fails; }

void* TrackedAlloc(std::size_t size, const char* file, int line) {
    if (TrackedAllocFailure fails = gFailure.load(); fails && fails(size, file ? file : "")) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    std::lock_guard<std::mutex> guard(gRegistryLock);
    if (Registry* registry = RegistryForWriting()) {
        try {
            registry->emplace(block, AllocationSite{file, line});  // keeps an existing record
        } catch (const std::bad_alloc&) {
            // The block is still good; it just goes unrecorded.
        }
    }
    return block;
}

void TrackedFree(void* block) { ::operator delete(block); }

char* TrackedCopyText(const char* text, const char* file, int line) {
    if (!text) return nullptr;
    std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(TrackedAlloc(length + 1, file, line));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void TrackedReplaceText(char*& owned, const char* newText, const char* file, int line) {
    char* copy = TrackedCopyText(newText, file, line);
    TrackedFree(owned);
    owned = copy;
}

bool TrackedSiteOf(const void* block, AllocationSite* site) {
    std::lock_guard<std::mutex> guard(gRegistryLock);
    if (!gRegistry) return false;
    auto it = gRegistry->find(block);
    if (it == gRegistry->end()) return false;
    if (site) *site = it->second;
    return true;
}

std::size_t TrackedBlockCount() {
    std::lock_guard<std::mutex> guard(gRegistryLock);
    return gRegistry ? gRegistry->size() : 0;
}

// ---- the program's global allocation operators -----------------------------
// Every form takes its memory from malloc and every release form goes to
// Release(), so blocks from TrackedAlloc and from `new` are interchangeable
// for `delete`, and address sanitizer builds see matching malloc/free pairs.

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAlignedOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
