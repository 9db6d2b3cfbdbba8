// Collections: growable arrays of untyped item pointers, sorted or not, streamable or not.
#pragma once

#include "tv/objects.h"
#include "tv/stream.h"

#include <climits>

typedef int ccIndex;
typedef Boolean (*ccTestFunc)(void* item, void* arg);
typedef void (*ccAppFunc)(void* item, void* arg);

constexpr ccIndex ccNotFound = -1;
constexpr ccIndex maxCollectionSize = ccIndex(INT_MAX / sizeof(void*));

// Codes passed to TNSCollection::error.
constexpr ccIndex coIndexError = 1;
constexpr ccIndex coOverflow = 2;

// The destructor frees only the item array; shutDown (so TObject::destroy) frees the
// items too when shouldDelete is set.
class TNSCollection : public TObject {
public:
    TNSCollection(ccIndex aLimit, ccIndex aDelta);
    ~TNSCollection() override;
    TNSCollection(const TNSCollection&) = delete;
    TNSCollection& operator=(const TNSCollection&) = delete;

    void shutDown() override;

    // Null, after reporting coIndexError, for an index outside 0 to count - 1.
    void* at(ccIndex index);
    virtual ccIndex indexOf(void* item);

    // An index out of range is reported through error and changes nothing.
    void atFree(ccIndex index);
    void atRemove(ccIndex index);
    void atInsert(ccIndex index, void* item);
    void atPut(ccIndex index, void* item);

    void remove(void* item);
    void removeAll();
    void free(void* item);
    void freeAll();

    // Appends; the new item's index, or ccNotFound when the collection cannot grow.
    virtual ccIndex insert(void* item);
    // Called with coIndexError or coOverflow and the index involved; ignores them.
    virtual void error(ccIndex code, ccIndex info);

    void* firstThat(ccTestFunc test, void* arg);
    void* lastThat(ccTestFunc test, void* arg);
    void forEach(ccAppFunc action, void* arg);

    // Drops the null items.
    void pack();
    // Never below count; reports coOverflow when the array cannot be allocated.
    virtual void setLimit(ccIndex aLimit);

    ccIndex getCount() const { return count; }

protected:
    TNSCollection() = default;

    void** items = nullptr;
    ccIndex count = 0;
    ccIndex limit = 0;
    ccIndex delta = 0;
    Boolean shouldDelete = True;

private:
    Boolean validIndex(ccIndex index, ccIndex last);
    // Items are taken to be TObjects unless a subclass knows better.
    virtual void freeItem(void* item);
};

// A collection that writes its items to a stream and reads them back.
class TCollection : public virtual TNSCollection, public TStreamable {
public:
    TCollection(ccIndex aLimit, ccIndex aDelta);

protected:
    explicit TCollection(StreamableInit) {}
    void* read(ipstream& is) override;
    void write(opstream& os) override;

private:
    virtual void writeItem(void* item, opstream& os) = 0;
    virtual void* readItem(ipstream& is) = 0;
};

// Kept in the order of compare on keyOf(item). Without duplicates an item whose key is
// already present is refused and insert returns the index of the item already there; with
// duplicates the new item goes before the items with an equal key, as the framework does.
class TNSSortedCollection : public virtual TNSCollection {
public:
    TNSSortedCollection(ccIndex aLimit, ccIndex aDelta);

    // True when key is present; index is then its (first) position, else where it belongs.
    virtual Boolean search(void* key, ccIndex& index);
    ccIndex indexOf(void* item) override;
    // The item's index, the equal item's index when refused, or ccNotFound when full.
    ccIndex insert(void* item) override;
    virtual void* keyOf(void* item) { return item; }

    Boolean duplicates = False;

protected:
    TNSSortedCollection() = default;

private:
    virtual int compare(void* key1, void* key2) = 0;
};

class TSortedCollection : public TNSSortedCollection, public TCollection {
public:
    TSortedCollection(ccIndex aLimit, ccIndex aDelta);

protected:
    explicit TSortedCollection(StreamableInit s) : TCollection(s) {}
    void* read(ipstream& is) override;
    void write(opstream& os) override;
};

// NUL-terminated strings ordered byte by byte as strcmp orders them; a null item sorts
// before every string.
class TStringCollection : public TSortedCollection {
public:
    TStringCollection(ccIndex aLimit, ccIndex aDelta);

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TStringCollection(StreamableInit s) : TSortedCollection(s) {}
    const char* streamableName() const override { return name; }

private:
    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;
    void writeItem(void* item, opstream& os) override;
    void* readItem(ipstream& is) override;
};
