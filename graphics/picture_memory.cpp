// picture_memory.cpp - picture rows in hand-aligned heap blocks or blocks of
// their own pages, freed large blocks kept for reuse, and returning free
// memory to the system.
#include "graphics/picture_memory.h"

#include <malloc.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Freed large blocks, oldest first.
RowsBlock Kept[KeptBlocksMax];
size_t KeptCount, KeptBytes;

size_t PageBytes() {
    static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return page;
}

// Pages outside the block's `bytes` are not the picture's: under the address
// checker, reads and writes there are reported, as they are past a heap
// block (the checker does not know these pages otherwise).
void MarkUsable(void* base, size_t bytes, size_t mapped) {
    ASAN_UNPOISON_MEMORY_REGION(base, bytes);
    ASAN_POISON_MEMORY_REGION((uint8_t*)base + bytes, mapped - bytes);
}

void Unmap(const RowsBlock& b) {
    ASAN_UNPOISON_MEMORY_REGION(b.base, b.mapped);
    munmap(b.base, b.mapped);
}

// Takes kept block i out of the table.
RowsBlock TakeKept(size_t i) {
    RowsBlock b = Kept[i];
    KeptBytes -= b.mapped;
    memmove(Kept + i, Kept + i + 1, (KeptCount - i - 1) * sizeof *Kept);
    KeptCount--;
    return b;
}

// The smallest kept block that holds `mapped` bytes and wastes at most a
// quarter more, or KeptCount.
size_t FindKept(size_t mapped) {
    size_t best = KeptCount;
    for (size_t i = 0; i < KeptCount; i++) {
        size_t m = Kept[i].mapped;
        if (m >= mapped && m - mapped <= mapped / 4 && (best == KeptCount || m < Kept[best].mapped)) best = i;
    }
    return best;
}

uint8_t* AllocLarge(size_t bytes, RowsBlock* block, size_t written) {
    size_t page = PageBytes();
    size_t mapped = (bytes + page - 1) / page * page;
    size_t i = FindKept(mapped);
    if (i < KeptCount) {
        *block = TakeKept(i);
        MarkUsable(block->base, bytes, block->mapped);
        memset((uint8_t*)block->base + written, 0, bytes - written);  // it holds an old picture
        return (uint8_t*)block->base;
    }
    // Fresh pages read as zero and take memory only when written.
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    block->base = p;
    block->mapped = mapped;
    MarkUsable(p, bytes, mapped);
    return (uint8_t*)p;
}

void FreeLarge(const RowsBlock& b) {
    if (b.mapped > KeptBytesMax) {
        Unmap(b);
        return;
    }
    while (KeptCount > 0 && (KeptCount == KeptBlocksMax || KeptBytes + b.mapped > KeptBytesMax)) Unmap(TakeKept(0));
    ASAN_POISON_MEMORY_REGION(b.base, b.mapped);
    Kept[KeptCount++] = b;
    KeptBytes += b.mapped;
}

}  // namespace

uint8_t* AllocRows(size_t bytes, RowsBlock* block, size_t written) {
    *block = RowsBlock();
    if (written > bytes) written = bytes;
    if (bytes >= LargeRowsBytes) return AllocLarge(bytes, block, written);
    // 63 bytes more than asked hold any 64-byte aligned start.
    void* raw = malloc(bytes + 63);
    if (!raw) return nullptr;
    block->base = raw;
    uint8_t* rows = (uint8_t*)(((uintptr_t)raw + 63) & ~(uintptr_t)63);
    memset(rows + written, 0, bytes - written);
    ASAN_POISON_MEMORY_REGION(raw, (size_t)(rows - (uint8_t*)raw));
    ASAN_POISON_MEMORY_REGION(rows + bytes, (size_t)((uint8_t*)raw + bytes + 63 - (rows + bytes)));
    return rows;
}

void FreeRows(RowsBlock* block) {
    if (block->mapped) FreeLarge(*block);
    else free(block->base);
    *block = RowsBlock();
}

size_t KeptRowsBytes() { return KeptBytes; }

void ReturnFreeMemory() {
    while (KeptCount > 0) Unmap(TakeKept(KeptCount - 1));
    malloc_trim(0);
}

ReturnPacing Pacing;

bool ReturnFreeMemoryPaced(bool freed, uint32_t now) {
    Pacing.pending |= freed;
    if (!Pacing.pending || (Pacing.returned && now - Pacing.lastTick < (uint32_t)ReturnIntervalMs))
        return false;
    ReturnFreeMemory();
    Pacing = ReturnPacing{false, true, now};
    return true;
}

bool ReturnFreeMemoryPaced(bool freed) {
    if (!freed && !Pacing.pending) return false;  // spares the clock
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return ReturnFreeMemoryPaced(freed, (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
