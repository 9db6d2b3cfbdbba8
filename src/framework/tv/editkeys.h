// The memo's key map: the classic editor's keys, with its Ctrl-Q and Ctrl-K prefixes.
#pragma once

#include "tv/ttypes.h"

enum class EditCommand : uchar {
    // Not a key of the map: the key is typed, or left to the owner.
    none,
    // Ctrl-Q or Ctrl-K: the next key is read in that prefix's map.
    prefix,
    // Find and replace: there is nothing to search with, and the key does nothing.
    search,
    charLeft,
    charRight,
    wordLeft,
    wordRight,
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    lineStart,
    lineEnd,
    textStart,
    textEnd,
    newLine,
    backSpace,
    delChar,
    delWordLeft,
    delWordRight,
    delLine,
    delToLineStart,
    delToLineEnd,
    undo,
    insMode,
    indentMode,
    copy,
    cut,
    paste,
    startSelect,
    hideSelect,
};

class TEditKeys {
public:
    // The command of a key. A prefix holds for the one key after it; a key the prefix does
    // not know is read as a first key.
    EditCommand command(ushort keyCode);
    void reset() { prefix = Prefix::none; }

private:
    enum class Prefix : uchar { none, quick, block };
    Prefix prefix = Prefix::none;
};
