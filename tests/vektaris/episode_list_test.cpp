// The episode list: ordered insertion, the working episode, deletion.
#include "records/catalogue_state.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/fresh_catalogue.h"

#include "tv/collection.h"

#include <gtest/gtest.h>

namespace {

using Numbers = std::vector<int32_t>;

std::string show(const Numbers& numbers) {
    std::string text;
    for (int32_t n : numbers)
        text += std::to_string(n) + " ";
    return text;
}

using EpisodeList = FreshCatalogue<>;

TEST_F(EpisodeList, InsertingIntoAnEmptyListMakesHeadAndTail) {
    TestList list;
    Vekt_Episode* e = makeEpisode(5);
    e->next = e; // whatever the link held before is discarded
    TVektaris::Add_Episode(e, &list.strt, &list.lst);
    EXPECT_EQ(list.strt, e);
    EXPECT_EQ(list.lst, e);
    EXPECT_TRUE(e->next == nullptr);
}

// The expected position counts links from the head, starting at zero. Inserting 5 into 3 5 7 gives
// position 1, so the new record stands before the old 5. The numbers alone cannot tell two equal
// records apart, so the test compares the pointer as well.
TEST_F(EpisodeList, InsertionKeepsNumberOrderAndPutsANewRecordBeforeItsEquals) {
    struct Case {
        Numbers before;
        int32_t inserted;
        Numbers after;
        size_t position;
    };
    const Case cases[] = {
        {{3, 5, 7}, 5, {3, 5, 5, 7}, 1},
        {{3, 5, 7}, 9, {3, 5, 7, 9}, 3},
        {{3, 5, 7}, 1, {1, 3, 5, 7}, 0},
        {{3, 5, 7}, 3, {3, 3, 5, 7}, 0},
        {{3, 5, 7}, 7, {3, 5, 7, 7}, 2},
        {{5, 5, 5}, 5, {5, 5, 5, 5}, 0},
        {{-4, 0, 40000}, -5, {-5, -4, 0, 40000}, 0},
        {{-4, 0, 40000}, 70000, {-4, 0, 40000, 70000}, 3},
    };
    for (const Case& c : cases) {
        TestList list(c.before);
        Vekt_Episode* e = list.add(c.inserted, "new");
        EXPECT_EQ(list.numbers(), c.after)
            << "inserting " << c.inserted << " into " << show(c.before);
        Vekt_Episode* p = list.strt;
        for (size_t i = 0; i < c.position; i++)
            p = p->next;
        EXPECT_EQ(p, e) << "inserting " << c.inserted << " into " << show(c.before);
        // The tail is checked against a walk from the head, since an insertion at the end, such as
        // 9 after 3 5 7, has to move it while the others must leave it where it was.
        EXPECT_EQ(list.lst, lastOf(list.strt)) << "inserting " << c.inserted;
        EXPECT_TRUE(list.lst->next == nullptr);
    }
}

TEST_F(EpisodeList, FindsTheFirstRecordWithTheWorkingNumber) {
    TestList list;
    list.add(3);
    // The names give the place in the list, not the order of adding: the 5 added later goes in
    // front of this one, so this one ends up second.
    Vekt_Episode* second5 = list.add(5);
    Vekt_Episode* first5 = list.add(5);
    list.add(7);
    ASSERT_TRUE(list.strt->next == first5);
    current_episode = 5;
    EXPECT_EQ(TVektaris::Find_Episode(list.strt), first5);
    EXPECT_NE(first5, second5);
    // These lie below the first record, in the gap between 3 and 5, and past the last.
    for (short none : {short(-1), short(0), short(4), short(8)}) {
        current_episode = none;
        EXPECT_EQ(TVektaris::Find_Episode(list.strt), nullptr) << none;
    }
    EXPECT_EQ(TVektaris::Find_Episode(nullptr), nullptr);
}

// The result is the number to work on next: the successor's, or the predecessor's when the tail
// went. It is 0 when the list became empty and -1 when nothing matched, in which case the list
// stays as it was. With 3 5 5 and working number 5, the first 5 goes and the second is its
// successor, so the result is 5 and not 3.
TEST_F(EpisodeList, DeletingPicksTheSuccessorOrElseThePredecessor) {
    struct Case {
        Numbers before;
        short working;
        Numbers after;
        short result;
    };
    const Case cases[] = {
        {{3, 5, 7}, 3, {5, 7}, 5},
        {{3, 5, 7}, 5, {3, 7}, 7},
        {{3, 5, 7}, 7, {3, 5}, 5},
        {{4}, 4, {}, 0},
        {{3, 5, 7}, 4, {3, 5, 7}, -1},
        {{3, 5, 7}, 0, {3, 5, 7}, -1},
        {{3, 5, 7}, -1, {3, 5, 7}, -1},
        {{}, 0, {}, -1},
        {{}, 3, {}, -1},
        {{5, 5}, 5, {5}, 5},
        {{3, 5, 5}, 5, {3, 5}, 5},
        {{-3, 2}, -3, {2}, 2},
    };
    for (const Case& c : cases) {
        TestList list(c.before);
        // The number to delete is passed through this global, not as an argument, so it has to be
        // set before the call.
        current_episode = c.working;
        EXPECT_EQ(TVektaris::Delete_Episode(&list.strt, &list.lst), c.result)
            << "deleting " << c.working << " from " << show(c.before);
        EXPECT_EQ(list.numbers(), c.after)
            << "deleting " << c.working << " from " << show(c.before);
        EXPECT_EQ(list.lst, lastOf(list.strt))
            << "deleting " << c.working << " from " << show(c.before);
    }
}

// The record added second stands first among equals, so it is the one deleted. The one left must
// then be both head and tail.
TEST_F(EpisodeList, DeletingRemovesTheFirstOfEqualNumbers) {
    TestList list;
    Vekt_Episode* later = list.add(5, "later");
    list.add(5, "earlier");
    current_episode = 5;
    EXPECT_EQ(TVektaris::Delete_Episode(&list.strt, &list.lst), 5);
    EXPECT_EQ(list.strt, later);
    EXPECT_EQ(list.lst, later);
}

TEST_F(EpisodeList, AnInsertionAfterDeletingTheOnlyRecordMakesHeadAndTail) {
    TestList list({8});
    current_episode = 8;
    ASSERT_EQ(TVektaris::Delete_Episode(&list.strt, &list.lst), 0);
    // Both ends must be cleared, or the next insertion would link to a record that is gone.
    EXPECT_EQ(list.strt, nullptr);
    EXPECT_EQ(list.lst, nullptr);
    Vekt_Episode* e = list.add(2);
    EXPECT_EQ(list.strt, e);
    EXPECT_EQ(list.lst, e);
}

// Narrowed to a short, 40000 becomes -25536 and 70000 becomes 4464. Records are compared by their
// full number, so neither matches and the deletion changes nothing.
TEST_F(EpisodeList, NumbersBeyondSixteenBitsAreNeverTheWorkingEpisode) {
    TestList list({40000, 70000});
    for (int32_t n : {40000, 70000}) {
        current_episode = static_cast<short>(n);
        EXPECT_EQ(TVektaris::Find_Episode(list.strt), nullptr) << n;
        EXPECT_EQ(TVektaris::Delete_Episode(&list.strt, &list.lst), -1) << n;
    }
    EXPECT_EQ(list.numbers(), (Numbers{40000, 70000}));
}

TEST_F(EpisodeList, TheNewWorkingNumberIsTheLowSixteenBits) {
    TestList list({3, 70005});
    current_episode = 3;
    // The successor 70005 comes back as 4469, a number that no record in the list has.
    EXPECT_EQ(TVektaris::Delete_Episode(&list.strt, &list.lst), short(70005 - 65536));
}

// The chooser's titles point into the records; deleting the collection leaves them alone.
class TitleCollection : public EpisodeList {
protected:
    // The collection and the flag are globals that outlive a test, so both are reset here for the
    // next one, before the base fixture's own teardown.
    void TearDown() override {
        delete Episode_List.Episodes.collection;
        Episode_List.Episodes.collection = nullptr;
        EmptyDB = 0;
        EpisodeList::TearDown();
    }
    // Needs a collection, so Set_Collection has to run first.
    static std::vector<std::string> items() {
        std::vector<std::string> shown;
        TCollection* titles = Episode_List.Episodes.collection;
        for (ccIndex i = 0; i < titles->getCount(); i++)
            shown.push_back(static_cast<const char*>(titles->at(i)));
        return shown;
    }
};

// Upper case sorts before lower case because B is byte 66 and a is 97.
TEST_F(TitleCollection, ListsEachTitleOnceInByteOrder) {
    TestList list;
    Vekt_Episode* firstB = list.add(1, "b");
    list.add(2, "a");
    list.add(3, "b");
    list.add(4, "B");
    TVektaris::Set_Collection(list.strt);
    EXPECT_EQ(items(), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(EmptyDB, 0);
    // This compares addresses, not text: the item is the title inside record 1, not the equal one
    // in record 3.
    EXPECT_EQ(Episode_List.Episodes.collection->at(2), firstB->title);
}

// A collection is still made for an empty list, so index 0 is already out of range and gives -1.
TEST_F(TitleCollection, AnEmptyListGivesNoItemsAndSetsTheEmptyFlag) {
    TVektaris::Set_Collection(nullptr);
    ASSERT_NE(Episode_List.Episodes.collection, nullptr);
    EXPECT_EQ(Episode_List.Episodes.collection->getCount(), 0);
    EXPECT_EQ(EmptyDB, 1);
    EXPECT_EQ(TVektaris::Find_Episode_No(nullptr, 0), -1);
}

// The index counts sorted titles, not records. The list runs 2 5 7 9, and index 2 is the title b,
// whose first record there is 7, not 9.
TEST_F(TitleCollection, TheChosenTitleGivesTheNumberOfItsFirstRecord) {
    TestList list;
    list.add(7, "b");
    list.add(2, "a");
    list.add(9, "b");
    list.add(5, "B");
    TVektaris::Set_Collection(list.strt);
    struct Case {
        short index, number;
        const char* title;
    };
    for (const Case& c : {Case{0, 5, "B"}, Case{1, 2, "a"}, Case{2, 7, "b"}}) {
        EXPECT_EQ(TVektaris::Find_Episode_No(list.strt, c.index), c.number) << c.index;
        EXPECT_STREQ(static_cast<const char*>(Episode_List.Episodes.collection->at(c.index)),
                     c.title)
            << c.index;
    }
    for (short outside : {short(-1), short(3), short(300)})
        EXPECT_EQ(TVektaris::Find_Episode_No(list.strt, outside), -1) << outside;
}

// The title comes from the collection but is searched for in the list passed in. Case counts, so
// gone does not match Gone.
TEST_F(TitleCollection, ATitleNoLongerInTheListGivesMinusOne) {
    TestList list;
    list.add(1, "gone");
    TVektaris::Set_Collection(list.strt);
    TestList other;
    other.add(2, "Gone");
    EXPECT_EQ(TVektaris::Find_Episode_No(other.strt, 0), -1);
}

} // namespace
