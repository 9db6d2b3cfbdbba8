// The columns of Browse Episodes' list at a width: No, Title, Air Date and Price always, then
// Director, Formats and Speeds as far as the width allows.
#pragma once

#include "records/episode.h"

#include <string>

struct Browse_Columns {
    int title = 0;
    // 0 when the column is not shown.
    int director = 0;
    bool formats = false;
    bool speeds = false;
};

Browse_Columns Columns_For_Width(int width);
std::string Browse_Heading(const Browse_Columns& columns);
std::string Browse_Row(const Browse_Columns& columns, const Vekt_Episode& record);
