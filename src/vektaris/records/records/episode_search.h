// Finding episodes by the words typed: a record is found when every word appears in one of
// its fields (number, title, director, writer, the names of its characters, air date, price,
// formats, speeds, abstract), letters compared without their case.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <string>
#include <vector>

class Episode_Search {
public:
    // The characters' names are the series' own.
    Episode_Search(const char* typed, int series);

    bool noWords() const { return words.empty(); }
    bool finds(const Vekt_Episode& record) const;

private:
    std::vector<std::string> words;
    const char* const* characters;
};

// The record's searched fields, case folded, one after another with a line feed between
// them, into text; answers the length. text holds searchedTextCapacity bytes.
constexpr size_t searchedTextCapacity = 1536;
size_t Searched_Text(const Vekt_Episode& record, const char* const* characters, char* text);
