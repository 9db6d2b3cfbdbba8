// What the list viewers share: how one item is drawn, and where a key or a drag past an edge
// moves the focus, reckoned in int whatever the viewer keeps its counts in.
#pragma once

#include "tv/drawbuf.h"
#include "tv/objects.h"

// from + by, kept within int.
int listStep(int from, long long by);

enum class ListItemLook { normal, focused, selected };

// Draws an item in the cells x .. x + width - 2: text is null where no item stands, and then
// the first cell of an empty list says so.
void drawListItem(TDrawBuffer& b, int x, int width, ListItemLook look, const char* text,
                  bool firstOfEmpty);

// Where a key moves the focus of a list of rows by cols items; false for a key it leaves alone.
bool listKeyTarget(ushort keyCode, int focused, int topItem, int range, int rows, int cols,
                   int& target);

// Where a drag past an edge of a list of the given size moves the focus, one step per mouse
// event; false while the mouse passes no edge.
bool listDragTarget(TPoint mouse, TPoint size, int cols, int focused, int& target);
