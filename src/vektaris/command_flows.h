// The command flows that run the episode and series dialogs.
#pragma once

class TVektaris;

void Add_Video_Flow(TVektaris& app);
void Change_Episode_Flow(TVektaris& app);
void Set_Current_Flow(TVektaris& app);
void Change_Series_Flow(TVektaris& app);
