#include "vektaris.h"

void TVektaris::statistics(Vekt_Episode*) {}

TDialog* TVektaris::Stats_Dialog(char*, char*) { return nullptr; }
