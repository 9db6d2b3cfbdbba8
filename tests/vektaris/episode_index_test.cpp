// The list's index against the walks of the design: every operation on a list that has an
// index gives what the walk gives, over a table of lists and over random rounds, whether the
// list came from a load or from insertions, and after records were renumbered in place.
#include "records/catalogue_state.h"
#include "records/episode_index.h"
#include "records/load_order.h"
#include "support/catalogue/episode_builders.h"
#include "support/catalogue/fresh_catalogue.h"
#include "tv/collection.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace {

// A record as the model holds it: its number and its tape counter, which names it.
using Entry = std::pair<int32_t, int32_t>;
using Entries = std::vector<Entry>;

// The walks of the design on a plain sequence.
struct Walked_List {
    Entries entries;

    int firstOf(int32_t number) const {
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i].first == number)
                return int(i);
        return -1;
    }
    void add(Entry entry) {
        size_t at = 0;
        while (at < entries.size() && entries[at].first < entry.first)
            at++;
        entries.insert(entries.begin() + ptrdiff_t(at), entry);
    }
    short remove(short working) {
        const int at = firstOf(int32_t{working});
        if (at < 0)
            return -1;
        entries.erase(entries.begin() + at);
        if (entries.empty())
            return 0;
        return short(entries[size_t(at) < entries.size() ? size_t(at) : size_t(at) - 1].first);
    }
};

Entries entriesOf(const Vekt_Episode* strt) {
    Entries entries;
    for (const Vekt_Episode* p = strt; p; p = p->next)
        entries.emplace_back(p->episode_no, p->tape_counter);
    return entries;
}

std::string show(const Entries& entries) {
    std::string text;
    for (const Entry& e : entries)
        text += std::to_string(e.first) + "#" + std::to_string(e.second) + " ";
    return text;
}

Vekt_Episode* recordOf(Entry entry) {
    Vekt_Episode* e = makeEpisode(entry.first);
    e->tape_counter = entry.second;
    return e;
}

// The program's list, as a load builds it, with the model beside it.
class Indexed_List {
public:
    explicit Indexed_List(const Entries& file) {
        Load_Order records(file.size());
        for (const Entry& entry : file) {
            records.add(recordOf(entry));
            model.add(entry);
        }
        records.link(&strt, &lst);
    }
    ~Indexed_List() {
        freeList(strt, lst);
        Index_Forget();
    }
    Indexed_List(const Indexed_List&) = delete;
    Indexed_List& operator=(const Indexed_List&) = delete;

    // Every question the walk answers, asked of the list.
    void expectTheWalksAnswers(const std::string& after) const {
        ASSERT_EQ(entriesOf(strt), model.entries) << after;
        EXPECT_EQ(lst, lastOf(strt)) << after;
        std::vector<int32_t> asked{-1, 0, 40000};
        for (const Entry& e : model.entries)
            asked.insert(asked.end(), {e.first - 1, e.first, e.first + 1});
        for (int32_t number : asked) {
            current_episode = short(number);
            const int at = model.firstOf(int32_t{current_episode});
            const Vekt_Episode* found = TVektaris::Find_Episode(strt);
            const Vekt_Episode* expected = strt;
            for (int i = 0; expected && i < at; i++)
                expected = expected->next;
            EXPECT_EQ(found, at < 0 ? nullptr : expected) << "finding " << number << after;
        }
    }

    void add(Entry entry) {
        TVektaris::Add_Episode(recordOf(entry), &strt, &lst);
        model.add(entry);
    }
    void remove(short working) {
        current_episode = working;
        EXPECT_EQ(TVektaris::Delete_Episode(&strt, &lst), model.remove(working))
            << "deleting " << working << " from " << show(model.entries);
    }
    // The edit dialog's way: the record changes in place, and the index hears of it.
    void renumber(size_t at, int32_t number) {
        Vekt_Episode* p = strt;
        for (size_t i = 0; i < at; i++)
            p = p->next;
        const int32_t before = p->episode_no;
        p->episode_no = number;
        Index_Edited(p, before);
        model.entries[at].first = number;
    }
    const Entries& entries() const { return model.entries; }

    Vekt_Episode* strt = nullptr;
    Vekt_Episode* lst = nullptr;

private:
    Walked_List model;
};

// Records numbered as given, their place in the file as their tape counter.
Entries fileOf(const std::vector<int32_t>& numbers) {
    Entries file;
    for (size_t i = 0; i < numbers.size(); i++)
        file.emplace_back(numbers[i], int32_t(i));
    return file;
}

using EpisodeIndex = FreshCatalogue<>;

TEST_F(EpisodeIndex, AnswersAsTheWalksOnEveryKindOfList) {
    const std::vector<std::vector<int32_t>> lists = {
        {},
        {5},
        {5, 5, 5},
        {3, 5, 7},
        {7, 5, 3},
        {5, 3, 5, 7, 5},
        {1, 1, 2, 2, 3, 3},
        {-40000, 0, 40000, -1},
        {1000, 1, 1000, 1},
    };
    // Before the first, on the first, between, on the last, after the last.
    const std::vector<int32_t> numbers = {-50000, 0, 1, 3, 4, 5, 6, 7, 1000, 1001, 40000};
    for (const std::vector<int32_t>& numbersOfFile : lists) {
        const Entries file = fileOf(numbersOfFile);
        for (int32_t number : numbers) {
            Indexed_List list(file);
            list.expectTheWalksAnswers(" in the loaded " + show(file));
            list.add({number, 100});
            list.expectTheWalksAnswers(" after adding " + std::to_string(number) + " to " +
                                       show(file));
        }
        for (int32_t number : numbers) {
            Indexed_List list(file);
            list.remove(short(number));
            list.expectTheWalksAnswers(" after deleting " + std::to_string(number) + " from " +
                                       show(file));
        }
    }
}

TEST_F(EpisodeIndex, AListRenumberedOutOfOrderIsWalkedUntilItIsInOrderAgain) {
    Indexed_List list(fileOf({3, 5, 7, 9}));
    list.renumber(1, 8); // 3 8 7 9
    list.expectTheWalksAnswers(" after renumbering 5 to 8");
    list.add({7, 100});
    list.add({1, 101});
    list.expectTheWalksAnswers(" after adding to a list out of order");
    list.remove(8);
    list.expectTheWalksAnswers(" after deleting what was out of order");
    list.add({8, 102});
    list.renumber(0, 2);
    list.expectTheWalksAnswers(" after renumbering within the order");
}

TEST_F(EpisodeIndex, RandomRoundsGiveTheWalksAnswers) {
    std::mt19937 random(20261226);
    for (int round = 0; round < 40; round++) {
        std::vector<int32_t> numbers(random() % 30);
        for (int32_t& n : numbers)
            n = int32_t(random() % 12);
        Indexed_List list(fileOf(numbers));
        for (int step = 0; step < 60; step++) {
            const int32_t number = int32_t(random() % 14) - 1;
            const unsigned what = random() % 10;
            std::string did;
            if (what < 5) {
                list.add({number, 1000 + step});
                did = "adding " + std::to_string(number);
            } else if (what < 9) {
                list.remove(short(number));
                did = "deleting " + std::to_string(number);
            } else if (!list.entries().empty()) {
                list.renumber(random() % list.entries().size(), number);
                did = "renumbering to " + std::to_string(number);
            }
            list.expectTheWalksAnswers(" in round " + std::to_string(round) + " after " + did);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(EpisodeIndex, AListBuiltByInsertionAndOneChangedBehindItAreAnsweredAsByTheWalk) {
    // Lists of the tests' own, freed and built again in the same memory.
    for (int round = 0; round < 3; round++) {
        TestList list({3, 5, 5, 7});
        current_episode = 5;
        EXPECT_EQ(TVektaris::Find_Episode(list.strt), +list.strt->next);
        list.add(4);
        EXPECT_EQ(list.numbers(), (std::vector<int32_t>{3, 4, 5, 5, 7}));
    }
    TestList other({9, 1});
    current_episode = 9;
    EXPECT_EQ(TVektaris::Find_Episode(other.strt), other.lst);
}

TEST_F(EpisodeIndex, AChosenTitleGivesItsFirstRecordAlsoWhenTheListChangedSinceTheTitles) {
    TestList list;
    list.add(7, "b");
    list.add(2, "a");
    TVektaris::Set_Collection(list.strt);
    EXPECT_EQ(TVektaris::Find_Episode_No(list.strt, 1), 7);
    // A record of the same title now comes first in the list.
    list.add(1, "b");
    EXPECT_EQ(TVektaris::Find_Episode_No(list.strt, 1), 1);
    delete Episode_List.Episodes.collection;
    Episode_List.Episodes.collection = nullptr;
}

} // namespace
