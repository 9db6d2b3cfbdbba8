// The titles' string sort gives the order of a stable sort by Compare_Titles.
#include "records/episode.h"
#include "records/title_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Field = std::vector<char>;

// Text longer than the field is cut to fit. Text that fills the field leaves no NUL at the end,
// shorter text is padded with NULs.
Field fieldOf(const std::string& text) {
    Field field(sizeof Vekt_Episode::title, '\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), field.size()));
    return field;
}

// Sorts records built from the fields and returns the original index of each item in its new
// order. The records are allocated at full size first, since listed keeps pointers into them.
std::vector<uint32_t> sortedPlaces(const std::vector<Field>& fields) {
    std::vector<Vekt_Episode> records(fields.size());
    std::vector<const Vekt_Episode*> listed;
    for (size_t i = 0; i < fields.size(); i++) {
        std::memcpy(records[i].title, fields[i].data(), sizeof records[i].title);
        listed.push_back(&records[i]);
    }
    std::vector<Title_Place> places;
    for (size_t i = 0; i < listed.size(); i++)
        places.push_back(Title_Place_Of(*listed[i], i));
    Sort_By_Title(listed.data(), places.data(), listed.size());
    std::vector<uint32_t> order;
    for (size_t i = 0; i < places.size(); i++) {
        // place still holds the index given before the sort, so it leads back to the title's own
        // field. If two equal titles stand at 0 and 2, 2 must follow 0 and carry chunk 1.
        order.push_back(places[i].place);
        // Each title is marked as a repeat of the one before it or not.
        EXPECT_EQ(places[i].chunk == 1,
                  i > 0 && Compare_Titles(fields[places[i - 1].place].data(),
                                          fields[places[i].place].data()) == 0)
            << "item " << i;
    }
    return order;
}

std::vector<uint32_t> expectedPlaces(const std::vector<Field>& fields) {
    std::vector<uint32_t> order(fields.size());
    for (uint32_t i = 0; i < order.size(); i++)
        order[i] = i;
    // Only indices move, and equal titles keep them ascending, which is the order the sort under
    // test has to match.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return Compare_Titles(fields[a].data(), fields[b].data()) < 0;
    });
    return order;
}

TEST(TitleSort, OrdersAsCompareTitlesWithEqualTitlesInTheirOrder) {
    const std::string full(sizeof Vekt_Episode::title, 'T');
    // These cover an empty list, titles that are prefixes of others, titles filling the whole
    // field without a NUL, and bytes above 0x7f, whose order depends on whether they compare as
    // signed or unsigned.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"b"},
        {"b", "a", "b", "B", ""},
        {"abcd", "abc", "abcde", "abcd", "ab", "abcd"},
        {full, full.substr(0, 50), full, full.substr(0, 48) + "U"},
        {"\x82x", "zz", "\xff", "\x80", "a"},
        {"Star 1", "Star 10", "Star 2", "Star 1", "Star", "Star 1"},
    };
    for (const auto& titles : cases) {
        std::vector<Field> fields;
        for (const std::string& t : titles)
            fields.push_back(fieldOf(t));
        EXPECT_EQ(sortedPlaces(fields), expectedPlaces(fields)) << titles.size() << " titles";
    }
}

TEST(TitleSort, LongRandomListsGiveTheStableOrder) {
    // The fixed seed gives the same lists on every run.
    std::mt19937 random(7);
    const char letters[] = "ab\x90 ";
    for (size_t count : {13u, 200u, 5000u}) {
        std::vector<Field> fields;
        for (size_t i = 0; i < count; i++) {
            // Lengths run from 0 to 55 over four letters, so short titles repeat often.
            std::string t(random() % 56, 'a');
            for (char& c : t)
                c = letters[random() % 4];
            // A text one byte shorter than the field has its only NUL in the last byte, so that
            // byte is replaced only for still shorter texts.
            fields.push_back(fieldOf(t));
            // After the NUL the bytes are not the title's.
            if (t.size() < fields.back().size() - 1)
                fields.back().back() = char(random());
        }
        EXPECT_EQ(sortedPlaces(fields), expectedPlaces(fields)) << count << " titles";
    }
}

} // namespace
