// The windows' status texts as the user reads them, and the viewer's command line.
#include <gtest/gtest.h>

#include "gopher/ViewTexts.h"
#include "tests/gopher/GopherCoreTest.h"

// In RowsUpdatedText a third argument of 0 gives the completed text and 40 the receiving one; with
// 32766 rows out of 40000 the notice about the maximum follows. 4294967295 is the largest 32-bit
// unsigned count, so a signed conversion on the way to the text would show up here as -1.
TEST(ViewTexts, StatusLines)
{
    const struct {
        CString text;
        const char* expected;
    } cases[] = {
        {RowsShownText(0, true), "Loaded 0 Items ...Please wait"},
        {RowsShownText(12, false), "Loaded 12 Items...Completed"},
        {RowsUpdatedText(40, 40, 40), "Loaded 40 Items...Receiving data"},
        {RowsUpdatedText(40, 40, 0), "Loaded 40 Items...Completed"},
        {RowsUpdatedText(32766, 40000, 0), "Loaded 32766 Items...Completed.  Maximum items displayed, reduce font size"},
        {TextLoadedText(1000, 12, false), "Loaded 1000 bytes of data, 12 Lines"},
        {TextLoadedText(32766, 700, true), "Loaded 32766 bytes of data, 700 Lines, Maximum size reached, truncated file"},
        {ErrorEndText("Loaded 5 bytes of data, 1 Lines", "Connection reset"),
         "Loaded 5 bytes of data, 1 Lines, Gopher Error: Connection reset"},
        {DownloadCompletedText("C:\\TEMP\\a.BIN", 0), "Download completed for file: C:\\TEMP\\a.BIN, 0 bytes of data Received"},
        {DownloadCompletedText("x", 4294967295ul), "Download completed for file: x, 4294967295 bytes of data Received"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, S(c.text));
}

// The parameters keep their place even when empty, which is why two spaces follow NOTEPAD. Only
// the path that contains a space is put in quotes.
TEST(ViewTexts, ViewerCommandLine)
{
    EXPECT_EQ("NOTEPAD  C:\\TEMP\\README.TXT", S(ViewerCommandLine("NOTEPAD", "", "C:\\TEMP\\README.TXT")));
    EXPECT_EQ("view -r \"C:\\My Files\\a.GIF\"", S(ViewerCommandLine("view", "-r", "C:\\My Files\\a.GIF")));
}
