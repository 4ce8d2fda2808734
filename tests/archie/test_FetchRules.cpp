// Download rules: DOS names with and without a path (device names before any dot), what
// Cancel in the rename dialog leaves, the local path, and the text of each failure code.
#include <gtest/gtest.h>

#include <string>

#include "archie/FetchRules.h"

// Runs tables of names, paths and codes through functions that need no network or dialog. A name
// must pass the DOS check, which takes a path only if its flag is set; the looser check after a
// cancelled rename lets through names that are merely too long or oddly formed. Joining adds the
// download directory, and a failed download's code is turned into the message to show.
TEST(FetchRules, DosFileNames)
{
    struct Row {
        // The limits are eight characters and an extension of three: ABCDEFGH.TXT just fits, while
        // LONGFILENAME and readme.html do not. The extension may be empty, as in "X.", but the
        // part before the dot may not. COM9 is a device, COM10 an ordinary name.
        const char* name;
        bool server;   // as the server names it (no path)
        // A path is accepted here, but its last part must still be a valid name: "..\x" passes,
        // "..\" has no name left and "sub\CON" ends in a device. Forward slashes and colons fail
        // either way.
        bool typed;    // typed into the rename dialog (path allowed)
    } rows[] = {
        {"README", true, true},
        {"README.TXT", true, true},
        {"readme.html", false, false},
        {"A.B.C", false, false},
        {"CON", false, false},
        {"con", false, false},
        {"CON.TXT", false, false},
        {"nul.zip", false, false},
        {"COM9.TXT", false, false},
        {"LPT4", false, false},
        {"clock$.x", false, false},
        {"COM10", true, true},
        {"CONSOLE.TXT", true, true},
        {"a b", false, false},
        {"LONGFILENAME", false, false},
        {"ABCDEFGH.TXT", true, true},
        {".TXT", false, false},
        {"X.", true, true},
        {"", false, false},
        {"sub\\name.txt", false, true},
        {"..\\x", false, true},
        {"..\\", false, false},
        {"sub\\CON", false, false},
        {"x/y", false, false},
        {"c:x", false, false},
        {"caf\xe9", false, false},
        {"~$!#%&-{", true, true},
        {"(a)@`'.^_}", true, true},
    };
    for (const Row& r : rows) {
        // Comparing with 0 turns the result into a bool, so a nonzero value other than 1 also
        // counts as true.
        EXPECT_EQ(IsValidDosFileName(r.name, FALSE) != 0, r.server) << r.name;
        EXPECT_EQ(IsValidDosFileName(r.name, TRUE) != 0, r.typed) << r.name;
    }
}

TEST(FetchRules, CancelInRenameKeepsOnlySafeNames)
{
    struct Row {
        const char* name;
        // Length, spaces and extra dots do no harm here, so "averylongname.tar.gz" is kept
        // although the DOS check refuses it. Separators, a drive letter or a device name could
        // lead away from a plain file in the download directory.
        bool keeps;
    } rows[] = {
        {"averylongname.tar.gz", true}, {"a b", true},      {"readme.html", true}, {"..\\x", false},
        {"sub\\name.txt", false},       {"x/y", false},     {"c:x", false},        {"CON.TXT", false},
        {"nul", false},                 {"lpt9.doc", false}, {"COM10", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RenameCancelKeepsName(r.name) != 0, r.keeps) << r.name;
}

TEST(FetchRules, LocalPaths)
{
    // The backslash is added only where the directory lacks one at its end. An empty directory
    // gets none, since "\x.zip" would mean the root of the drive.
    EXPECT_STREQ(JoinLocalPath("\\DL", "x.zip"), "\\DL\\x.zip");
    EXPECT_STREQ(JoinLocalPath("\\DL\\", "x.zip"), "\\DL\\x.zip");
    EXPECT_STREQ(JoinLocalPath("", "x.zip"), "x.zip");
    EXPECT_STREQ(JoinLocalPath("C:\\", "x.zip"), "C:\\x.zip");
}

TEST(FetchRules, FailureTexts)
{
    // Shared start of the messages that name their code; the rows add the number and the closing
    // bracket.
    const std::string ftp = "FTP encountered an error while trying to download the selected file.\r\n"
                            "The FTP server may be down.\r\n(Error = ";
    const std::string unknown = "FTP encountered an unknown error while trying to download the\r\n"
                                "selected file.  The FTP server may be down.\r\n(Error = ";
    struct Row {
        // Codes 2, 4, 5, 6 and 7 have texts of their own without a number. The rest of 1 to 12
        // share the ftp text, and values outside that range, such as 0, 13 and -1, get the unknown
        // one.
        int code;
        std::string text;
    } rows[] = {
        {0, unknown + "0)."},
        {1, ftp + "1)."},
        {2, "Cannot resolve the host name for the FTP server.\r\nYour name server may not be set up correctly."},
        {3, ftp + "3)."},
        {4, "Unable to connect to the FTP server.\r\nThe FTP server may be temporarily down."},
        {5, "Unable to log in to the FTP server.\r\n  The FTP server may be temporarily down or may not support "
            "anonymous FTP."},
        {6, "The download was cancelled prematurely."},
        {7, "Error opening the local file for the download.\r\nThis may be due to an invalid file name.\r\nTry "
            "renaming the file to one that is valid for DOS."},
        {8, ftp + "8)."},
        {9, ftp + "9)."},
        {10, ftp + "10)."},
        {11, ftp + "11)."},
        {12, ftp + "12)."},
        {13, unknown + "13)."},
        {-1, unknown + "-1)."},
    };
    for (const Row& r : rows)
        EXPECT_EQ(std::string(DownloadErrorText(r.code)), r.text) << r.code;
}
