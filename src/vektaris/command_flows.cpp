#include "command_flows.h"

#include "vektaris.h"

void Add_Video_Flow(TVektaris&) {}

void Change_Episode_Flow(TVektaris&) {}

void Set_Current_Flow(TVektaris&) {}

void Change_Series_Flow(TVektaris&) {}
