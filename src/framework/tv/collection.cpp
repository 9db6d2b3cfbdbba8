/*
 * Keeps item pointers in one array that grows by delta, with sorted and streamable variants on
 * top. Insertions go through atInsert, which asks setLimit for room, while stream reading fills
 * the array directly. Failures are passed to error, which returns, so callers detect them by
 * looking at count or limit afterwards. Sorted collections find positions with search, and
 * subclasses supply compare, freeItem and the reading and writing of items. The array comes from
 * realloc and must be released with free, unlike the items.
 */
#include "tv/collection.h"

#include <cstdlib>
#include <cstring>

TNSCollection::TNSCollection(ccIndex aLimit, ccIndex aDelta) : delta(aDelta) { setLimit(aLimit); }

TNSCollection::~TNSCollection() { std::free(items); }

void TNSCollection::shutDown() {
    if (shouldDelete)
        freeAll();
    else
        removeAll();
    // Releases the array only because count is 0 by now; setLimit never goes below count.
    setLimit(0);
    TObject::shutDown();
}

// last is count - 1 for access to an item and count for insertion. In an empty collection the
// former is -1, which rejects every index.
Boolean TNSCollection::validIndex(ccIndex index, ccIndex last) {
    if (index >= 0 && index <= last)
        return True;
    error(coIndexError, index);
    return False;
}

void* TNSCollection::at(ccIndex index) {
    return validIndex(index, count - 1) ? items[index] : nullptr;
}

ccIndex TNSCollection::indexOf(void* item) {
    for (ccIndex i = 0; i < count; ++i)
        if (items[i] == item)
            return i;
    return ccNotFound;
}

void TNSCollection::atFree(ccIndex index) {
    if (!validIndex(index, count - 1))
        return;
    void* item = items[index];
    // The pointer leaves the array before its item is freed, so the collection never holds a dead
    // item.
    atRemove(index);
    freeItem(item);
}

void TNSCollection::atRemove(ccIndex index) {
    if (!validIndex(index, count - 1))
        return;
    --count;
    // count is already reduced: removing index 1 of 5 items moves 4 - 1 = 3 pointers, and removing
    // the last one moves none.
    std::memmove(&items[index], &items[index + 1], size_t(count - index) * sizeof(void*));
}

void TNSCollection::atInsert(ccIndex index, void* item) {
    if (!validIndex(index, count))
        return;
    if (count == limit)
        setLimit(count + delta);
    // Still full when delta is 0, the maximum size is reached or the allocation failed. The item
    // is then not stored and remains the caller's.
    if (count == limit) {
        error(coOverflow, index);
        return;
    }
    std::memmove(&items[index + 1], &items[index], size_t(count - index) * sizeof(void*));
    ++count;
    items[index] = item;
}

void TNSCollection::atPut(ccIndex index, void* item) {
    if (validIndex(index, count - 1))
        items[index] = item;
}

// An item that is not found gives ccNotFound, which atRemove reports as an index error without
// removing anything.
void TNSCollection::remove(void* item) { atRemove(indexOf(item)); }

void TNSCollection::removeAll() { count = 0; }

void TNSCollection::free(void* item) {
    // Has to come before freeing, as indexOf in a sorted collection reads the item's key.
    remove(item);
    freeItem(item);
}

void TNSCollection::freeAll() {
    for (ccIndex i = 0; i < count; ++i)
        freeItem(items[i]);
    count = 0;
}

ccIndex TNSCollection::insert(void* item) {
    ccIndex before = count;
    atInsert(count, item);
    // atInsert returns nothing, so a larger count is the sign of success.
    return count > before ? count - 1 : ccNotFound;
}

void TNSCollection::error(ccIndex, ccIndex) {}

void* TNSCollection::firstThat(ccTestFunc test, void* arg) {
    for (ccIndex i = 0; i < count; ++i)
        if (test(items[i], arg))
            return items[i];
    return nullptr;
}

void* TNSCollection::lastThat(ccTestFunc test, void* arg) {
    for (ccIndex i = count - 1; i >= 0; --i)
        if (test(items[i], arg))
            return items[i];
    return nullptr;
}

void TNSCollection::forEach(ccAppFunc action, void* arg) {
    // count is read again on each pass. If action removes the current item, the next one slides
    // into its place and is skipped.
    for (ccIndex i = 0; i < count; ++i)
        action(items[i], arg);
}

void TNSCollection::pack() {
    ccIndex kept = 0;
    for (ccIndex i = 0; i < count; ++i)
        if (items[i] != nullptr)
            items[kept++] = items[i];
    count = kept;
}

void TNSCollection::setLimit(ccIndex aLimit) {
    if (aLimit < count)
        aLimit = count;
    if (aLimit > maxCollectionSize)
        aLimit = maxCollectionSize;
    if (aLimit == limit)
        return;
    // Handled apart because realloc with size 0 does not behave the same everywhere.
    if (aLimit == 0) {
        std::free(items);
        items = nullptr;
        limit = 0;
        return;
    }
    // realloc can often grow a large array in place, which keeps growth by delta cheap.
    void* grown = std::realloc(items, size_t(aLimit) * sizeof(void*));
    // A failed realloc leaves the old array valid, so items and limit stay as they were.
    if (grown == nullptr) {
        error(coOverflow, aLimit);
        return;
    }
    items = static_cast<void**>(grown);
    limit = aLimit;
}

void TNSCollection::freeItem(void* item) { delete static_cast<TObject*>(item); }

// TNSCollection is a virtual base, built by the most derived class through its default
// constructor; the sizes are therefore set in the body.
TCollection::TCollection(ccIndex aLimit, ccIndex aDelta) {
    delta = aDelta;
    setLimit(aLimit);
}

void TCollection::write(opstream& os) {
    os.writeLong(uint32_t(count));
    os.writeLong(uint32_t(limit));
    os.writeLong(uint32_t(delta));
    for (ccIndex i = 0; i < count; ++i)
        writeItem(items[i], os);
}

// Sizes from the stream are checked before use; what a cut stream delivered stays in the
// collection, so that destroying it frees those items.
void* TCollection::read(ipstream& is) {
    auto savedCount = ccIndex(is.readLong());
    auto savedLimit = ccIndex(is.readLong());
    auto savedDelta = ccIndex(is.readLong());
    if (is.fail() || savedCount < 0 || savedDelta < 0 || savedLimit > maxCollectionSize) {
        is.setstate(pstream::failbit);
        return this;
    }
    delta = savedDelta;
    setLimit(savedLimit);
    // Catches a saved count above the saved limit as well as a failed allocation: with count 10
    // and limit 4 nothing is read.
    if (limit < savedCount) {
        is.setstate(pstream::failbit);
        return this;
    }
    while (count < savedCount) {
        void* item = readItem(is);
        // A null from a good stream is a real null item and is kept; a null from a failed one is
        // dropped.
        if (item != nullptr || !is.fail())
            items[count++] = item;
        if (is.fail())
            break;
    }
    return this;
}

TNSSortedCollection::TNSSortedCollection(ccIndex aLimit, ccIndex aDelta) {
    delta = aDelta;
    setLimit(aLimit);
}

// With duplicates an equal key does not end the search, which goes on to the left. For 10, 20, 20,
// 30 the key 20 gives index 1, and the missing key 25 gives 3, its place for insertion.
Boolean TNSSortedCollection::search(void* key, ccIndex& index) {
    ccIndex low = 0;
    ccIndex high = count - 1;
    Boolean found = False;
    while (low <= high) {
        ccIndex middle = low + (high - low) / 2;
        int c = compare(keyOf(items[middle]), key);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = True;
                if (!duplicates)
                    low = middle;
            }
        }
    }
    index = low;
    return found;
}

ccIndex TNSSortedCollection::indexOf(void* item) {
    ccIndex i;
    if (!search(keyOf(item), i))
        return ccNotFound;
    // Among equal keys the exact pointer is sought. Without duplicates an equal key is enough, so
    // the item found may be a different object.
    if (duplicates)
        while (i < count && items[i] != item)
            ++i;
    return i < count ? i : ccNotFound;
}

ccIndex TNSSortedCollection::insert(void* item) {
    ccIndex i;
    // A refused item is not stored, so it still belongs to the caller.
    if (search(keyOf(item), i) && !duplicates)
        return i;
    ccIndex before = count;
    atInsert(i, item);
    return count > before ? i : ccNotFound;
}

TSortedCollection::TSortedCollection(ccIndex aLimit, ccIndex aDelta)
    : TNSSortedCollection(aLimit, aDelta), TCollection(aLimit, aDelta) {}

void TSortedCollection::write(opstream& os) {
    TCollection::write(os);
    os.writeWord(duplicates ? 1 : 0);
}

void* TSortedCollection::read(ipstream& is) {
    TCollection::read(is);
    // Comes after the items, in the order write uses. The items keep their stored order and are
    // not sorted again.
    duplicates = is.readWord() != 0;
    return this;
}

const char* const TStringCollection::name = "TStringCollection";

static TStreamableClass registerStringCollection(TStringCollection::name, TStringCollection::build);

TStringCollection::TStringCollection(ccIndex aLimit, ccIndex aDelta)
    : TSortedCollection(aLimit, aDelta) {}

// Makes an empty collection without an array; read then sets the limit and fills it.
TStreamable* TStringCollection::build() { return new TStringCollection(streamableInit); }

int TStringCollection::compare(void* key1, void* key2) {
    // strcmp must not be given a null. Null against a string gives 0 - 1 = -1, and two nulls give
    // 0.
    if (key1 == nullptr || key2 == nullptr)
        return (key1 != nullptr) - (key2 != nullptr);
    return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

// Strings put into this collection must therefore come from new char[].
void TStringCollection::freeItem(void* item) { delete[] static_cast<char*>(item); }

void TStringCollection::writeItem(void* item, opstream& os) {
    os.writeString(static_cast<const char*>(item));
}

void* TStringCollection::readItem(ipstream& is) { return is.readString(); }
