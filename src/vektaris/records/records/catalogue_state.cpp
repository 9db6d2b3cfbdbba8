// The catalogue's program-wide state and its values at start-up.
#include "records/catalogue_state.h"

short Series_Selection = 1;
short current_episode = 0;
Vekt_Episode* strt = nullptr;
Vekt_Episode* lst = nullptr;
Vekt_Episode* Working_Episode = nullptr;
short EmptyDB = 0;
EpisodeRec Episode_List = {{nullptr, 0}};
Series_Info new_series = {0};
ushort Browse_Order_Choice = 0;
