// The about box's texts: the version default, the name and version line, the title and
// the WinSock version line of a version word.
#include <gtest/gtest.h>

#include <string>

#include "suite/framework/AboutTexts.h"

namespace {
// Tables of inputs and exact expected lines run through the about box's text functions, the name
// line taking its version from AboutVersionText. S copies each CString by its length, so the
// comparison covers the whole text.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
}  // namespace

TEST(AboutTexts, NameLineAndTitle)
{
    struct Row {
        const char* name;
        // Null and empty give the default; other text is appended as it stands, so " Version 2.5b"
        // shows two blanks after the dash and "1.0" one.
        const char* version;   // as the program gives it
        const char* line;
        const char* title;
    } rows[] = {
        {"Scrivane ", "", "ORV Scrivane  for Windows  -  Version 3.0", "About Scrivane "},
        {"Scrivane ", nullptr, "ORV Scrivane  for Windows  -  Version 3.0", "About Scrivane "},
        {"Delvane", " Version 2.5b", "ORV Delvane for Windows  -  Version 2.5b", "About Delvane"},
        {"Seekmer", "1.0", "ORV Seekmer for Windows  - 1.0", "About Seekmer"},
        {"", "", "ORV  for Windows  -  Version 3.0", "About "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(S(AboutNameLine(r.name, AboutVersionText(r.version))), r.line);
        EXPECT_EQ(S(AboutTitle(r.name)), r.title);
    }
}

TEST(AboutTexts, WinSockVersionMajorFromTheLowByte)
{
    struct Row {
        // Both bytes print in decimal: 0xFF0A has 0x0A = 10 below and 0xFF = 255 above, hence
        // 10.255.
        uint16_t version;
        const char* line;
    } rows[] = {
        {0x0101, "WinSock DLL Version 1.1"},
        {0x0002, "WinSock DLL Version 2.0"},
        {0x0202, "WinSock DLL Version 2.2"},
        {0x0000, "WinSock DLL Version 0.0"},
        {0xFF0A, "WinSock DLL Version 10.255"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(S(AboutWinSockLine(r.version)), r.line) << r.version;
}
