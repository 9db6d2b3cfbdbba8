// Records in blocks. A block whose records are all freed is kept for the next records until
// Release_Spare_Episodes; under the address sanitizer a freed record stays poisoned, so a use
// after its free is reported as it would be for memory of the allocator.
#include "records/episode_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace {

// From a few records for a short series up to about 700 KB a block.
constexpr size_t firstBlockRecords = 16;

// Slots as aligned as the allocator's memory, so that the number, the first field, is aligned.
constexpr size_t slotAlignment = alignof(std::max_align_t);
constexpr size_t slotSize =
    (sizeof(Vekt_Episode) + slotAlignment - 1) / slotAlignment * slotAlignment;

uintptr_t addressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct alignas(slotAlignment) Block {
    size_t capacity; // records it holds
    size_t used;     // slots handed out since it was last empty
    size_t live;     // of those, the records not freed
    size_t touched;  // slots ever handed out: memory already in place, not fresh pages

    unsigned char* slots() { return reinterpret_cast<unsigned char*>(this + 1); }
    size_t bytes() const { return capacity * slotSize; }
    Vekt_Episode* slot(size_t i) { return reinterpret_cast<Vekt_Episode*>(slots() + i * slotSize); }
    bool holds(const Vekt_Episode* record) {
        return addressOf(record) - addressOf(slots()) < bytes();
    }
};

// The largest blocks fill whole pages: the allocator maps memory that large pages of its own,
// and a page mostly unused would cost each record in the block four bytes.
constexpr size_t pageBytes = 4096;
constexpr size_t largestBlockPages = 173;
constexpr size_t allocatorHeader = 2 * sizeof(size_t);
constexpr size_t largestBlockRecords =
    (largestBlockPages * pageBytes - allocatorHeader - sizeof(Block)) / slotSize;

// Every block, by address. They go at exit with the records still in them, as the records of
// a list that a global holds would stay reachable to the end.
struct Blocks : std::vector<Block*> {
    ~Blocks() {
        for (Block* block : *this)
            std::free(block);
    }
} blocks;
Block* filling = nullptr; // where new records go
// Blocks before this place hold records or are the one being filled.
size_t firstMaybeEmpty = 0;
size_t capacityOfAll = 0;
size_t liveRecords = 0;
size_t frees = 0;

Block* newBlock() {
    const size_t records = std::clamp(capacityOfAll, firstBlockRecords, largestBlockRecords);
    void* memory = std::malloc(sizeof(Block) + records * slotSize);
    if (!memory)
        return nullptr;
    Block* block = new (memory) Block{records, 0, 0, 0};
    const auto place =
        std::upper_bound(blocks.begin(), blocks.end(), block, [](const Block* a, const Block* b) {
            return addressOf(a) < addressOf(b);
        });
    try {
        blocks.insert(place, block);
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return nullptr;
    }
    capacityOfAll += records;
    firstMaybeEmpty = blocks.size();
    ASAN_POISON_MEMORY_REGION(block->slots(), block->bytes());
    return block;
}

// The empty block that comes next, the lowest first, so that a load writes memory in order;
// null when a new one is needed.
Block* emptyBlock() {
    for (; firstMaybeEmpty < blocks.size(); firstMaybeEmpty++) {
        Block* block = blocks[firstMaybeEmpty];
        if (block->live == 0 && block != filling)
            return block;
    }
    return nullptr;
}

Block* nextBlock() {
    Block* block = emptyBlock();
    if (!block)
        return newBlock();
    block->used = 0;
    firstMaybeEmpty++;
    return block;
}

size_t placeOf(const Vekt_Episode* record) {
    const auto after = std::upper_bound(
        blocks.begin(), blocks.end(), addressOf(record),
        [](uintptr_t address, const Block* block) { return address < addressOf(block); });
    // Anything else is not a record of this pool: freeing it is as wrong as a bad free().
    if (after == blocks.begin() || !(*(after - 1))->holds(record))
        std::abort();
    return size_t(after - blocks.begin()) - 1;
}

} // namespace

namespace {
Vekt_Episode* newSlot() {
    if (!filling || filling->used == filling->capacity) {
        Block* next = nextBlock();
        if (!next)
            return nullptr;
        filling = next;
    }
    Vekt_Episode* record = filling->slot(filling->used++);
    filling->touched = std::max(filling->touched, filling->used);
    filling->live++;
    liveRecords++;
    ASAN_UNPOISON_MEMORY_REGION(record, slotSize);
    return record;
}
} // namespace

Vekt_Episode* New_Episode() {
    Vekt_Episode* record = newSlot();
    return record ? new (record) Vekt_Episode() : nullptr;
}

Vekt_Episode* New_Episode_To_Fill() { return newSlot(); }

bool Next_Episode_Reuses_Memory() {
    if (filling && filling->used < filling->capacity)
        return filling->used < filling->touched;
    const Block* next = emptyBlock();
    return next && next->touched > 0;
}

void Free_Episode(Vekt_Episode* record) {
    if (!record)
        return;
    const size_t place = placeOf(record);
    Block* block = blocks[place];
    // A second free reads poisoned memory, which the address sanitizer reports.
    static_cast<void>(*reinterpret_cast<volatile const unsigned char*>(record));
    ASAN_POISON_MEMORY_REGION(record, slotSize);
    frees++;
    liveRecords--;
    block->live--;
    if (block == filling) {
        // The last record handed out, as a cancelled Add gives back, is handed out again.
        if (block->used > 0 && record == block->slot(block->used - 1))
            block->used--;
        if (block->live == 0)
            block->used = 0;
    } else if (block->live == 0) {
        firstMaybeEmpty = std::min(firstMaybeEmpty, place);
    }
}

void Free_Episodes(Vekt_Episode* first) {
    while (first) {
        Vekt_Episode* next = first->next;
        Free_Episode(first);
        first = next;
    }
}

void Free_Every_Episode() {
    for (Block* block : blocks) {
        ASAN_POISON_MEMORY_REGION(block->slots(), block->bytes());
        block->live = block->used = 0;
    }
    filling = nullptr;
    frees++;
    liveRecords = 0;
    firstMaybeEmpty = 0;
}

void Release_Spare_Episodes() {
    if (filling && filling->live == 0)
        filling = nullptr;
    size_t kept = 0;
    for (Block* block : blocks) {
        if (block->live > 0) {
            blocks[kept++] = block;
            continue;
        }
        capacityOfAll -= block->capacity;
        ASAN_UNPOISON_MEMORY_REGION(block->slots(), block->bytes());
        std::free(block);
    }
    blocks.resize(kept);
    firstMaybeEmpty = kept;
}

size_t Live_Episodes() { return liveRecords; }

size_t Episode_Frees() { return frees; }
