// The chooser's titles of a long list with many repeated titles are exactly those that
// inserting each title in list order gives, the first record of each title kept.
#include "app/vektaris.h"
#include "tv/collection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

TEST(TitleCollectionAtLength, KeepsTheFirstRecordOfEachTitleAsInsertionInListOrderDoes) {
    // Titles repeat in an order unrelated to their sorted order.
    std::vector<Vekt_Episode> records(3000);
    for (size_t i = 0; i < records.size(); i++) {
        std::snprintf(records[i].title, sizeof records[i].title, "Title %03u",
                      unsigned(i * 7919 % 401));
        records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    TStringCollection expected(300, 50);
    for (Vekt_Episode& record : records)
        expected.insert(record.title);

    TVektaris::Set_Collection(&records[0]);
    TCollection* titles = Episode_List.Episodes.collection;
    ASSERT_EQ(titles->getCount(), expected.getCount());
    for (ccIndex i = 0; i < titles->getCount(); i++)
        EXPECT_EQ(titles->at(i), expected.at(i)) << "item " << i << ": " << expected.at(i);
    EXPECT_EQ(EmptyDB, 0);
    delete titles;
    Episode_List.Episodes.collection = nullptr;
}

} // namespace
