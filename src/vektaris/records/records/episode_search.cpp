/*
 * Finds episodes by flattening a record into one case-folded text and looking for each typed word
 * in it. The constructor folds the typed words through the same table as the record's fields, so
 * the two compare byte for byte. Each field ends in a line feed, which keeps a word from matching
 * across two fields.
 */
#include "records/episode_search.h"

#include "records/case_fold.h"
#include "records/catalogue_names.h"
#include "records/series.h"

#include <algorithm>
#include <cstring>

namespace {

class Folded_Text {
public:
    explicit Folded_Text(char* text) : start(text), at(text) {}

    // Stops at a zero byte or at limit, so an array filled to its last byte needs no terminator;
    // with SIZE_MAX the string must have one.
    void field(const char* s, size_t limit) {
        for (size_t i = 0; i < limit && s[i] != 0; i++)
            *at++ = char(caseFold[static_cast<unsigned char>(s[i])]);
        *at++ = '\n';
    }
    void number(int32_t value) {
        char digits[12];
        char* d = digits + sizeof digits;
        // Negated as unsigned, since -2147483648 has no positive int32_t; its ten digits and the
        // sign take 11 of the 12 bytes.
        uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
        do {
            *--d = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            *--d = '-';
        std::memcpy(at, d, size_t(digits + sizeof digits - d));
        at += digits + sizeof digits - d;
    }
    void put(char c) { *at++ = c; }
    size_t length() const { return size_t(at - start); }

private:
    char* start;
    char* at;
};

} // namespace

size_t Searched_Text(const Vekt_Episode& e, const char* const* characters, char* text) {
    Folded_Text t(text);
    t.number(e.episode_no);
    t.put('\n');
    t.field(e.title, sizeof e.title);
    t.field(e.director, sizeof e.director);
    t.field(e.writer, sizeof e.writer);
    // Bit i of stars selects characters[i]; a null table leaves the names out.
    for (int i = 0; characters != nullptr && i < characterCount; i++)
        if (e.stars & (1u << i))
            t.field(characters[i], SIZE_MAX);
    t.field(e.air_date, sizeof e.air_date);
    // A price of 5 becomes "$5", so both "5" and "$5" match it.
    t.put('$');
    t.number(e.price);
    t.put('\n');
    for (int i = 0; i < videoFormatCount; i++)
        if (e.media_type & (1u << i)) {
            t.field(videoFormatMarks[i], SIZE_MAX);
            t.field(videoFormatNames[i], SIZE_MAX);
        }
    for (int i = 0; i < speedCount; i++)
        if (e.speed & (1u << i))
            t.field(speedNames[i], SIZE_MAX);
    t.field(e.Abstract, std::min<size_t>(e.Abstract_Size, sizeof e.Abstract));
    return t.length();
}

Episode_Search::Episode_Search(const char* typed, int series) : characters(Character_List(series)) {
    std::string word;
    for (const char* p = typed;; p++) {
        if (*p == ' ' || *p == 0) {
            // Leading, trailing or doubled spaces give no empty words.
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == 0)
                break;
        } else {
            word += char(caseFold[static_cast<unsigned char>(*p)]);
        }
    }
}

bool Episode_Search::finds(const Vekt_Episode& record) const {
    char text[searchedTextCapacity];
    const size_t length = Searched_Text(record, characters, text);
    for (const std::string& word : words)
        if (memmem(text, length, word.data(), word.size()) == nullptr)
            return false;
    // With no words at all, every record is found.
    return true;
}
