// Download names: the examples, tokens of 8 characters on first try and retry, path
// separators in any order, device names, the retry bound and bytes outside ASCII; every
// name a valid 8.3 name without a path.
#include <gtest/gtest.h>

#include "gopher/DownloadName.h"
#include "GopherCoreTest.h"

namespace {

// Checks how a gopher selector and a retry character become a DOS file name of at most eight
// characters, a dot and an extension. One table pins exact names, and a second test puts awkward
// selectors through the whole run of retries and judges the results by form alone, with this
// function. The retry characters come from NextRetryCharacter, which both loops follow until it
// returns 0.
bool IsValid83(const std::string& name)
{
    static const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMONPQRSTUVWXYZ0123456789_^$~!#%&-{}()@`'";
    size_t dot = name.find('.');
    // The dot must be there, with one to eight characters before it and at most three behind. For
    // "readme.TXT" dot is 6 and 10 - 6 - 1 = 3.
    if (dot == std::string::npos || dot == 0 || dot > 8 || name.size() - dot - 1 > 3)
        return false;
    // Only the first dot is skipped. The alphabet has no dot, so a second one fails here, as do
    // blanks and path separators.
    for (size_t i = 0; i < name.size(); i++)
        if (i != dot && alphabet.find(name[i]) == std::string::npos)
            return false;
    return true;
}

}  // namespace

TEST(DownloadName, NamesFromSelectors)
{
    // The name comes from what follows the last separator, whichever of '/', '\\' and ':' that is,
    // and ends at a blank or dot. With nothing usable left, or with a device name such as CON, it
    // becomes GO plus the retry character.
    struct Row {
        std::string selector;
        // '0' is the first try and changes nothing; another character replaces the last one of the
        // name after the cut to eight, so VeryLongName with '1' gives VeryLon1.
        char retry;
        const char* ext;
        const char* name;
    } rows[] = {
        {"0/pub/readme.txt", '0', "TXT", "readme.TXT"},
        {"1/a/VeryLongName", '0', "TXT", "VeryLong.TXT"},
        {"1/a/VeryLongName", '1', "TXT", "VeryLon1.TXT"},
        {"/pub/dir/", '0', "TXT", "GO0.TXT"},
        {"/pub/dir/", '1', "TXT", "GO1.TXT"},
        {"/pub/dir/", 'Z', "TXT", "GOZ.TXT"},
        {"/eight/ABCDEFGH", '0', "BIN", "ABCDEFGH.BIN"},
        {"/eight/ABCDEFGH", '2', "BIN", "ABCDEFG2.BIN"},
        {"/seven/ABCDEFG", '3', "BIN", "ABCDEF3.BIN"},
        {"", '0', "TXT", "GO0.TXT"},
        {" .?*\t\n", '0', "TXT", "GO0.TXT"},
        {"..", '0', "TXT", "GO0.TXT"},
        {"/x/  ?first second", '0', "GIF", "first.GIF"},
        {"a:b/c\\d", '0', "TXT", "d.TXT"},
        {"a\\b/c:d", '0', "TXT", "d.TXT"},
        {"a/b\\c:d", '0', "TXT", "d.TXT"},
        {"c:\\dos\\x/y", '0', "TXT", "y.TXT"},
        {"a/b:c", '0', "TXT", "c.TXT"},
        {"0/CON", '0', "TXT", "GO0.TXT"},
        {"0/con.txt", '0', "TXT", "GO0.TXT"},
        {"/Lpt1", '4', "TXT", "GO4.TXT"},
        {"/clock$", '0', "TXT", "GO0.TXT"},
        {"/COMx", '1', "TXT", "GO1.TXT"},   // the retry makes it COM1
        {"/COM10", '0', "TXT", "COM10.TXT"},
        {"/nul2", '0', "TXT", "nul2.TXT"},
        {"/caf\xe9\x80\xff", '0', "TXT", "cafxxx.TXT"},
        {std::string("/a\0b", 4), '0', "TXT", "axb.TXT"},
        {"/a|b<c>d\"e", '0', "TXT", "axbxcxdx.TXT"},
    };
    for (const Row& r : rows) {
        std::string name = S(DownloadFileName(C(r.selector), r.retry, r.ext));
        EXPECT_EQ(r.name, name) << "selector '" << r.selector << "' retry " << r.retry;
    }
}

TEST(DownloadName, RetryRunsThroughDigitsAndLettersThenStops)
{
    std::string seen;
    // NextRetryCharacter returns 0 after 'Z', which bounds the tries for one selector to 36.
    for (char c = '0'; c; c = NextRetryCharacter(c))
        seen += c;
    EXPECT_EQ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", seen);
}

TEST(DownloadName, BadSelectorsGiveValidNames)
{
    std::string all;
    // Bytes 1 to 255 in one selector, so separators, control characters and bytes above 127 appear
    // together.
    for (int c = 1; c < 256; c++)
        all += static_cast<char>(c);
    const std::string selectors[] = {"", "////", ":::", "\\\\", std::string(300, 'q'), std::string(300, '\xe4'),
                                     all, "../../etc/passwd", "..\\..\\autoexec.bat", "a:..", "CON:", "/NUL "};
    // Twelve selectors with 36 retry characters each make 432 names, and a bad form on a late
    // retry shows up as well.
    for (const std::string& sel : selectors)
        for (char retry = '0'; retry; retry = NextRetryCharacter(retry)) {
            std::string name = S(DownloadFileName(C(sel), retry, "TXT"));
            EXPECT_TRUE(IsValid83(name)) << name << " from a selector of " << sel.size() << " bytes";
        }
}

TEST(DownloadName, MakeValidFileNameKeepsTheAlphabet)
{
    static const char raw[] = "ok_^$~!#%&-{}()@`'.AZaz09 /\\:*?\"<>|\t\x7f\x80\xff";
    // sizeof counts the closing NUL of the literal, so 1 is taken off. Each of the 14 characters
    // from the blank onwards becomes an 'x', in place, and the dot is kept.
    CString name = C(std::string(raw, sizeof raw - 1));
    MakeValidFileName(name);
    EXPECT_EQ("ok_^$~!#%&-{}()@`'.AZaz09" + std::string(14, 'x'), S(name));
}
