/*
 * Answers null for three dialog builders of the application class.
 */
#include "vektaris.h"

TDialog* TVektaris::Add_Episode(int) { return nullptr; }

TDialog* TVektaris::Change_Current_Episode() { return nullptr; }

TDialog* TVektaris::New_Series() { return nullptr; }
