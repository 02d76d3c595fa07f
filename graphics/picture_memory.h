// picture_memory.h - the memory that picture rows live in, and handing free
// memory back to the system.
//
// A block starts 64-byte aligned and holds the bytes asked for (the caller's
// spare bytes included); the bytes the caller does not write itself read as
// zero.  A small block is a plain heap block aligned by hand inside it, so
// the heap keeps no split-off pieces beside it.  A large block is pages of
// its own, outside the heap: freeing it leaves no hole there for other
// allocations to pin, and its pages go back to the system whole.  Freed large
// blocks stay mapped for the next pictures of about their size until free
// memory is returned, up to a bound in bytes: a scene that clears and loads
// a screenful of sprites again, frame after frame, costs neither system
// calls nor page faults.
//
// Engine thread only.  CreateDibOfDepth and FreeDib are the only callers of
// AllocRows and FreeRows.
#pragma once
#include <cstddef>
#include <cstdint>

struct RowsBlock {
    void* base = nullptr;  // what was allocated or mapped; null = none
    size_t mapped = 0;     // bytes mapped; 0 = a heap block
};

// Large blocks: at least this many bytes, in whole pages.
enum : size_t { LargeRowsBytes = 128u << 10 };
// Kept large blocks: at most this many bytes in all, in a table of this
// many (room for the bound's worth of 256 KiB blocks).
enum : size_t { KeptBytesMax = 64u << 20, KeptBlocksMax = 256 };

// `bytes` bytes, 64-byte aligned; null when memory is short.  The caller
// writes the first `written` bytes itself; the others read as zero.  They
// are cleared only where the block held something before (a heap block, a
// kept one): fresh pages come zeroed from the system, so rows that nobody
// writes cost no memory until they are drawn into.
uint8_t* AllocRows(size_t bytes, RowsBlock* block, size_t written = 0);
// Frees what AllocRows gave (nothing for an empty block) and empties it.
void FreeRows(RowsBlock* block);

// The bytes of the large blocks kept for reuse.
size_t KeptRowsBytes();
// Unmaps the kept blocks and returns the heap's free pages to the system.
void ReturnFreeMemory();
// ReturnFreeMemory after pictures were freed (`freed`), at most once per
// ReturnIntervalMs of real time (`now` in ms, wrapping; the overload without
// it reads the system's monotonic clock, also when headless): a return costs
// the heap's walk and then the page faults of the next loads, some 15 ms,
// which a loop that loads and clears pictures would otherwise pay at every
// pass.  Memory freed meanwhile is returned by the first call after the
// interval, whether that call freed anything or not (the waits make one
// whenever they block).  True when it returned.
enum { ReturnIntervalMs = 1000 };
bool ReturnFreeMemoryPaced(bool freed, uint32_t now);
bool ReturnFreeMemoryPaced(bool freed);
// Its state.
struct ReturnPacing {
    bool pending = false;   // freed memory waits for a return
    bool returned = false;  // lastTick holds the time of a return
    uint32_t lastTick = 0;
};
extern ReturnPacing Pacing;
