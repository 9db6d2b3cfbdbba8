/*
 * Turns key codes into editing commands, in one step or two. A key is normally sought in
 * firstKeys; Ctrl-Q and Ctrl-K found there return EditCommand::prefix and leave a state in the
 * TEditKeys object, which sends the next key to quickKeys or blockKeys first. Because of that
 * state, one object has to be given the keys in the order they were typed.
 */
#include "tv/editkeys.h"

#include "tv/events.h"

#include <cctype>

namespace {
struct KeyCommand {
    ushort key;
    EditCommand command;
};

constexpr KeyCommand firstKeys[] = {
    {kbLeft, EditCommand::charLeft},
    {kbCtrlS, EditCommand::charLeft},
    {kbRight, EditCommand::charRight},
    {kbCtrlD, EditCommand::charRight},
    {kbCtrlLeft, EditCommand::wordLeft},
    {kbCtrlA, EditCommand::wordLeft},
    {kbCtrlRight, EditCommand::wordRight},
    {kbCtrlF, EditCommand::wordRight},
    {kbUp, EditCommand::lineUp},
    {kbCtrlE, EditCommand::lineUp},
    {kbDown, EditCommand::lineDown},
    {kbCtrlX, EditCommand::lineDown},
    {kbPgUp, EditCommand::pageUp},
    {kbCtrlR, EditCommand::pageUp},
    {kbPgDn, EditCommand::pageDown},
    {kbCtrlC, EditCommand::pageDown},
    {kbHome, EditCommand::lineStart},
    {kbEnd, EditCommand::lineEnd},
    {kbCtrlHome, EditCommand::textStart},
    {kbCtrlEnd, EditCommand::textEnd},
    {kbEnter, EditCommand::newLine},
    {kbBack, EditCommand::backSpace},
    {kbCtrlH, EditCommand::backSpace},
    {kbDel, EditCommand::delChar},
    {kbCtrlG, EditCommand::delChar},
    {kbCtrlBack, EditCommand::delWordLeft},
    {kbAltBack, EditCommand::delWordLeft},
    {kbCtrlT, EditCommand::delWordRight},
    {kbCtrlDel, EditCommand::delWordRight},
    {kbCtrlY, EditCommand::delLine},
    {kbCtrlU, EditCommand::undo},
    {kbIns, EditCommand::insMode},
    {kbCtrlV, EditCommand::insMode},
    {kbCtrlO, EditCommand::indentMode},
    {kbCtrlIns, EditCommand::copy},
    {kbShiftDel, EditCommand::cut},
    {kbShiftIns, EditCommand::paste},
    {kbCtrlL, EditCommand::search},
    {kbCtrlQ, EditCommand::prefix},
    {kbCtrlK, EditCommand::prefix},
};

// The prefixes' keys are letters, read alike in either case and with Ctrl.
struct LetterCommand {
    char letter;
    EditCommand command;
};

// The search entries keep their keys from falling through to firstKeys, where Ctrl-F after Ctrl-Q
// would move a word right.
constexpr LetterCommand quickKeys[] = {
    {'R', EditCommand::textStart},    {'C', EditCommand::textEnd},
    {'S', EditCommand::lineStart},    {'D', EditCommand::lineEnd},
    {'Y', EditCommand::delToLineEnd}, {'H', EditCommand::delToLineStart},
    {'A', EditCommand::search},       {'F', EditCommand::search},
};

constexpr LetterCommand blockKeys[] = {
    {'B', EditCommand::startSelect}, {'K', EditCommand::copy},       {'C', EditCommand::paste},
    {'Y', EditCommand::cut},         {'H', EditCommand::hideSelect},
};

template <class Table> EditCommand lookUpLetter(const Table& table, ushort keyCode) {
    int c = keyCode & 0xFF;
    // A code with a scan code is no letter here; otherwise kbBack (0x0E08) after Ctrl-Q would pass
    // for Ctrl-H and delete to the line start.
    if ((keyCode >> 8) != 0)
        return EditCommand::none;
    // Control codes become capitals: Ctrl-S is 19, and 19 + 64 is 83, 'S', so after Ctrl-Q it
    // gives lineStart just as 's' does.
    if (c >= 1 && c <= 26)
        c += 'A' - 1;
    for (const LetterCommand& k : table)
        if (k.letter == std::toupper(c))
            return k.command;
    return EditCommand::none;
}
} // namespace

EditCommand TEditKeys::command(ushort keyCode) {
    // Cleared before any lookup, so a prefix never outlives the next key, known or not; only the
    // loop below sets it again.
    Prefix held = prefix;
    prefix = Prefix::none;
    if (held != Prefix::none) {
        EditCommand c = held == Prefix::quick ? lookUpLetter(quickKeys, keyCode)
                                              : lookUpLetter(blockKeys, keyCode);
        // A miss goes on to firstKeys: Ctrl-K then kbLeft still moves left, and Ctrl-K then Ctrl-Q
        // starts the other prefix.
        if (c != EditCommand::none)
            return c;
    }
    for (const KeyCommand& k : firstKeys)
        if (k.key == keyCode) {
            if (keyCode == kbCtrlQ)
                prefix = Prefix::quick;
            else if (keyCode == kbCtrlK)
                prefix = Prefix::block;
            return k.command;
        }
    return EditCommand::none;
}
