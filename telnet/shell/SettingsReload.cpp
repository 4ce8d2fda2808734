// The settings program's command line and the recolouring of cells after new colours.
#include "SettingsReload.h"

#include "telnet/engine/ScreenGrid.h"

std::string SettingsCommandLine(int emulatorIndex, const char* etc, const char* configurationFile) {
    static const char* const codes[] = {"4 ", "5 ", "2 ", "0 ", "3 ", "1 ", ""};
    std::string line = "haldrive.exe ";
    if (emulatorIndex >= 0 && emulatorIndex < static_cast<int>(sizeof codes / sizeof codes[0]))
        line += codes[emulatorIndex];
    line += '"';
    line += etc ? etc : "";
    line += '\\';
    line += configurationFile ? configurationFile : "";
    line += '"';
    return line;
}

namespace {
bool ShowsPair(uint16_t attribute, BoldPair pair) {
    const int foreground = attribute >> 4 & 15, background = attribute & 15;
    return (pair.Foreground < 0 || foreground == pair.Foreground) &&
           (pair.Background < 0 || background == pair.Background);
}
uint16_t WithColours(uint16_t attribute, uint8_t colours) {
    return static_cast<uint16_t>((attribute & 0xFF00) | colours);
}
}  // namespace

uint8_t RecolourBoldCells(Cell* cells, int count, BoldPair before, int foreground, int background, BoldPair now) {
    const uint8_t normal = static_cast<uint8_t>((foreground & 15) << 4 | (background & 15));
    const int boldForeground = now.Foreground >= 0 ? now.Foreground : foreground;
    const int boldBackground = now.Background >= 0 ? now.Background : background;
    const uint8_t bold = static_cast<uint8_t>((boldForeground & 15) << 4 | (boldBackground & 15));
    for (int i = 0; i < count; ++i) {
        uint16_t& a = cells[i].Attribute;
        if (!before.Present() && !now.Present()) {
            a = WithColours(a, normal);
        } else if (!before.Present()) {
            a = (a & ATTR_BOLD) ? static_cast<uint16_t>(WithColours(a, bold) & ~ATTR_BOLD) : WithColours(a, normal);
        } else if (now.Present()) {
            a = WithColours(a, ShowsPair(a, before) ? bold : normal);
        } else {
            const bool wasBold = ShowsPair(a, before);
            a = WithColours(a, normal);
            if (wasBold)
                a |= ATTR_BOLD;
        }
    }
    return normal;
}

void RecolourAllCells(Cell* cells, int count, uint8_t colours) {
    for (int i = 0; i < count; ++i)
        cells[i].Attribute = WithColours(cells[i].Attribute, colours);
}

void Recolour5250Cells(Cell* cells, int cellCount, const Tn5250Recolour& s) {
    for (int p = 0; p < s.Columns * s.Rows; ++p) {
        const int cell = p / s.Columns * s.RecordColumns + p % s.Columns;
        if (cell >= cellCount)
            break;
        const uint8_t attribute = s.AttributePlane[p];
        const int flags = attribute >= 0x20 && attribute <= 0x3F ? s.FlagsOf[attribute - 0x20] : 0;
        cells[cell].Attribute = flags == 8 ? s.FixedPair : s.CellAttribute(flags, cells[cell].Attribute);
    }
}
