// Seeded random brovia.ini files, mutated from hard cases: every read must leave the
// defaults or values cut at their limits, and run clean under the sanitizers.
#include "browser/shell/Preferences.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "browser/shell/PrefsEnvironment.h"
#include "browser/shell/PrefsPaths.h"
#include "PrefsTestFiles.h"

namespace {

// Each seed is a small file with one or more awkward values: colours with missing or oversized
// parts, counts that are negative, huge or not numbers, viewer types without a command, a section
// without its closing bracket, a byte order mark with mixed line ends. Mutate starts from one of
// them and may append others.
const char* const kSeeds[] = {
    "[Main]\nDisplay Inline Images=TRUE\nHome Page=http://h/x\nTemp_Directory=C:\\TMP\n",
    "[Settings]\nAnchor Color=a,b\nAnchor Color Visited=1,2\n",
    "[Settings]\nAnchor Color=,,,\nAnchor Color Visited=99999999999,0,0\n",
    "[Custom_URL_Menu]\nEnable=yes\nCount=abc\n",
    "[Custom_URL_Menu]\nEnable=yes\nCount=-5\nTitle_1=x\nURL_1=y\n",
    "[Custom_URL_Menu]\nEnable=yes\nCount=99999999999\nURL_1=\nURL_2=\nTitle_3=-\nURL_3=z\n",
    "[Viewers]\nTYPE0=\nTYPE1=a/b\n",
    "[Viewers]\nTYPE0=a/b\na/b=%\nTYPE1=c/d\nc/d=x %l\nTYPE2=e/f\ne/f=%%s\n",
    "[Main\nHome Page=no bracket\n[PageSetup]\nmargin_left=1e308\nmargin_top=-nan\n",
    "[Document Caching]\nNumber=0x7fffffff\n[Image Caching]\nNumber=-0b1\n",
    "\xEF\xBB\xBF[main]\r\nhome page='quoted'\r\n[MAIN]\r\nGrey Background=yes\r",
};

// Applies one to eight random edits to its own copy of the text. Edits build on each other, so a
// later one can split or overwrite what an earlier one inserted.
std::string Mutate(std::mt19937& rng, std::string text) {
    const char* const pieces[] = {"[", "]", "=", "\n", "\r", "\0", "%", "%l", ",", "\"", "'",
                                  "TYPE0=", "Count=", "[Viewers]\n", "[Custom_URL_Menu]\nEnable=yes\n",
                                  "Anchor Color=", "URL_1=", "Title_1=", "99999999999", "-"};
    int edits = 1 + (int)(rng() % 8);
    for (int e = 0; e < edits; e++) {
        // The position may equal the text's size, which means "at the end". That is valid for the
        // inserts, but overwriting and erasing need an existing character, so those two cases test
        // `at` again and otherwise do nothing.
        size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 6) {
        case 0:
            if (!text.empty() && at < text.size()) text[at] = (char)(rng() & 0xFF);
            break;
        case 1:
            if (at < text.size()) text.erase(at, 1 + rng() % 8);
            break;
        case 2: {
            const char* piece = pieces[rng() % (sizeof pieces / sizeof pieces[0])];
            // The piece "\0" has a strlen of 0, so it is given length 1 by hand; that way a real
            // NUL byte lands in the file instead of nothing.
            text.insert(at, std::string(piece, *piece ? strlen(piece) : 1));
            break;
        }
        case 3:   // a long run
            text.insert(at, std::string(1 + rng() % 2000, (char)('A' + rng() % 26)));
            break;
        case 4: {   // binary garbage
            std::string junk;
            for (int i = 0, n = 1 + (int)(rng() % 64); i < n; i++) junk += (char)(rng() & 0xFF);
            text.insert(at, junk);
            break;
        }
        default:
            // Appending a whole seed can repeat sections and keys already in the text, so
            // duplicates get read too.
            text += kSeeds[rng() % (sizeof kSeeds / sizeof kSeeds[0])];
            break;
        }
    }
    return text;
}

// Stops at the field's capacity. A field without a terminator therefore yields its capacity, which
// fails the limit check when it is above the limit, instead of reading on into the next member.
size_t Bounded(const char* field, size_t capacity) { return strnlen(field, capacity); }

// Checks one set of preferences after a read. A failed ASSERT only leaves this function, not the
// test that called it, so the caller still frees the preferences and goes on to the next round.
// `what` names the round in the message.
void CheckLimits(const Preferences& p, const std::string& what) {
    struct {
        const char* field;
        size_t capacity, limit;
    } strings[] = {
        {p.proxyServer, sizeof p.proxyServer, 1023},
        {p.newsServer, sizeof p.newsServer, 255},
        {p.defaultStyleSheet, sizeof p.defaultStyleSheet, 255},
        {p.homePage, sizeof p.homePage, 1023},
        {p.noProxyHosts, sizeof p.noProxyHosts, 1023},
        {p.customMenuName, sizeof p.customMenuName, 254},
        {p.tempDirectory, sizeof p.tempDirectory, 259},
        {p.helpFile, sizeof p.helpFile, 259},
        {p.hotlistFile, sizeof p.hotlistFile, 259},
        {p.mailCommand, sizeof p.mailCommand, 259},
        {p.telnetCommand, sizeof p.telnetCommand, 259},
        {p.pageSetup.headerLeft, sizeof p.pageSetup.headerLeft, 63},
        {p.pageSetup.headerRight, sizeof p.pageSetup.headerRight, 63},
        {p.pageSetup.footerLeft, sizeof p.pageSetup.footerLeft, 63},
        {p.pageSetup.footerRight, sizeof p.pageSetup.footerRight, 63},
    };
    for (const auto& s : strings) ASSERT_LE(Bounded(s.field, s.capacity), s.limit) << what;
    // Whatever the colour text held, the result must fit in 24 bits; the seed with 99999999999 as
    // a component aims at this.
    ASSERT_LE(p.linkColor, 0xFFFFFFu) << what;
    ASSERT_LE(p.visitedLinkColor, 0xFFFFFFu) << what;
    ASSERT_TRUE(p.displayInlineImages == 0 || p.displayInlineImages == 1) << what;
    ASSERT_TRUE(p.linkFontBits == 0 || p.linkFontBits == 4) << what;
    if (p.customMenuEnabled) {
        ASSERT_LE(Hash_Count(&p.customMenu), 32) << what;
    }
    int viewers = 0;
    for (const ViewerRecord* v = p.viewers; v; v = v->next, viewers++) {
        ASSERT_LE(Bounded(v->description, sizeof v->description), 63u) << what;
        ASSERT_LE(Bounded(v->suffixes, sizeof v->suffixes), 254u) << what;
        ASSERT_LE(Bounded(v->command, sizeof v->command), 259u) << what;
        // A viewer with an empty command must not reach the list, which is what the seeds with a
        // TYPE entry but no matching command line try out.
        ASSERT_GT(strlen(v->command), 0u) << what;
        ASSERT_LE(strlen(HTAtom_string(v->mimeType)), 62u) << what;
        ASSERT_LE(strlen(HTAtom_string(v->encoding)), 30u) << what;
    }
}

// FuzzEnv hands out a pointer into this string, which stays valid only until the string is next
// changed. The test therefore assigns it before the calls that look up ETC.
std::string gEtc;
const char* FuzzEnv(const char* name) { return strcmp(name, "ETC") == 0 ? gEtc.c_str() : nullptr; }

}  // namespace

TEST(PreferencesFuzz, RandomFilesReadWithinLimits) {
    // The fixed seed makes a build produce the same files on every run, so a round number from a
    // failure message can be run again.
    std::mt19937 rng(20240613u);
    std::string path = ProfilePath("fuzz.ini");
    for (int round = 0; round < 400; round++) {
        std::string text = Mutate(rng, kSeeds[round % (sizeof kSeeds / sizeof kSeeds[0])]);
        // Eight of the 400 rounds (7, 57, up to 357) add a home page line of 100 KB, about a
        // hundred times the 1023 characters the field may hold.
        if (round % 50 == 7) text += "[Main]\nHome Page=" + std::string(100 * 1024, 'L') + "\n";
        // Binary mode keeps the carriage returns and NUL bytes as Mutate made them; text mode on
        // Windows would change the line ends.
        FILE* f = fopen("fuzz.ini", "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        UseIni(path);
        Preferences prefs;
        // A local struct starts with indeterminate bytes, so pointers such as `viewers` are set to
        // null before any preference call sees them.
        memset(&prefs, 0, sizeof prefs);
        Prefs_SetDefaults(&prefs);
        Prefs_Read(&prefs);
        CheckLimits(prefs, "round " + std::to_string(round));
        Prefs_Free(&prefs);
    }
}

TEST(PreferencesFuzz, LongConfigurationDirectoriesAndHomePages) {
    PrefsEnvironment env = {FuzzEnv, nullptr, nullptr};
    PrefsEnvironment previous = Prefs_SetEnvironment(env);
    snprintf(gProgramDir, sizeof gProgramDir, "C:\\ORV");
    // The lengths sit around the 259-character path limit: 248 plus the eleven characters of
    // "\brovia.ini" makes exactly 259, while 249 makes 260. The values 300 and 5000 are well past
    // it.
    const size_t etcs[] = {0, 1, 248, 249, 259, 260, 300, 5000};
    const size_t homes[] = {0, 1, 1022, 1023};
    for (size_t etc : etcs) {
        gEtc = std::string(etc, 'e');
        Prefs_MakeIniPath(1);
        ASSERT_LE(strlen(gIniPath), 259u);
        for (size_t home : homes) {
            Prefs_SetDefaults(&gPrefs);
            // The home page is written straight into the field, bypassing the reader and its cut.
            // The longest length, 1023, puts the terminator at index 1023, so the field needs at
            // least 1024 bytes.
            memset(gPrefs.homePage, 'h', home);
            gPrefs.homePage[home] = '\0';
            char url[PREFS_URL], dir[PREFS_PATH];
            Prefs_GetHomePageURL(url, sizeof url);
            ASSERT_LE(strlen(url), 1023u);
            Prefs_GetFallbackHomeURL(url, sizeof url);
            Prefs_GetHelpDir(dir, sizeof dir);
            ASSERT_LE(strlen(dir), 259u);
            Prefs_GetConfigDir(dir, sizeof dir);
            ASSERT_LE(strlen(dir), 259u);
        }
    }
    // The environment is process-wide, so the previous one goes back; later tests would otherwise
    // still get `gEtc` as their ETC.
    Prefs_SetEnvironment(previous);
}
