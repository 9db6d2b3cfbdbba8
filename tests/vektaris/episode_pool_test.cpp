#include "records/episode_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <random>
#include <vector>

namespace {

constexpr size_t manyRecords = 5000;

std::vector<Vekt_Episode*> newRecords(size_t count) {
    std::vector<Vekt_Episode*> records;
    for (size_t i = 0; i < count; i++) {
        Vekt_Episode* e = New_Episode();
        EXPECT_NE(e, nullptr);
        records.push_back(e);
    }
    return records;
}

bool allZero(const Vekt_Episode* e) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    return std::all_of(bytes, bytes + sizeof *e, [](unsigned char b) { return b == 0; });
}

void scribble(const std::vector<Vekt_Episode*>& records) {
    for (Vekt_Episode* e : records)
        std::memset(e, 0xA5, sizeof *e);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The sanitizer's allocator keeps its own count.
double heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#endif
}

// Each test starts and ends with no record live and no memory kept.
class EpisodePool : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Live_Episodes(), 0u);
        Release_Spare_Episodes();
    }
    void TearDown() override {
        EXPECT_EQ(Live_Episodes(), 0u);
        Release_Spare_Episodes();
    }
};

TEST_F(EpisodePool, RecordsAreZeroAlignedAndApartEvenWhenTheirMemoryWasUsedBefore) {
    for (int round = 0; round < 3; round++) {
        const std::vector<Vekt_Episode*> records = newRecords(manyRecords);
        EXPECT_EQ(Live_Episodes(), manyRecords);
        EXPECT_TRUE(std::all_of(records.begin(), records.end(), allZero)) << "round " << round;
        EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const Vekt_Episode* e) {
            return reinterpret_cast<uintptr_t>(e) % alignof(std::max_align_t) == 0;
        }));
        std::vector<Vekt_Episode*> sorted = records;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); i++)
            ASSERT_GE(reinterpret_cast<uintptr_t>(sorted[i]) -
                          reinterpret_cast<uintptr_t>(sorted[i - 1]),
                      sizeof(Vekt_Episode));
        scribble(records);
        // The first round frees one by one, the others all at once.
        if (round == 0)
            for (Vekt_Episode* e : records)
                Free_Episode(e);
        else
            Free_Every_Episode();
    }
}

TEST_F(EpisodePool, ACancelledRecordIsHandedOutAgainZeroed) {
    Vekt_Episode* kept = New_Episode();
    Vekt_Episode* cancelled = New_Episode();
    std::memset(cancelled, 0xA5, sizeof *cancelled);
    Free_Episode(cancelled);
    Vekt_Episode* next = New_Episode();
    EXPECT_EQ(next, cancelled);
    EXPECT_TRUE(allZero(next));
    Free_Episode(next);
    Free_Episode(kept);
}

// A load after a list of the same size was freed takes the freed memory and no more, whether
// the list went one record at a time, in any order, or all at once; empty blocks go back.
TEST_F(EpisodePool, FreedMemoryIsReusedAndGivenBackWhenSpare) {
    std::vector<Vekt_Episode*> records = newRecords(manyRecords);
    const double held = heapInUse();
    std::mt19937 random(7);
    for (int round = 0; round < 4; round++) {
        if (round % 2 == 0) {
            std::shuffle(records.begin(), records.end(), random);
            for (Vekt_Episode* e : records)
                Free_Episode(e);
        } else {
            Free_Every_Episode();
        }
        records = newRecords(manyRecords);
        // A new block would hold many records.
        EXPECT_LT(heapInUse(), held + double(sizeof(Vekt_Episode))) << "round " << round;
        // After a list went at once, the next one fills memory in order.
        if (round % 2 == 1) {
            EXPECT_TRUE(std::is_sorted(records.begin(), records.end())) << "round " << round;
        }
    }
    const double recordBytes = double(manyRecords * sizeof(Vekt_Episode));
    // The lower half freed: the blocks that are left empty go back, the others stay.
    std::sort(records.begin(), records.end());
    for (size_t i = 0; i < manyRecords / 2; i++)
        Free_Episode(records[i]);
    Release_Spare_Episodes();
    const double halfHeld = heapInUse();
    EXPECT_LT(halfHeld, held - recordBytes / 4);
    EXPECT_GT(halfHeld, held - recordBytes * 3 / 4);
    const std::vector<Vekt_Episode*> live(records.begin() + manyRecords / 2, records.end());
    scribble(live);
    for (Vekt_Episode* e : live)
        Free_Episode(e);
    Release_Spare_Episodes();
    EXPECT_LT(heapInUse(), held - recordBytes);
}

// What a load may read straight into: memory that records took before, not new pages.
TEST_F(EpisodePool, TellsWhetherTheNextRecordReusesMemory) {
    EXPECT_FALSE(Next_Episode_Reuses_Memory()) << "an empty pool";
    std::vector<Vekt_Episode*> records = newRecords(manyRecords);
    EXPECT_FALSE(Next_Episode_Reuses_Memory()) << "after records in new memory";
    Free_Every_Episode();
    // Twice as many as were freed: as many as were freed go where records were before.
    size_t reused = 0;
    records.clear();
    for (size_t i = 0; i < 2 * manyRecords; i++) {
        reused += Next_Episode_Reuses_Memory();
        records.push_back(New_Episode_To_Fill());
    }
    EXPECT_EQ(reused, manyRecords);
    EXPECT_FALSE(Next_Episode_Reuses_Memory()) << "every freed record taken again";
    // The last record given back is handed out again.
    Free_Episode(records.back());
    EXPECT_TRUE(Next_Episode_Reuses_Memory());
    records.back() = New_Episode();
    Free_Every_Episode();
    Release_Spare_Episodes();
    EXPECT_FALSE(Next_Episode_Reuses_Memory()) << "after the memory went back";
}

TEST_F(EpisodePool, AChainIsFreedFromItsFirstRecord) {
    std::vector<Vekt_Episode*> records = newRecords(3);
    records[0]->next = records[1];
    records[1]->next = records[2];
    Free_Episodes(records[0]);
    EXPECT_EQ(Live_Episodes(), 0u);
    Free_Episodes(nullptr);
    Free_Episode(nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees a freed record as it sees freed memory of the allocator.
TEST(EpisodePoolDeathTest, AUseOrASecondFreeAfterTheFreeIsReported) {
    Vekt_Episode* e = New_Episode();
    Vekt_Episode* other = New_Episode();
    Free_Episode(e);
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile int32_t*>(&e->episode_no)),
                 "use-after-poison");
    EXPECT_DEATH(Free_Episode(e), "use-after-poison");
    Free_Episode(other);
    Free_Every_Episode();
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char*>(other->title)), "use-after-poison");
    Release_Spare_Episodes();
}
#endif

} // namespace
