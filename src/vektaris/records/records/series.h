// The series of the franchise, numbered 1 to seriesCount, and what the program keeps and
// shows of each: its file, the texts of its boxes, its title and its major characters.
#pragma once

constexpr int seriesCount = 5;
constexpr int characterCount = 9;

constexpr bool Is_Series(int series) { return series >= 1 && series <= seriesCount; }

struct Series_Entry {
    // In the current directory.
    const char* file_name;
    // Before "has been loaded!" and "has been saved!".
    const char* message_prefix;
    // When the file is there but cannot be read, or is not there.
    const char* load_failure;
    // As the series chooser lists it.
    const char* title;
    // Bit n of a record's stars is character n.
    const char* characters[characterCount];
};

inline constexpr Series_Entry seriesTable[seriesCount] = {
    {"vektaris.dat",
     "Original Series ",
     "Can't Load Series! Opening as new...",
     "The Original Series",
     {"Capt. Dorran", "Cmd. Velik", "Dr. Haskel", "Lt. Tamori", "Ens. Brodin", "Lt. Nalani",
      "Lt. Cmd. Ferro", "Yeoman Pell", "Lt. Orme"}},
    {"vekttoon.dat",
     "Animated Series ",
     "Can't Load Series! Opening as new...",
     "The Animated Series",
     {"Capt. Dorran", "Cmd. Velik", "Dr. Haskel", "Lt. Tamori", "Ens. Brodin", "Lt. Nalani",
      "Lt. Cmd. Ferro", "Lt. Zarn", "Silas Grubb"}},
    {"vektotr.dat",
     "The Outer Reach ",
     "Can't Load Series! Opening as new..",
     "The Outer Reach",
     {"Capt. Marchal", "Cmd. Tolland", "Dr. Havel", "Counselor Ayla", "Toby Havel", "Lt. Grath",
      "Lt. Cmd. Quill", "Chief Dunleavy", "Solenne"}},
    {"vekthst.dat",
     "Harbor Station ",
     "Can't Load Series! Opening as new...",
     "Harbor Station",
     {"Cmd. Abara", "Vex", "Dr. Kassim", "Morl", "Major Tesh", "Lt. Ilan", "Remy Abara",
      "Chief Dunleavy", "Pip"}},
    {"vektway.dat",
     "Wayfarer ",
     "Can't Load Series! Opening as new...",
     "Wayfarer",
     {"Capt. Hollis", "Cmd. Tenoch", "The Doctor", "Ombrel", "Ensign Pak", "Lt. Calder",
      "Lt. Vasca", "Ysa", "Lt. Sarev"}},
};

// Series 1 to 5; null for any other number.
constexpr const Series_Entry* Series_Of(int series) {
    return Is_Series(series) ? &seriesTable[series - 1] : nullptr;
}

// The character list of series 1 to 5; null for any other number.
constexpr const char* const* Character_List(int series) {
    return Is_Series(series) ? seriesTable[series - 1].characters : nullptr;
}

// The title of series 1 to 5; null for any other number.
constexpr const char* Series_Title(int series) {
    return Is_Series(series) ? seriesTable[series - 1].title : nullptr;
}
