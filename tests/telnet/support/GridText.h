// A grid's characters row by row for grid tests: "/" between rows, "." for a blank.
#pragma once
#include <string>

#include "telnet/engine/ScreenGrid.h"

inline std::string GridText(const Cell* cells, int columns, int rows) {
    std::string s;
    for (int i = 0; i < columns * rows; ++i) {
        s += cells[i].Character == ' ' ? '.' : static_cast<char>(cells[i].Character);
        if (i % columns == columns - 1 && i + 1 < columns * rows)
            s += '/';
    }
    return s;
}
