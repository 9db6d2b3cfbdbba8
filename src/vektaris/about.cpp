#include "vektaris.h"

void TVektaris::about() {}

TDialog* TVektaris::About_Dialog() { return nullptr; }
