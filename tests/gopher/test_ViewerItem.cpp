// Viewer records over fixture INI files: the built-in defaults, the download directory
// chain, missing against empty keys, flags, over-long values, and writing back. In the
// Windows tree also the system's directory test.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "gopher/ViewerEnvironment.h"
#include "gopher/ViewerArray.h"
#include "gopher/ViewerConfigRules.h"
#include "gopher/ViewerItem.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

// Binary mode hands the line ends to the INI file exactly as the fixture stores them. A fixture
// that can't be opened yields an empty string, not an error.
std::string ViewerFixture(const std::string& name)
{
    std::ifstream in(std::string(TARNWELL_FIXTURES) + "/gopher/viewer/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Stands in for the system's variables and directories while it lives. It installs itself on
// construction and puts the previous environment back on destruction, so nested instances must go
// in reverse order, as locals do. previous_ is declared after the two containers and is therefore
// initialised after them: by the time others can reach this object, its containers exist.
class FakeEnvironment : public ViewerEnvironment {
public:
    std::map<std::string, std::string> variables;
    std::set<std::string> directories;
    // With one variable naming a directory that exists.
    explicit FakeEnvironment(const char* name = nullptr, const char* dir = nullptr)
        : previous_(SetViewerEnvironment(this))
    {
        if (name) {
            variables[name] = dir;
            directories.insert(dir);
        }
    }
    ~FakeEnvironment() override { SetViewerEnvironment(previous_); }
    // A variable that isn't set reads as an empty string.
    CString Variable(const char* name) override
    {
        auto v = variables.find(name);
        return v == variables.end() ? CString() : CString(v->second.c_str());
    }
    CString WindowsDirectory() override { return "C:\\WINDOWS"; }
    // Matches the exact spelling, with no folding of case or trailing backslashes, so a test must
    // list a directory just as the variable gives it.
    BOOL DirectoryExists(const char* path) override { return directories.count(path) ? TRUE : FALSE; }

private:
    ViewerEnvironment* previous_;
};

// An ETC of the test's own with Delvane.INI, and the records read from it.
class ViewerIni {
public:
    // Writes the text first and then points the viewer profile at that file. Records must be built
    // while this object lives, since its destructor resets the profile file name before etc is
    // destroyed.
    explicit ViewerIni(const std::string& text) : etc("viewer")
    {
        etc.put("Delvane.INI", text);
        file = etc.path("Delvane.INI");
        SetViewerProfileFile(file.c_str());
    }
    ~ViewerIni() { SetViewerProfileFile(""); }
    TestEtc etc;
    std::string file;
};

// The order matters: TheDialogsRecords compares this list index by index with the loaded records.
const char* const kTypeNames[] = {
    "Text Document", "GIF file",   "Image file",   "Binary file",  "HTML file", "Movie file", "Picture file",
    "Sound file",    "BinHex Macintosh file", "DOS binary archive file", "UNIX UUencoded file", "Fennimar file",
    "Telnet session", "TN3270 session",
};

}  // namespace

// Every type is read with no values of its own, so each getter has to answer with the built-in
// default. The directory comes from TEMP, the one variable the fake environment knows.
TEST(ViewerItem, DefaultsWithoutViewerSection)
{
    FakeEnvironment env("TEMP", "C:\\TEMP");
    ViewerIni ini(ViewerFixture("no-viewer.ini"));
    // Type name to extension and program. The lookups use at(), so a type missing from this map
    // throws and fails the test instead of comparing against an empty entry.
    const std::map<std::string, std::pair<std::string, std::string>> builtIn = {
        {"Text Document", {"TXT", "NOTEPAD"}},   {"GIF file", {"GIF", "Quorbix"}},
        {"Image file", {"GIF", "Quorbix"}},      {"Picture file", {"IMG", "Quorbix"}},
        {"Binary file", {"BIN", ""}},            {"HTML file", {"HTM", ""}},
        {"BinHex Macintosh file", {"HQX", ""}},  {"DOS binary archive file", {"ZIP", ""}},
        {"UNIX UUencoded file", {"UUE", ""}},    {"Fennimar file", {"QLR", ""}},
        {"Movie file", {"MPG", ""}},             {"Sound file", {"SND", ""}},
        {"Telnet session", {"", "MORROWIX"}},    {"TN3270 session", {"", "MORROWIX"}},
    };
    for (const char* name : kTypeNames) {
        CGopherViewerItem record(name);
        EXPECT_EQ(builtIn.at(name).first, S(record.GetExt())) << name;
        EXPECT_EQ(builtIn.at(name).second, S(record.GetProg())) << name;
        EXPECT_EQ("", S(record.GetPar())) << name;
        EXPECT_EQ("C:\\TEMP", S(record.GetDir())) << name;
        EXPECT_EQ(0, record.GetPrompt()) << name;
        EXPECT_EQ(1, record.GetRunViewer()) << name;
        EXPECT_EQ(std::string(name) == "Text Document" ? 1 : 0, record.GetUseViewer()) << name;
    }
    // By type character: a sound item of either character is a "Sound file".
    EXPECT_EQ("SND", S(CGopherViewerItem('s').GetExt()));
    // The character 'T' leads to a session record, whose default program differs from those of the
    // file types.
    EXPECT_EQ("MORROWIX", S(CGopherViewerItem('T').GetProg()));
}

// The candidates are tried as TEMP, TMP, ETC and then the Windows directory, and one that doesn't
// exist is passed over. In the third row TEMP names C:\GONE, which isn't among the existing
// directories, so TMP's C:\T2 is taken.
TEST(ViewerItem, DirectoryChain)
{
    const struct {
        std::map<std::string, std::string> variables;
        std::set<std::string> existing;
        const char* dir;
    } cases[] = {
        {{{"TEMP", "C:\\T1"}, {"TMP", "C:\\T2"}, {"ETC", "C:\\ETC"}}, {"C:\\T1", "C:\\T2", "C:\\ETC"}, "C:\\T1"},
        {{{"TMP", "C:\\T2"}, {"ETC", "C:\\ETC"}}, {"C:\\T2", "C:\\ETC"}, "C:\\T2"},
        {{{"TEMP", "C:\\GONE"}, {"TMP", "C:\\T2"}}, {"C:\\T2"}, "C:\\T2"},
        {{{"ETC", "C:\\ETC"}}, {"C:\\ETC"}, "C:\\ETC"},
        {{{"TEMP", "C:\\FILE.TXT"}}, {}, "C:\\WINDOWS"},
        {{}, {}, "C:\\WINDOWS"},
    };
    ViewerIni ini(ViewerFixture("no-viewer.ini"));
    for (const auto& c : cases) {
        // Built anew for each row, so no variable carries over from the row before; it must be
        // filled before the record is constructed below.
        FakeEnvironment env;
        env.variables = c.variables;
        env.directories = c.existing;
        EXPECT_EQ(c.dir, S(CGopherViewerItem("GIF file").GetDir())) << c.dir;
    }
}

// Only TMP is set here, so a directory of C:\TMP can have come only from the default chain and not
// from the file.
TEST(ViewerItem, KeysAsWritten)
{
    FakeEnvironment env("TMP", "C:\\TMP");
    ViewerIni ini(ViewerFixture("keys.ini"));
    CGopherViewerItem gif("GIF file");
    EXPECT_EQ("PNG", S(gif.GetExt()));
    EXPECT_EQ("Quorbix", S(gif.GetProg()));   // empty: the default
    EXPECT_EQ("C:\\TMP", S(gif.GetDir()));    // empty: the default
    EXPECT_EQ("-view", S(gif.GetPar()));
    EXPECT_EQ(1, gif.GetPrompt());
    EXPECT_EQ(0, gif.GetRunViewer());         // "0" is a value
    CGopherViewerItem text('0');
    EXPECT_EQ(0, text.GetUseViewer());
    EXPECT_EQ(0, text.GetPrompt());           // empty flag: the default
    EXPECT_EQ(1, text.GetRunViewer());        // missing flag: the default
    CGopherViewerItem telnet('8');
    EXPECT_EQ("C:\\TN\\TN.EXE", S(telnet.GetProg()));
    EXPECT_EQ("-t", S(telnet.GetPar()));
    // A directory that does not exist is kept: request preparation reports it.
    EXPECT_EQ("D:\\SOUNDS", S(CGopherViewerItem('<').GetDir()));
}

// A value over its limit is dropped whole rather than cut: the four letters of JPEG give the
// default GIF, not JPE. The HTML keys sit exactly on the limits, 3 characters for the extension
// and 240 for the directory, and are accepted.
TEST(ViewerItem, OverlongValuesTakeTheDefaults)
{
    FakeEnvironment env("TEMP", "C:\\TEMP");
    const std::string long1000(1000, 'x');
    // A key is the type name followed directly by the field name, so "GIF file" and "Dir" make
    // "GIF fileDir".
    ViewerIni ini("[Viewer]\nGIF fileDir=" + long1000 + "\nGIF fileExt=JPEG\nGIF fileProg=" + long1000 +
                  "\nGIF filePar=" + long1000 + "\nHTML fileExt=" + std::string(3, 'H') + "\nHTML fileDir=" +
                  std::string(240, 'd') + "\n");
    CGopherViewerItem gif("GIF file");
    EXPECT_EQ("C:\\TEMP", S(gif.GetDir()));
    EXPECT_EQ("GIF", S(gif.GetExt()));
    EXPECT_EQ("Quorbix", S(gif.GetProg()));
    EXPECT_EQ("", S(gif.GetPar()));
    CGopherViewerItem html("HTML file");   // at the limits, taken as they stand
    EXPECT_EQ("HHH", S(html.GetExt()));
    EXPECT_EQ(std::string(240, 'd'), S(html.GetDir()));
}

// The setters change the record in memory; WriteProfile puts the values in the file. A second
// record built afterwards proves that they really went through the file.
TEST(ViewerItem, WrittenAndReadBack)
{
    FakeEnvironment env("TEMP", "C:\\TEMP");
    ViewerIni ini(ViewerFixture("no-viewer.ini"));
    CGopherViewerItem gif("GIF file");
    gif.SetDir("C:\\PICS");
    gif.SetExt("JPG");
    gif.SetProg("C:\\VIEW.EXE");
    gif.SetPar("-q");
    gif.SetPrompt(1);
    gif.SetRunViewer(0);
    gif.WriteProfile();
    CGopherViewerItem back("GIF file");
    // Joined into one string so that a failure shows all six fields together.
    EXPECT_EQ("C:\\PICS|JPG|C:\\VIEW.EXE|-q|1|0", S(back.GetDir()) + "|" + S(back.GetExt()) + "|" +
                                                      S(back.GetProg()) + "|" + S(back.GetPar()) + "|" +
                                                      std::to_string(back.GetPrompt()) + "|" +
                                                      std::to_string(back.GetRunViewer()));
    EXPECT_EQ("1", TestEtc::raw(ini.file, "Viewer", "GIF filePrompt"));
    // The built-in viewer flag is written for text documents only; for other types the key must
    // stay absent.
    EXPECT_EQ("<missing>", TestEtc::raw(ini.file, "Viewer", "GIF fileUseViewer"));
    CGopherViewerItem text("Text Document");
    text.SetUseViewer(0);
    text.WriteProfile();
    EXPECT_EQ("0", TestEtc::raw(ini.file, "Viewer", "Text DocumentUseViewer"));
}

#ifdef _WIN32
#include <windows.h>

// Runs the real check against a directory and a file made for the purpose. A trailing backslash is
// accepted after a directory, but doesn't turn a plain file into one.
TEST(ViewerItem, SystemDirectoryTest)
{
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof here, here);
    std::string dir = std::string(here) + "\\viewer-dir-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string file = dir + "\\plain.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the checks.
    std::ofstream(file) << "x";
    std::string absent;
    DWORD drives = GetLogicalDrives();
    // Looks for a drive letter that isn't in use. Bit 0 of the mask stands for A, so D is tested
    // with bit 3.
    for (char letter = 'B'; letter <= 'Y' && absent.empty(); letter++)
        if (!(drives & (1u << (letter - 'A'))))
            absent = std::string(1, letter) + ":\\";
    ASSERT_FALSE(absent.empty());
    const struct {
        std::string path;
        BOOL exists;
    } cases[] = {
        {"", FALSE}, {"C:\\", TRUE}, {"c:\\", TRUE}, {absent, FALSE}, {dir, TRUE}, {dir + "\\", TRUE},
        {file, FALSE}, {file + "\\", FALSE}, {dir + "\\none", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exists, CGopherViewerItem::DirectoryExists(c.path.c_str())) << c.path;
    char drive[MAX_PATH];
    GetCurrentDirectoryA(sizeof drive, drive);
    // Catches a check that works by changing into the directory and fails to change back.
    EXPECT_STREQ(here, drive);   // no change of the current drive or directory
    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
}
#endif

// The dialog's fourteen records: their order, the lookup by name, writing them all and
// the type shown first; then what Defaults gives each type.
TEST(ViewerItem, TheDialogsRecords)
{
    FakeEnvironment env("TEMP", "C:\\TEMP");
    ViewerIni ini("[Viewer]\nGIF fileExt=PNG\n");
    CGopherViewerArray records;
    // An array that hasn't been loaded finds nothing. Once it is loaded, an unknown name gives the
    // first record instead of null, as checked below.
    EXPECT_EQ(nullptr, records.FindByName("GIF file"));
    records.LoadAll();
    // Has to hold before the loop, which fetches records by index up to 13.
    ASSERT_EQ(14, records.GetSize());
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(kTypeNames[i], S(records.GetRecord(i)->GetTypeName()));
    EXPECT_EQ("PNG", S(records.FindByName("GIF file")->GetExt()));
    EXPECT_EQ(records.GetRecord(0), records.FindByName("No such type"));
    // The INI names no type yet, so this is the fallback.
    EXPECT_EQ("Binary file", S(ReadDefaultItemType()));

    records.FindByName("Sound file")->SetExt("WAV");
    records.SaveAll();
    WriteDefaultItemType("Sound file");
    // Only the sound record was changed, yet SaveAll must write the keys of every type, including
    // values that came from the defaults.
    for (const char* name : kTypeNames) {
        EXPECT_NE("<missing>", TestEtc::raw(ini.file, "Viewer", (std::string(name) + "RunViewer").c_str())) << name;
        EXPECT_NE("<missing>", TestEtc::raw(ini.file, "Viewer", (std::string(name) + "Dir").c_str())) << name;
    }
    EXPECT_EQ("WAV", TestEtc::raw(ini.file, "Viewer", "Sound fileExt"));
    EXPECT_EQ("Sound file", S(ReadDefaultItemType()));
}

// Compares two sources of defaults: the dialog's DefaultViewerFields and a record read from an INI
// that supplies no values. They must agree for each type, or the Defaults button would show
// something other than what an untouched installation uses.
TEST(ViewerItem, DefaultsOfTheDialog)
{
    FakeEnvironment env("TEMP", "C:\\TEMP");
    ViewerIni ini(ViewerFixture("no-viewer.ini"));
    for (const char* name : kTypeNames) {
        ViewerFields f = DefaultViewerFields(name);
        CGopherViewerItem builtIn(name);
        const std::string n = name;
        EXPECT_EQ(S(builtIn.GetExt()), S(f.ext)) << n;
        EXPECT_EQ(S(builtIn.GetProg()), S(f.prog)) << n;
        EXPECT_EQ("C:\\TEMP", S(f.dir)) << n;
        EXPECT_EQ("", S(f.par)) << n;
        EXPECT_EQ(0, f.prompt) << n;
        EXPECT_EQ(1, f.runViewer) << n;
        EXPECT_EQ(n == "Text Document" ? 1 : 0, f.useViewer) << n;
    }
    // Nothing after the bar means that a session has no extension.
    ViewerFields telnet = DefaultViewerFields("Telnet session");
    EXPECT_EQ("MORROWIX|", S(telnet.prog) + "|" + S(telnet.ext));
}
