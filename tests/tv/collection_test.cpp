/*
 * Checks TNSCollection, a growing array of untyped pointers, and TStringCollection, a sorted one
 * for C strings. A probe subclass records errors and counts frees, so tests can see both bad
 * indices and when items are given up. A rule that recurs is ownership: delete gives back the
 * array only, while TObject::destroy also frees the items. Later tests write string collections to
 * a stream and read them back, whole, cut short or with false sizes.
 */
#include "tv/collection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Items are addresses of the slots; freeing only counts, reporting only records.
class TProbeCollection : public TNSCollection {
public:
    // Each slot holds its own number, so an iterator test can tell items apart by value.
    TProbeCollection(ccIndex aLimit, ccIndex aDelta, int& freeCount)
        : TNSCollection(aLimit, aDelta), frees(freeCount) {
        for (int i = 0; i < int(sizeof slots / sizeof slots[0]); ++i)
            slots[i] = i;
    }

    void* item(int i) { return &slots[i]; }
    ccIndex currentLimit() const { return limit; }
    void keepItems() { shouldDelete = False; }

    // Recording lets the failing call return, so tests can check what it left behind.
    void error(ccIndex code, ccIndex info) override { errors.push_back({code, info}); }

    std::vector<std::pair<ccIndex, ccIndex>> errors;

private:
    // Items point into this object's own array, so they must not really be deleted.
    void freeItem(void*) override { ++frees; }

    // A reference to a counter outside, which can still be read once the collection is gone.
    int& frees;
    int slots[16];
};

std::vector<void*> contents(TNSCollection& c) {
    std::vector<void*> items;
    for (ccIndex i = 0; i < c.getCount(); ++i)
        items.push_back(c.at(i));
    return items;
}

struct GrowthCase {
    ccIndex limit, delta;
    int inserts;
    ccIndex wantLimit, wantCount;
    bool overflow;
};

TEST(TNSCollection, GrowsByDeltaAndReportsOverflowWhenItCannot) {
    // The limit rises by delta when an insertion finds the array full: limit 3 and delta 2 give 5
    // at the fourth item and 7 at the sixth. With delta 0 the array cannot grow, so the third
    // insertion into limit 2 overflows. A negative limit counts as 0, so -4 with delta 1 ends at
    // 2.
    const GrowthCase cases[] = {
        {0, 5, 1, 5, 1, false}, {3, 2, 3, 3, 3, false},  {3, 2, 4, 5, 4, false},
        {3, 2, 6, 7, 6, false}, {2, 0, 2, 2, 2, false},  {2, 0, 3, 2, 2, true},
        {0, 0, 1, 0, 0, true},  {-4, 1, 2, 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "limit " << c.limit << " delta " << c.delta << " inserts " << c.inserts);
        int frees = 0;
        TProbeCollection coll(c.limit, c.delta, frees);
        ccIndex last = 0;
        for (int i = 0; i < c.inserts; ++i)
            last = coll.insert(coll.item(i));
        EXPECT_EQ(coll.currentLimit(), c.wantLimit);
        EXPECT_EQ(coll.getCount(), c.wantCount);
        EXPECT_EQ(last, c.overflow ? ccNotFound : c.inserts - 1);
        EXPECT_EQ(!coll.errors.empty(), c.overflow);
        if (c.overflow) {
            EXPECT_EQ(coll.errors.back().first, coOverflow);
        }
    }
}

TEST(TNSCollection, SetLimitNeverDropsItems) {
    int frees = 0;
    TProbeCollection coll(10, 1, frees);
    for (int i = 0; i < 4; ++i)
        coll.insert(coll.item(i));
    // A limit below the count is raised to the count, here 4.
    coll.setLimit(2);
    EXPECT_EQ(coll.currentLimit(), 4);
    EXPECT_EQ(contents(coll),
              (std::vector<void*>{coll.item(0), coll.item(1), coll.item(2), coll.item(3)}));
}

class TNSCollectionItems : public testing::Test {
protected:
    void SetUp() override {
        coll = std::make_unique<TProbeCollection>(4, 4, frees);
        for (int i = 0; i < 3; ++i)
            coll->insert(coll->item(i));
    }
    void* item(int i) { return coll->item(i); }

    int frees = 0;
    std::unique_ptr<TProbeCollection> coll;
};

TEST_F(TNSCollectionItems, EditsKeepTheOrder) {
    coll->atInsert(1, item(5));
    // Index 4 equals the count, which appends; the array is full at 4, so this also makes it grow.
    coll->atInsert(4, item(6));
    EXPECT_EQ(contents(*coll), (std::vector<void*>{item(0), item(5), item(1), item(2), item(6)}));
    coll->atRemove(0);
    coll->remove(item(2));
    coll->atPut(0, item(7));
    EXPECT_EQ(contents(*coll), (std::vector<void*>{item(7), item(1), item(6)}));
    EXPECT_EQ(coll->indexOf(item(6)), 2);
    EXPECT_EQ(coll->indexOf(item(0)), ccNotFound);
    EXPECT_TRUE(coll->errors.empty());
    // Taking out or replacing an item does not free it.
    EXPECT_EQ(frees, 0);
}

TEST_F(TNSCollectionItems, PackDropsNullItems) {
    coll->atInsert(0, nullptr);
    coll->atInsert(2, nullptr);
    coll->insert(nullptr);
    coll->pack();
    EXPECT_EQ(contents(*coll), (std::vector<void*>{item(0), item(1), item(2)}));
}

TEST_F(TNSCollectionItems, IteratorsVisitInOrder) {
    auto isAtLeastOne = [](void* p, void*) -> Boolean { return *static_cast<int*>(p) >= 1; };
    EXPECT_EQ(coll->firstThat(isAtLeastOne, nullptr), item(1));
    EXPECT_EQ(coll->lastThat(isAtLeastOne, nullptr), item(2));
    auto never = [](void*, void*) -> Boolean { return False; };
    EXPECT_EQ(coll->firstThat(never, nullptr), nullptr);
    EXPECT_EQ(coll->lastThat(never, nullptr), nullptr);
    std::vector<int> seen;
    // The callbacks capture nothing, so that they convert to plain function pointers; state
    // travels through the second argument.
    auto record = [](void* p, void* arg) {
        static_cast<std::vector<int>*>(arg)->push_back(*static_cast<int*>(p));
    };
    coll->forEach(record, &seen);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST_F(TNSCollectionItems, IndicesOutOfRangeChangeNothing) {
    const std::vector<void*> before = contents(*coll);
    for (ccIndex index : {-1, 3, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        coll->errors.clear();
        EXPECT_EQ(coll->at(index), nullptr);
        coll->atPut(index, item(9));
        coll->atRemove(index);
        coll->atFree(index);
        // Index 3 is the count, a valid place to insert, so that call is skipped and only four
        // errors are expected.
        if (index != 3)
            coll->atInsert(index, item(9));
        EXPECT_EQ(contents(*coll), before);
        EXPECT_EQ(frees, 0);
        size_t expected = index == 3 ? 4 : 5;
        ASSERT_EQ(coll->errors.size(), expected);
        for (const auto& e : coll->errors)
            EXPECT_EQ(e, std::make_pair(coIndexError, index));
    }
    coll->errors.clear();
    coll->remove(item(9));
    EXPECT_EQ(contents(*coll), before);
    EXPECT_EQ(coll->errors.size(), 1u);
}

TEST_F(TNSCollectionItems, DeleteFreesOnlyTheArrayAndDestroyFreesTheItems) {
    // release hands over the pointer, as the unique_ptr would otherwise delete the collection a
    // second time.
    delete coll.release();
    EXPECT_EQ(frees, 0);

    SetUp();
    TObject::destroy(coll.release());
    EXPECT_EQ(frees, 3);

    frees = 0;
    SetUp();
    coll->keepItems();
    TObject::destroy(coll.release());
    EXPECT_EQ(frees, 0);
}

TEST_F(TNSCollectionItems, FreeingOneItemRemovesIt) {
    coll->atFree(0);
    coll->free(item(2));
    EXPECT_EQ(frees, 2);
    EXPECT_EQ(contents(*coll), (std::vector<void*>{item(1)}));
    coll->freeAll();
    EXPECT_EQ(frees, 3);
    EXPECT_EQ(coll->getCount(), 0);
}

// Builds and owns the strings; the collection only points at them.
std::vector<void*> pointersTo(std::vector<std::string>& strings) {
    std::vector<void*> p;
    // The pointers aim into the strings' own buffers, so the vector must not be resized or its
    // strings changed while a collection uses them.
    for (auto& s : strings)
        p.push_back(&s[0]);
    return p;
}

std::vector<std::string> texts(TNSCollection& c) {
    std::vector<std::string> t;
    for (ccIndex i = 0; i < c.getCount(); ++i)
        t.push_back(static_cast<const char*>(c.at(i)));
    return t;
}

TEST(TStringCollection, OrdersBytesAsUnsignedLikeStrcmp) {
    // As signed char, \x80 and \xff would sort before the letters; read as unsigned they come
    // last, and a\x7f comes before a\x81.
    std::vector<std::string> strings = {"b", "a", "\x80", "B", "", "ab", "\xff", "a\x81", "a\x7f"};
    auto coll = std::make_unique<TStringCollection>(300, 50);
    for (void* p : pointersTo(strings))
        coll->insert(p);
    EXPECT_EQ(texts(*coll), (std::vector<std::string>{"", "B", "a", "ab", "a\x7f", "a\x81", "b",
                                                      "\x80", "\xff"}));
}

TEST(TStringCollection, RefusesDuplicatesByDefaultKeepingTheFirst) {
    std::vector<std::string> strings = {"b", "a", "b"};
    std::vector<void*> p = pointersTo(strings);
    auto coll = std::make_unique<TStringCollection>(300, 50);
    EXPECT_EQ(coll->insert(p[0]), 0);
    EXPECT_EQ(coll->insert(p[1]), 0);
    // A refused duplicate returns the index of the equal item already held; inserting a has moved
    // that b from 0 to 1.
    EXPECT_EQ(coll->insert(p[2]), 1);
    EXPECT_EQ(coll->getCount(), 2);
    EXPECT_EQ(coll->at(1), p[0]);
    EXPECT_EQ(coll->indexOf(p[2]), 1);
    ccIndex at = -1;
    EXPECT_TRUE(coll->search(p[2], at));
    EXPECT_EQ(at, 1);
    char absent[] = "aa";
    // A failed search still sets at, to the place where the key would go: aa falls between a at 0
    // and b at 1.
    EXPECT_FALSE(coll->search(absent, at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(coll->indexOf(absent), ccNotFound);
}

TEST(TStringCollection, WithDuplicatesANewItemGoesBeforeEqualOnes) {
    std::vector<std::string> strings = {"b", "a", "b", "c", "b"};
    std::vector<void*> p = pointersTo(strings);
    auto coll = std::make_unique<TStringCollection>(300, 50);
    coll->duplicates = True;
    for (void* item : p)
        coll->insert(item);
    EXPECT_EQ(contents(*coll), (std::vector<void*>{p[1], p[4], p[2], p[0], p[3]}));
    // Among equal strings indexOf finds the very pointer given, not the first match.
    EXPECT_EQ(coll->indexOf(p[0]), 3);
    EXPECT_EQ(coll->indexOf(p[2]), 2);
}

// Items the collection borrows belong to someone else, so deleting the collection must
// leave them alone (the sanitizer build catches a free of these stack strings).
TEST(TStringCollection, DeleteLeavesBorrowedItemsAlone) {
    char first[] = "first", second[] = "second";
    auto* coll = new TStringCollection(300, 50);
    coll->insert(second);
    coll->insert(first);
    EXPECT_EQ(coll->at(0), first);
    delete coll;
    EXPECT_STREQ(first, "first");
}

// Notes each string it frees, then frees it as the string collection does.
class TFreeRecordingStrings : public TStringCollection {
public:
    explicit TFreeRecordingStrings(std::vector<std::string>& freedStrings)
        : TStringCollection(1, 1), freed(freedStrings) {}

private:
    void freeItem(void* item) override {
        // The text has to be copied before the buffer is deleted.
        freed.push_back(static_cast<const char*>(item));
        delete[] static_cast<char*>(item);
    }

    std::vector<std::string>& freed;
};

// The sanitizer build's leak check covers the string collection's own freeing.
TEST(TStringCollection, DestroyFreesOwnedStrings) {
    auto* coll = new TStringCollection(1, 1);
    for (const char* s : {"x", "y", "z"})
        coll->insert(std::strcpy(new char[2], s));
    TObject::destroy(coll);

    std::vector<std::string> freed;
    auto* recording = new TFreeRecordingStrings(freed);
    for (const char* s : {"y", "z", "x"})
        recording->insert(std::strcpy(new char[2], s));
    TObject::destroy(recording);
    EXPECT_EQ(freed, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(TStringCollection, ManyInsertionsMatchASortedSet) {
    for (bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "unique");
        std::mt19937 random(7);
        std::vector<std::string> strings(5000);
        for (auto& s : strings) {
            // One to three letters from a set of three give at most 3 + 9 + 27 = 39 different
            // strings, so 5000 draws are full of duplicates. std::string compares bytes as
            // unsigned, so the sets give the order the collection should have.
            s.resize(1 + random() % 3);
            for (auto& ch : s)
                ch = char("ab\x90"[random() % 3]);
        }
        std::multiset<std::string> all(strings.begin(), strings.end());
        std::set<std::string> unique(strings.begin(), strings.end());
        std::vector<std::string> want(all.begin(), all.end());
        if (!duplicates)
            want.assign(unique.begin(), unique.end());
        auto coll = std::make_unique<TStringCollection>(300, 50);
        coll->duplicates = duplicates;
        for (void* p : pointersTo(strings))
            ASSERT_NE(coll->insert(p), ccNotFound);
        EXPECT_EQ(texts(*coll), want);
    }
}

std::string encodedStrings(Boolean duplicates) {
    auto* coll = new TStringCollection(10, 3);
    coll->duplicates = duplicates;
    // A repeated string, an empty one and one of 300 bytes, longer than a single length byte can
    // tell.
    for (const std::string& s :
         {std::string("x"), std::string(""), std::string(300, '\x80'), std::string("x")}) {
        char* item = std::strcpy(new char[s.size() + 1], s.c_str());
        // insert returns the index of the item it kept. If that is not this one, the duplicate was
        // refused and still belongs to this function.
        if (coll->at(coll->insert(item)) != item)
            delete[] item;
    }
    // A null item sorts first, so the reader must find it at index 0.
    coll->insert(nullptr);
    omemstream os;
    os.writeObject(coll);
    TObject::destroy(coll);
    return os.str();
}

TEST(TStringCollection, RoundTripsThroughAStream) {
    for (Boolean duplicates : {False, True}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "unique");
        imemstream is(encodedStrings(duplicates));
        auto* coll = dynamic_cast<TStringCollection*>(is.readObject());
        ASSERT_NE(coll, nullptr);
        EXPECT_TRUE(is.good());
        EXPECT_EQ(coll->duplicates, duplicates);
        // The null, the empty string, x once or twice, and the long string.
        ASSERT_EQ(coll->getCount(), duplicates ? 5 : 4);
        EXPECT_EQ(coll->at(0), nullptr);
        EXPECT_STREQ(static_cast<const char*>(coll->at(1)), "");
        EXPECT_EQ(static_cast<const char*>(coll->at(coll->getCount() - 1)),
                  std::string(300, '\x80'));
        char probe[] = "w";
        // w goes after the null and the empty string and before x, which shows that a collection
        // read back still sorts.
        EXPECT_EQ(coll->insert(probe), 2);
        // The probe is on the stack and must be taken out before destroy frees the items.
        coll->atRemove(2);
        TObject::destroy(coll);
    }
}

// Every cut of a stream, and sizes that lie, leave a collection that can be destroyed
// without leaking what was read (the sanitizer build checks the leaks).
TEST(TStringCollection, CutOrLyingStreamsFailSafely) {
    const std::string full = encodedStrings(True);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << full.size());
        imemstream is(full.substr(0, cut));
        TStreamable* object = is.readObject();
        EXPECT_TRUE(is.fail());
        // A cut may leave no object at all, or one that is partly filled and has to be destroyed
        // here.
        if (object != nullptr)
            TObject::destroy(dynamic_cast<TObject*>(object));
    }
    struct Sizes {
        uint32_t count, limit, delta;
    };
    // Only one string follows the sizes. The cases claim more items than the limit, far more than
    // the stream holds, and a count or delta that is -1 as a signed number.
    for (Sizes sizes : {Sizes{5, 4, 1}, Sizes{0x7FFFFFFF, 0x7FFFFFFF, 1}, Sizes{0xFFFFFFFF, 1, 1},
                        Sizes{1, 1, 0xFFFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << "count " << sizes.count << " limit " << sizes.limit);
        omemstream os;
        os.writeString(TStringCollection::name);
        os.writeLong(sizes.count);
        os.writeLong(sizes.limit);
        os.writeLong(sizes.delta);
        os.writeString("only");
        imemstream is(os.str());
        TStreamable* object = is.readObject();
        EXPECT_TRUE(is.fail());
        ASSERT_NE(object, nullptr);
        TObject::destroy(dynamic_cast<TObject*>(object));
    }
}

} // namespace
