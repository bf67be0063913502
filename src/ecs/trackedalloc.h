#pragma once
// Tracked allocation: every game object is created in a block obtained from
// TrackedAlloc, which remembers the source file and line that asked for it.
// The global operator new/delete are replaced (trackedalloc.cpp) so that every
// block, tracked or not, is released through one path that also forgets the
// block's allocation site.

#include <cstddef>
#include <new>
#include <utility>

// Source place a tracked block was allocated from.
struct AllocationSite {
    const char* file;
    int line;
};

// Returns `size` uninitialised bytes from the C heap, registered under
// {file, line}, or null when the heap is exhausted.
void* TrackedAlloc(std::size_t size, const char* file, int line);

// Releases a block obtained from TrackedAlloc that holds no object (text
// buffers); objects are released with `delete`. Null does nothing.
void TrackedFree(void* block);

// Copies a C string into a tracked buffer (length + 1 bytes). Null gives null.
char* TrackedCopyText(const char* text, const char* file, int line);

// Replaces the owned text buffer `owned` with a tracked copy of newText
// (null leaves null). The copy is made before the old buffer is released, so
// newText may be `owned` itself.
void TrackedReplaceText(char*& owned, const char* newText, const char* file, int line);

// Test seam: while set, a tracked allocation for which `fails(size, file)`
// is true returns null, as an exhausted heap would. Null clears it.
using TrackedAllocFailure = bool (*)(std::size_t size, const char* file);
void TrackedAllocFailWhen(TrackedAllocFailure fails);

// Registry queries, for diagnostics and tests.
bool TrackedSiteOf(const void* block, AllocationSite* site);
std::size_t TrackedBlockCount();

// Constructs a T in a block from TrackedAlloc; null block gives null.
template <typename T, typename... Args>
T* ConstructTracked(void* block, Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "malloc alignment is not enough for this type");
    return block ? ::new (block) T(std::forward<Args>(args)...) : nullptr;
}

// TRACKED_NEW(Type, constructor arguments...): the one way game objects are
// created. Released with plain `delete`.
#define TRACKED_NEW(Type, ...) ConstructTracked<Type>(TrackedAlloc(sizeof(Type), __FILE__, __LINE__), ##__VA_ARGS__)

#define TRACKED_TEXT(text) TrackedCopyText((text), __FILE__, __LINE__)
