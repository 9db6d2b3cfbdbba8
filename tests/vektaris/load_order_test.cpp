// The order of a load, by sorted keys and by the in-place merge: both give exactly what
// inserting the records one at a time in file order gives.
#include "records/load_order.h"
#include "support/catalogue/episode_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>

namespace {

using Numbers = std::vector<int32_t>;
using Titles = std::vector<std::string>;

// Records numbered as given, titled by their place in the file, linked the last first.
Vekt_Episode* newestFirstOf(const Numbers& numbers) {
    Vekt_Episode* list = nullptr;
    for (size_t i = 0; i < numbers.size(); i++) {
        Vekt_Episode* e = makeEpisode(numbers[i], ("#" + std::to_string(i)).c_str());
        e->next = list;
        list = e;
    }
    return list;
}

enum class Way { keyed, merged };

void order(Way way, const Numbers& numbers, Vekt_Episode** strt, Vekt_Episode** lst) {
    if (way == Way::merged) {
        Merge_In_Load_Order(newestFirstOf(numbers), strt, lst);
        return;
    }
    // Room for fewer than come, so that it grows as well.
    Load_Order records(numbers.size() / 2);
    for (size_t i = 0; i < numbers.size(); i++)
        records.add(makeEpisode(numbers[i], ("#" + std::to_string(i)).c_str()));
    records.link(strt, lst);
}

const char* nameOf(Way way) { return way == Way::keyed ? "keyed" : "merged"; }

TEST(LoadOrder, GivesTheOrderOfInsertingOneByOne) {
    const Numbers cases[] = {
        {},
        {5},
        {7, 3, 5},
        {4, 4},
        {4, 4, 4, 1, 4},
        {3, 2, 1, 0, -1},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 1, 2, 2, 2, 5, 5, 9},
        {INT32_MAX, INT32_MIN, 0, -1, INT32_MIN, INT32_MAX},
        {2, 1, 2, 1, 2, 1, 2, 1, 2},
    };
    for (Way way : {Way::keyed, Way::merged})
        for (const Numbers& numbers : cases) {
            Vekt_Episode* strt = nullptr;
            Vekt_Episode* lst = nullptr;
            order(way, numbers, &strt, &lst);
            EXPECT_EQ(titlesOf(strt), insertedOneByOne(numbers))
                << nameOf(way) << ", " << numbers.size() << " records";
            EXPECT_EQ(lst, lastOf(strt)) << nameOf(way);
            freeList(strt, lst);
        }
}

TEST(LoadOrder, GivesTheOrderOfInsertingOneByOneAtRandom) {
    std::mt19937 random(1402);
    for (int round = 0; round < 30; round++) {
        const size_t count = random() % 2500;
        const int32_t spread = round % 3 == 0 ? 3 : round % 3 == 1 ? 100 : 100000;
        Numbers numbers(count);
        for (auto& n : numbers)
            n = int32_t(random() % uint32_t(spread)) - spread / 3;
        const Titles expected = insertedOneByOne(numbers);
        for (Way way : {Way::keyed, Way::merged}) {
            Vekt_Episode* strt = nullptr;
            Vekt_Episode* lst = nullptr;
            order(way, numbers, &strt, &lst);
            ASSERT_EQ(titlesOf(strt), expected) << nameOf(way) << ", round " << round;
            ASSERT_EQ(lst, lastOf(strt)) << nameOf(way) << ", round " << round;
            freeList(strt, lst);
        }
    }
}

// Too long for inserting one by one: the order is that of a stable sort of the records by
// number, the file read backwards. Few numbers make buckets too large for the digit sort.
TEST(LoadOrder, SortsLongFilesOfFewAndOfManyNumbers) {
    std::mt19937 random(677);
    for (const uint32_t spread : {3u, 40u, 1000000u, 4000000000u}) {
        Numbers numbers(40000);
        for (auto& n : numbers)
            n = int32_t(random() % spread - spread / 2);
        std::vector<size_t> places(numbers.size());
        std::iota(places.rbegin(), places.rend(), size_t(0));
        std::stable_sort(places.begin(), places.end(),
                         [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
        Titles expected;
        for (size_t place : places)
            expected.push_back("#" + std::to_string(place));
        for (Way way : {Way::keyed, Way::merged}) {
            Vekt_Episode* strt = nullptr;
            Vekt_Episode* lst = nullptr;
            order(way, numbers, &strt, &lst);
            ASSERT_EQ(titlesOf(strt), expected) << nameOf(way) << ", spread " << spread;
            ASSERT_EQ(lst, lastOf(strt)) << nameOf(way) << ", spread " << spread;
            freeList(strt, lst);
        }
    }
}

} // namespace
