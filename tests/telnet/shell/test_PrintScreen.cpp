// Print Screen: the text written to the port.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/PrintScreen.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Checks the bytes that SessionPrintScreen writes for one session with a mostly empty screen. An
// environment variable sends the printer port to a file for the length of the call, and the file
// is then read back and compared whole. A null value removes the variable; under Windows an empty
// value does that.
void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// A missing file reads as empty text, so the comparison fails with a message. Binary mode keeps
// the line ends as they were written.
std::string ReadAll(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        for (int c; (c = fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        fclose(f);
    }
    return text;
}

// BlankLines 2 on 80 x 24: two empty lines, 24 rows of 80 (NUL as blank), a form feed.
TEST(PrintScreen, Golden) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    r.Columns = 80, r.Rows = 24, r.BlankLines = 2, r.ChoiceInUse = 1;
    SetRecordText(r.PrintScreenPort2, "LPT2");
    r.CellsHandle = f.memory.globalAlloc(sizeof(Cell) * 80 * 24);
    Cell* cells = static_cast<Cell*>(f.memory.globalLock(r.CellsHandle));
    const char* line0 = "login: user";
    for (int i = 0; line0[i]; ++i)
        cells[i].Character = static_cast<uint8_t>(line0[i]);
    // The very last cell, 23 * 80 + 79 = 1919, shows a lost last row or column.
    cells[23 * 80 + 79].Character = '$';
    f.memory.globalUnlock(r.CellsHandle);

    const std::string port = "print_screen_lpt2.txt";
    // Output left from an earlier run could otherwise pass for this one's.
    remove(port.c_str());
    SetEnv("TARNWELL_PRINTER_LPT2", port.c_str());
    SessionPrintScreen(0);
    SetEnv("TARNWELL_PRINTER_LPT2", nullptr);

    std::string want = "\n\n" + std::string(line0) + std::string(80 - 11, ' ') + "\n";
    for (int row = 1; row < 23; ++row)
        want += std::string(80, ' ') + "\n";
    want += std::string(79, ' ') + "$\n\f";
#ifdef _WIN32
    // The port is opened in text mode.
    for (size_t at = want.find('\n'); at != std::string::npos; at = want.find('\n', at + 2))
        want.replace(at, 1, "\r\n");
#endif
    EXPECT_EQ(ReadAll(port), want);
}
}  // namespace
