#include "vektaris.h"

void TVektaris::print_catalog() {}
