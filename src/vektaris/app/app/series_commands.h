// The questions asked before a list with changes that could not be saved is given up.
#pragma once

// Before a list with changes that could not be saved is given up: puts it in the side file
// and tells where, or, when that fails too, tells that the changes will be lost and asks
// whether to go back to them. True for giving the list up; true at once when it holds no
// changes.
bool Put_Unsaved_List_Aside();

// Asks, after a failed save at exit, whether to quit all the same; true for quitting. No
// puts the list aside first, as Put_Unsaved_List_Aside does. Nothing is asked when the list
// holds no changes.
bool Quit_Without_Saving();

// Asks, after a failed save before Change Series, whether to go on to the chooser all the
// same; true for going on. Nothing is asked when the list holds no changes. The list is put
// aside only once another series is chosen.
bool Change_Series_Without_Saving();
