// The support report's six texts from chosen facts, and its file.
#include "browser/shell/SupportReport.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks that the support report is built purely from a SupportFacts, so any machine can be
// described without being present. Facts gives a complete Windows NT description with a printer
// and WinSock; a test alters what it needs, has SupportReport_Make fill the labels and values, and
// compares the rows by index. The last test also writes a finished report to a file and reads it
// back.
SupportFacts Facts() {
    SupportFacts f = {};
    f.productName = "Roamwell Tolmar";
    f.windowsMajor = 3;
    f.windowsMinor = 95;
    f.win32sVersion = "1.30.172";
    f.horzRes = 1280;
    f.vertRes = 1024;
    f.bitsPixel = 32;
    f.planes = 1;
    // In order: driver version, technology, text, line and raster capabilities. The report prints
    // a different choice of them for the screen and for the printer.
    f.screen = {0x400, 2, 0x7fff, 0xfffe, 0x7f99};
    f.displayDriver = "VGA";
    f.hasPrinter = 1;
    f.printerDriver = "winspool";
    f.printerDevice = "PDF";
    f.printerPort = "CUPS:PDF";
    // The two raster bits combine to 0x801 and are the ones the report names BITBLT and
    // STRETCHBLT.
    f.printer = {0x100, 2, 0x3, 0, 0x0001 | 0x0800};
    f.winsockInUse = 1;
    f.winsockMajor = 1;
    f.winsockMinor = 1;
    f.winsockDescription = "WinSock 2.0";
    f.winsockStatus = "Running";
    f.maxSockets = 32767;
    f.maxUdpDg = 65467;
    f.networkEnabled = 1;
    return f;
}

// The row is copied into a string because the report it comes from ends with this call.
std::string Value(const SupportFacts& f, int row) {
    SupportReport r;
    SupportReport_Make(&f, &r);
    return r.value[row];
}

}  // namespace

TEST(SupportReport, TextsFollowTheFacts) {
    SupportFacts f = Facts();
    SupportReport r;
    SupportReport_Make(&f, &r);
    const char* labels[] = {"Roamwell Tolmar Version:", "Operating System:", "Video Mode:", "Video Support:",
                            "Printer Support:", "Network Support:"};
    for (int i = 0; i < SUPPORT_ROWS; i++) EXPECT_STREQ(labels[i], r.label[i]) << i;
    EXPECT_STREQ("1.0.2.8 (1.02) (Nov  3 1994)", r.value[0]);
    EXPECT_STREQ("Windows NT 3.95", r.value[1]);
    // 2 to the power of 32 is one more than a 32-bit unsigned number can hold, so this count needs
    // wider arithmetic.
    EXPECT_STREQ("1280 x 1024 at 32 bits (4294967296 colors)", r.value[2]);
    // Not every set bit gets a name: 0x7f99 also contains 0x0200, RC_DIBTODEV, which adds no word.
    // The driver name is absent here and appears only in the Win32s case below.
    EXPECT_STREQ("[ver 0x00000400][text 0x00007fff][line 0x0000fffe]\r\n[cap 0x00007f99]"
                 " BITBLT DI_BITMAP PALETTE STRETCHBLT STRETCHDIB BITMAP64",
                 r.value[3]);
    EXPECT_STREQ("[winspool,PDF,CUPS:PDF]\r\n[ver 0x00000100][tech 2][text 0x00000003]\r\n[cap 0x00000801]"
                 " BITBLT STRETCHBLT",
                 r.value[4]);
    EXPECT_STREQ("[ver 1.1][desc WinSock 2.0][status Running][iMaxSockets 32767][iMaxUdpDg 65467]", r.value[5]);
}

// Each row starts from fresh facts, so changes do not add up. The cases also fix which fact wins:
// version 4 drops the Win32s note even with isWin32s set, and a disabled network is reported ahead
// of a missing WinSock. One bit on 4 planes counts as 4 bits, giving 16 colors.
TEST(SupportReport, Variants) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(SupportFacts&);
        int row;
        const char* expected;
    } rows[] = {
        {"Win32s", [](SupportFacts& f) { f.isWin32s = 1; f.windowsMinor = 10; }, 1,
         "Windows 3.10 (Win32s version 1.30.172)"},
        {"Win32s without WIN32S.INI", [](SupportFacts& f) { f.isWin32s = 1; f.windowsMinor = 11; f.win32sVersion = nullptr; },
         1, "Windows 3.11 (Win32s version unknown)"},
        {"Win32s on Windows 4", [](SupportFacts& f) { f.isWin32s = 1; f.windowsMajor = 4; f.windowsMinor = 0; }, 1,
         "Windows 4.0"},
        {"Win32s display driver", [](SupportFacts& f) { f.isWin32s = 1; f.screen.rasterCaps = 0; }, 3,
         "VGA\r\n[ver 0x00000400][text 0x00007fff][line 0x0000fffe]\r\n[cap 0x00000000]"},
        {"planes above bits", [](SupportFacts& f) { f.bitsPixel = 1; f.planes = 4; }, 2, "1280 x 1024 at 4 bits (16 colors)"},
        {"no printer", [](SupportFacts& f) { f.hasPrinter = 0; }, 4, "[No Printer Currently Setup in Roamwell Tolmar]"},
        {"no WinSock", [](SupportFacts& f) { f.winsockInUse = 0; }, 5, "No appropriate network support is available"},
        {"-local", [](SupportFacts& f) { f.winsockInUse = 0; f.networkEnabled = 0; }, 5, "Network access disabled"},
    };
    for (const Row& row : rows) {
        SupportFacts f = Facts();
        row.change(f);
        EXPECT_EQ(row.expected, Value(f, row.row)) << row.name;
    }
    SupportFacts f = Facts();
    std::string longName(1000, 'd');
    // The facts hold only a pointer, so longName has to outlive the call that builds the report.
    f.winsockDescription = longName.c_str();
    // The 1000-letter description is cut so that the whole row, its bracketed fields included,
    // ends at 511 characters.
    EXPECT_EQ(511u, Value(f, 5).size());
}

TEST(SupportReport, TheFileHoldsTheSixBlocks) {
    SupportFacts f = Facts();
    f.hasPrinter = 0;
    SupportReport r;
    SupportReport_Make(&f, &r);
    std::string path = testing::TempDir() + "support_report.txt";
    ASSERT_EQ(0, SupportReport_Write(&r, "ORV Roamwell Tolmar", path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Text mode: the file's newlines are the platform's.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::string expected = "ORV Roamwell Tolmar\nVersion 1.02 \n\nTechnical Support Configuration Information\n" +
                           std::string(79, '=') + "\n\n";
    for (int i = 0; i < SUPPORT_ROWS; i++) {
        std::string value = r.value[i];
        // The search restarts from the front after each erase, so a doubled return before a
        // newline is removed completely, just as in the text read from the file.
        for (size_t at; (at = value.find("\r\n")) != std::string::npos;) value.erase(at, 1);
        expected += std::string(r.label[i]) + "\n" + value + "\n\n";
    }
    EXPECT_EQ(expected, text);
    remove(path.c_str());
    // A folder that does not exist makes the file impossible to open, and the failure comes back
    // as -1.
    EXPECT_EQ(-1, SupportReport_Write(&r, "x", (testing::TempDir() + "no/such/dir/r.txt").c_str()));
}
