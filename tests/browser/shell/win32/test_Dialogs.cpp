// The dialogs under Wine, driven through the scripted presenter and answered through
// the common-dialog presenter: the settings dialogs on their copy, the colour grid,
// the viewers left alone, View Source and its Save, Find, the password field, the
// support report, and each dialog's caption when it cannot start.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "browser/document/include/Find.h"
#include "browser/document/include/Layout.h"
#include "browser/shell/include/App.h"
#include "browser/shell/PrefsPaths.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "tests/browser/document/DocumentTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using Script = std::function<void(HWND)>;

// Binary mode keeps every byte, so a check can tell LF from CR LF. A file that can't be opened
// comes back as an empty string, not as an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The common save and open dialogs answer with this path (empty: Cancel).
std::string gAnswerPath;
// What each dialog was asked with, copied: the pointers go stale after it.
struct Asked {
    DWORD flags;
    // Kept as the raw pointer because a template can be a resource number in pointer form, as with
    // MAKEINTRESOURCEA(1184). Such a value may be compared but never read as text.
    LPCSTR templateName;
    // Built from C strings, so each copy stops at the first NUL. An OPENFILENAME filter is a chain
    // of NUL-separated strings, and so filter holds just the first description, such as "HTML
    // files (*.htm)".
    std::string initialDir, title, filter;
};
std::vector<Asked> gAsked;

// Stands in for the common file dialogs. Other kinds get FALSE and leave no record. For save and
// open the request is recorded before the answer is chosen, so a cancelled dialog also adds an
// entry to gAsked.
BOOL AnswerFile(CommonDialogKind kind, void* data) {
    if (kind != kSaveFileDialog && kind != kOpenFileDialog) return FALSE;
    OPENFILENAMEA* ofn = static_cast<OPENFILENAMEA*>(data);
    gAsked.push_back({ofn->Flags, ofn->lpTemplateName, ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "",
                      ofn->lpstrTitle ? ofn->lpstrTitle : "", ofn->lpstrFilter ? ofn->lpstrFilter : ""});
    if (gAnswerPath.empty()) return FALSE;
    // lstrcpynA counts the terminator in nMaxFile, so an answer longer than the caller's buffer is
    // cut short and still ends in NUL.
    lstrcpynA(ofn->lpstrFile, gAnswerPath.c_str(), ofn->nMaxFile);
    return TRUE;
}

// Puts AnswerFile in place of the common dialogs for one test and starts it with no answer path
// and no recorded requests. A test therefore gets Cancel from a file dialog until it sets
// gAnswerPath itself.
class DialogsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The presenter belongs to the whole process, not to the fixture. The one found here is
        // kept so that TearDown can put it back for later tests.
        previous_ = CommonDialog_SetPresenter(AnswerFile);
        gAnswerPath.clear();
        gAsked.clear();
        // Copied only after the base SetUp has run, so that Ini() reads the path in force for this
        // test even if gIniPath is changed later.
        ini_ = gIniPath;
    }
    void TearDown() override {
        CommonDialog_SetPresenter(previous_);
        DocumentTest::TearDown();
    }
    std::string Ini() { return Slurp(ini_); }

    CommonDialogPresenter previous_ = nullptr;
    std::string ini_;
    // As a member it exists before SetUp runs and until after TearDown, so every dialog and
    // message box opened in a test body meets it.
    ScriptedPresenter presenter_;
};

// Each row runs its dialog twice on gPrefs, first with Cancel and then with the row's script. The
// first pass must leave both the struct and the ini file alone; the second must change both.
TEST_F(DialogsTest, SettingsDialogsChangeTheCopyAndStoreOnlyAfterOk) {
    struct Row {
        const char* name;
        void (*run)(Preferences*);
        Script script;
        std::function<void(const Preferences&)> expect;
    } rows[] = {
        {"Preferences OK", [](Preferences* p) { DlgPrefs_Run(nullptr, p); },
         [](HWND d) {
             EXPECT_EQ("proxy.example", ScriptedPresenter::readText(d, 1091));
             EXPECT_EQ("8080", ScriptedPresenter::readText(d, 1092));
             ScriptedPresenter::setText(d, 1092, "0");
             CheckDlgButton(d, 1089, BST_UNCHECKED);
             ScriptedPresenter::clickButton(d, IDOK);
         },
         [](const Preferences& p) {
             EXPECT_STREQ("http://proxy.example:80/", p.proxyServer);
             EXPECT_STREQ("start.htm", p.homePage) << "an untouched home page stays raw";
             EXPECT_EQ(0, p.displayInlineImages);
         }},
        {"Preferences empty host", [](Preferences* p) { DlgPrefs_Run(nullptr, p); },
         [](HWND d) {
             // The port field still reads 8080 here. An empty host alone is enough to empty the
             // whole proxy setting, so no address without a host is stored.
             ScriptedPresenter::setText(d, 1091, "");
             ScriptedPresenter::clickButton(d, IDOK);
         },
         [](const Preferences& p) { EXPECT_STREQ("", p.proxyServer); }},
        {"History OK", [](Preferences* p) { DlgHistSettings_Run(nullptr, p); },
         [](HWND d) {
             ScriptedPresenter::setText(d, 1202, "30");
             ScriptedPresenter::setText(d, 1203, "7");
             CheckDlgButton(d, 1201, BST_CHECKED);
             ScriptedPresenter::clickButton(d, IDOK);
         },
         [](const Preferences& p) {
             EXPECT_EQ(30, p.historyExpireDays);
             EXPECT_EQ(7, p.visitedHorizonDays);
         }},
        {"Styles OK", [](Preferences* p) { DlgStyles_Run(nullptr, p); },
         [](HWND d) {
             // Only this box is changed, and the check masks out the one bit, so other bits in
             // linkFontBits may have any value.
             CheckDlgButton(d, 1153, BST_UNCHECKED);
             ScriptedPresenter::clickButton(d, IDOK);
         },
         [](const Preferences& p) { EXPECT_EQ(0, p.linkFontBits & PREFS_LINK_UNDERLINE); }},
    };
    for (const Row& row : rows) {
        // Set again for each row because the rows share gPrefs: the first clears the inline images
        // flag and changes the port, the second empties the proxy. Without this, a later row could
        // find its value already in place and show no change.
        gPrefs.linkFontBits |= PREFS_LINK_UNDERLINE;
        gPrefs.displayInlineImages = 1;
        snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "http://proxy.example:8080/");
        snprintf(gPrefs.homePage, sizeof gPrefs.homePage, "start.htm");
        // Cancel first: nothing changes, nothing is written.
        std::string before = Ini();
        // A copy of the whole struct, so that the memcmp after Cancel also catches a change in a
        // field that no row looks at.
        Preferences saved = gPrefs;
        presenter_.driveDialog([](HWND d) { ScriptedPresenter::clickButton(d, IDCANCEL); });
        row.run(&gPrefs);
        EXPECT_EQ(0, memcmp(&saved, &gPrefs, sizeof saved)) << row.name;
        EXPECT_EQ(before, Ini()) << row.name;
        presenter_.driveDialog(row.script);
        row.run(&gPrefs);
        row.expect(gPrefs);
        // The comparison text was read before the Cancel pass, and that pass was just shown to
        // leave the file alone. Any difference now comes from the OK pass.
        EXPECT_NE(before, Ini()) << row.name << ": written after OK";
    }
    EXPECT_EQ(0, presenter_.unanswered);
}

// Three runs of one dialog, each starting from the setting the previous run left: a bad directory
// is refused, OK on the unedited text empties the setting, and Browse fills the field without
// storing it.
TEST_F(DialogsTest, TemporaryFilesChecksTheDirectory) {
    char system[264] = "";
    // With the setting empty, Prefs_GetTempDir has to supply a directory of its own. That path is
    // then written into the setting, so the dialog opens on a directory known to the test.
    gPrefs.tempDirectory[0] = '\0';
    Prefs_GetTempDir(&gPrefs, sizeof system, system);
    snprintf(gPrefs.tempDirectory, sizeof gPrefs.tempDirectory, "%s", system);
    // A missing directory: the message, the setting as it was.
    presenter_.driveDialog([](HWND d) {
        ScriptedPresenter::setText(d, 1169, "C:\\no\\such\\directory");
        ScriptedPresenter::clickButton(d, IDOK);
    });
    // The run call returns only when its dialog has closed, so the dialog script and the answer to
    // the message box must both be queued before it.
    presenter_.answerBox(IDOK);
    DlgTempFiles_Run(nullptr, &gPrefs);
    ASSERT_EQ(1u, presenter_.boxes.size());
    EXPECT_EQ("The specified directory is not valid.  Reverting to previous setting.", presenter_.boxes[0].text);
    EXPECT_STREQ(system, gPrefs.tempDirectory);
    // The text shown at start: the setting empties.
    presenter_.driveDialog([](HWND d) { ScriptedPresenter::clickButton(d, IDOK); });
    DlgTempFiles_Run(nullptr, &gPrefs);
    EXPECT_STREQ("", gPrefs.tempDirectory);
    // Browse opens the directory chooser on its template.
    gAnswerPath = std::string(system) + "not.txt";
    // The chooser hands back a file path, and the field must get its directory part with the final
    // backslash. If system were "C:\temp\", the answer "C:\temp\not.txt" would have to show as
    // "C:\temp\".
    std::string field;
    presenter_.driveDialog([&](HWND d) {
        ScriptedPresenter::clickButton(d, 1172);
        // Read while the dialog is still open, since its controls are gone once Cancel has closed
        // it.
        field = ScriptedPresenter::readText(d, 1169);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    DlgTempFiles_Run(nullptr, &gPrefs);
    ASSERT_EQ(1u, gAsked.size());
    EXPECT_TRUE(gAsked[0].flags & OFN_ENABLETEMPLATE);
    // Both sides are pointers, so this compares the resource numbers held in them and doesn't try
    // to read a string there.
    EXPECT_EQ(MAKEINTRESOURCEA(1184), gAsked[0].templateName);
    EXPECT_EQ(system, field);
}

// The first run must return the colour of the clicked cell. The second clicks another cell and
// then Cancel, and must give back the colour it was called with, RGB(1, 2, 3).
TEST_F(DialogsTest, LinkColorReturnsTheClickedColour) {
    presenter_.driveDialog([](HWND d) {
        ScriptedPresenter::clickButton(d, 1282);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(RGB(128, 0, 0), DlgLinkColor_Run(nullptr, RGB(1, 2, 3)));
    presenter_.driveDialog([](HWND d) {
        ScriptedPresenter::clickButton(d, 1296);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(RGB(1, 2, 3), DlgLinkColor_Run(nullptr, RGB(1, 2, 3)));
}

TEST_F(DialogsTest, ViewersChangeNothing) {
    // Declared before first because first points to it. The list order is Picture, then Sound, so
    // Sound has index 1 in the list box.
    ViewerRecord second = {"Sound", 0, ".au", 0, "play.exe %s", nullptr};
    ViewerRecord first = {"Picture", 0, ".jpg", 0, "view.exe %s", &second};
    gPrefs.viewers = &first;
    std::string command;
    presenter_.driveDialog([&](HWND d) {
        SendDlgItemMessageA(d, 1265, LB_SETCURSEL, 1, 0);
        // LB_SETCURSEL moves the selection without sending LBN_SELCHANGE. The notification is sent
        // by hand, as a real click would cause it, so that the dialog refreshes the command field.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1265, LBN_SELCHANGE), (LPARAM)GetDlgItem(d, 1265));
        command = ScriptedPresenter::readText(d, 1267);
        ScriptedPresenter::clickButton(d, 1268);
        ScriptedPresenter::clickButton(d, 1270);
    });
    std::string before = Ini();
    DlgViewers_Run(nullptr);
    EXPECT_EQ("play.exe %s", command);
    EXPECT_EQ(&first, gPrefs.viewers);
    EXPECT_EQ(&second, first.next);
    EXPECT_STREQ("view.exe %s", first.command);
    EXPECT_EQ(before, Ini());
    // The list is made of locals of this test, so the global must let go of them before they go
    // out of scope.
    gPrefs.viewers = nullptr;
}

// The dialog must show the source with its CR LF line ends, while the file saved from it has bare
// LF. The second part repeats the run with a source that counts as too long.
TEST_F(DialogsTest, ViewSourceShowsAndSavesTheSource) {
    const std::string source = "<HTML>\r\n<B>bold</B>\r\n</HTML>\r\n";
    std::string shown;
    gAnswerPath = testing::TempDir() + "view_source.htm";
    presenter_.driveDialog([&](HWND d) {
        shown = ScriptedPresenter::readText(d, 770);
        EXPECT_EQ("http://h/page.htm", ScriptedPresenter::readText(d, 769));
        ScriptedPresenter::clickButton(d, 771);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    DlgViewSource_Run(nullptr, "http://h/page.htm", source.c_str());
    EXPECT_EQ(source, shown);
    // The three CR LF pairs of the source are three single LFs on disk. Slurp reads in binary, so
    // this is the file's real content and not the effect of a text mode read.
    EXPECT_EQ("<HTML>\n<B>bold</B>\n</HTML>\n", Slurp(gAnswerPath));
    ASSERT_EQ(1u, gAsked.size());
    EXPECT_EQ("Save HTML", gAsked[0].title);
    DeleteFileA(gAnswerPath.c_str());
    // Win32s shows the long source's notice.
    gIsWin32s = 1;
    // With gIsWin32s set, 40000 characters are enough to get the notice in place of the text. The
    // flag is global and is cleared straight after the run, before the check, so a failed check
    // can't leave it on.
    std::string big(40000, 'x');
    presenter_.driveDialog([&](HWND d) {
        shown = ScriptedPresenter::readText(d, 770);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    DlgViewSource_Run(nullptr, "http://h/big.htm", big.c_str());
    gIsWin32s = 0;
    EXPECT_EQ("The source for this document is too long to be viewed.", shown);
}

// AnswerFile accepts the path without looking at the disk, so the failure comes from the write
// itself. The message box opens while View Source is still up, and the script then goes on to
// close the dialog.
TEST_F(DialogsTest, SaveIntoAnUnwritablePathGivesMessageTwo) {
    gAnswerPath = "Z:\\no\\such\\dir\\x.htm";
    presenter_.driveDialog([](HWND d) {
        ScriptedPresenter::clickButton(d, 771);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    presenter_.answerBox(IDOK);
    DlgViewSource_Run(nullptr, "http://h/page.htm", "text");
    ASSERT_EQ(1u, presenter_.boxes.size());
    EXPECT_NE(std::string::npos, presenter_.boxes[0].text.find("couldn't save the file")) << presenter_.boxes[0].text;
}

TEST_F(DialogsTest, SaveAsRemembersDirectoryAndFilter) {
    // The buffer is both input and output: it carries the suggested name in and the chosen full
    // path out. DlgSaveAs_Run returns 1 when a file was chosen and -1 after Cancel.
    char name[261] = "page.htm";
    gAnswerPath = "C:\\saved\\here\\page.txt";
    EXPECT_EQ(1, DlgSaveAs_Run(nullptr, "C:\\start", name, SAVEAS_HTML_OR_TEXT, "Save As"));
    EXPECT_STREQ("C:\\saved\\here\\page.txt", name);
    EXPECT_EQ("C:\\start", gAsked.back().initialDir);
    EXPECT_EQ("Save As", gAsked.back().title);
    name[0] = '\0';
    // A null directory falls back on the one from the last save: "C:\saved\here\page.txt" was
    // chosen above, so the dialog now starts in "C:\saved\here". The filter kind 99 still gets a
    // list that begins with the HTML entry.
    EXPECT_EQ(1, DlgSaveAs_Run(nullptr, nullptr, name, 99, "Other"));
    EXPECT_EQ("C:\\saved\\here", gAsked.back().initialDir);
    EXPECT_EQ("HTML files (*.htm)", gAsked.back().filter);
    gAnswerPath.clear();
    EXPECT_EQ(-1, DlgSaveAs_Run(nullptr, nullptr, name, SAVEAS_ALL, "Cancelled"));
}

TEST_F(DialogsTest, FindFromTopAndAFailedFindKeepsTheSelection) {
    // Never shown; it is there to lend the layout a real device context and a client area.
    HWND w = CreateWindowA("STATIC", "find", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    BrowserWindow bw = {};
    bw.kind = BROWSER_DOCUMENT_WINDOW;
    bw.window = w;
    bw.dc = GetDC(w);
    ParsePage("<P>alpha one</P><P>beta alpha two</P>", "http://h/find.htm");
    bw.currentDocument = Adopt();
    RECT client = {0, 0, 300, 200};
    Layout_Reformat(&bw, &client);
    Document* d = bw.currentDocument;
    // A selection further down, on the second "alpha".
    ASSERT_EQ(1, Document_FindText(d, "alpha", 0));
    // The search goes on from the current selection: the call before found the word in "alpha
    // one", and this one finds it in "beta alpha two".
    ASSERT_EQ(1, Document_FindText(d, "alpha", 0));
    const int32_t later[2] = {d->selStartElement, d->selStartOffset};
    presenter_.driveDialog([](HWND dlg) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 1107));
        ScriptedPresenter::setText(dlg, 1105, "alpha");
        ScriptedPresenter::clickButton(dlg, IDOK);
    });
    EXPECT_EQ(1, DlgFind_Run(&bw));
    EXPECT_STREQ("alpha", gFindText);
    // Another position than the second "alpha" shows that the dialog, with its box 1107 checked,
    // did not search on from the selection.
    EXPECT_TRUE(d->selStartElement != later[0] || d->selStartOffset != later[1]);
    // Both ends of the selection are kept, so that a failed search which moves only the end is
    // noticed too.
    const int32_t first[4] = {d->selStartElement, d->selStartOffset, d->selEndElement, d->selEndOffset};
    // Not found: message 35, the selection as it was.
    presenter_.driveDialog([](HWND dlg) {
        // Longer than gFindText can hold. The dialog keeps 511 of the 600 characters, which with
        // the terminator makes 512, and searches for a text the page doesn't contain.
        ScriptedPresenter::setText(dlg, 1105, std::string(600, 'z'));
        ScriptedPresenter::clickButton(dlg, IDOK);
    });
    presenter_.answerBox(IDOK);
    EXPECT_EQ(0, DlgFind_Run(&bw));
    EXPECT_EQ(511u, strlen(gFindText));
    ASSERT_EQ(1u, presenter_.boxes.size());
    EXPECT_NE(std::string::npos, presenter_.boxes[0].text.find("was not found")) << presenter_.boxes[0].text;
    const int32_t after[4] = {d->selStartElement, d->selStartOffset, d->selEndElement, d->selEndOffset};
    EXPECT_EQ(0, memcmp(first, after, sizeof first));
    // The device context has to be released while its window still exists, so this comes before
    // DestroyWindow.
    ReleaseDC(w, bw.dc);
    DestroyWindow(w);
}

// After OK both strings are new blocks that belong to the caller and are released with HT_Free.
// After Cancel both pointers must be null.
TEST_F(DialogsTest, AuthenticationMasksThePassword) {
    char* user = nullptr;
    char* password = nullptr;
    presenter_.driveDialog([](HWND d) {
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(d, 1218), GWL_STYLE) & ES_PASSWORD);
        EXPECT_EQ("Enter name for realm", ScriptedPresenter::readText(d, 1219));
        ScriptedPresenter::setText(d, 1217, "tester");
        ScriptedPresenter::setText(d, 1218, "right");
        ScriptedPresenter::clickButton(d, IDOK);
    });
    DlgAuth_Run(nullptr, "Enter name for realm", &user, &password);
    ASSERT_NE(nullptr, user);
    ASSERT_NE(nullptr, password);
    EXPECT_STREQ("tester", user);
    EXPECT_STREQ("right", password);
    HT_Free(user);
    HT_Free(password);
    // Cleared by hand because HT_Free gets only the pointer values. Otherwise the checks after
    // Cancel would see the old addresses.
    user = password = nullptr;
    presenter_.driveDialog([](HWND d) { ScriptedPresenter::clickButton(d, IDCANCEL); });
    DlgAuth_Run(nullptr, "again", &user, &password);
    EXPECT_EQ(nullptr, user);
    EXPECT_EQ(nullptr, password);
}

// The fields are read and the report is saved while the dialog is open; the checks run after it
// has closed. The expected printer text is the one for a machine without a printer, so the test
// needs such a machine.
TEST_F(DialogsTest, SupportReportShowsAndSavesTheFacts) {
    std::string mode, printer;
    gAnswerPath = testing::TempDir() + "support.txt";
    presenter_.driveDialog([&](HWND d) {
        mode = ScriptedPresenter::readText(d, 995);
        printer = ScriptedPresenter::readText(d, 997);
        ScriptedPresenter::clickButton(d, 998);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    DlgTechSupport_Run(nullptr);
    EXPECT_NE(std::string::npos, mode.find(" colors)")) << mode;
    EXPECT_EQ("[No Printer Currently Setup in Roamwell Tolmar]", printer);
    std::string file = Slurp(gAnswerPath);
    // A position of 0 means the file begins with this text, which is stricter than merely
    // containing it.
    EXPECT_EQ(0u, file.find("ORV Roamwell Tolmar"));
    EXPECT_NE(std::string::npos, file.find(std::string(79, '=')));
    EXPECT_NE(std::string::npos, file.find("Network Support:"));
    DeleteFileA(gAnswerPath.c_str());
}

TEST_F(DialogsTest, EachDialogNamesItselfWhenItCannotStart) {
    ViewerRecord viewer = {};
    BrowserWindow bw = {};
    char* user = nullptr;
    char* password = nullptr;
    // The captions are the names expected inside the error message. Rows whose function returns a
    // value also check that value: the link colour comes back as passed in, the others as 0.
    struct Row {
        const char* caption;
        std::function<void()> run;
    } rows[] = {
        {"Technical Support System Information", [] { DlgTechSupport_Run(nullptr); }},
        {"View Source", [] { DlgViewSource_Run(nullptr, "a", "b"); }},
        {"Link Color", [] { EXPECT_EQ(RGB(1, 2, 3), DlgLinkColor_Run(nullptr, RGB(1, 2, 3))); }},
        {"Viewers", [] { DlgViewers_Run(nullptr); }},
        {"Document Type Viewer", [&] { EXPECT_EQ(0, DlgViewerEdit_Run(nullptr, &viewer)); }},
        {"Styles", [] { DlgStyles_Run(nullptr, &gPrefs); }},
        {"Temporary Files", [] { DlgTempFiles_Run(nullptr, &gPrefs); }},
        {"History Settings", [] { DlgHistSettings_Run(nullptr, &gPrefs); }},
        {"Authentication", [&] { DlgAuth_Run(nullptr, "m", &user, &password); }},
        {"Preferences", [] { DlgPrefs_Run(nullptr, &gPrefs); }},
        {"Find", [&] { EXPECT_EQ(0, DlgFind_Run(&bw)); }},
        {"Page Setup", [] { DlgPageSetup_Run(nullptr, &gPrefs.pageSetup); }},
    };
    std::string before = Ini();
    for (const Row& row : rows) {
        // A new presenter for each row starts with an empty list of boxes, so the count of 1 below
        // belongs to this row alone.
        ScriptedPresenter presenter;
        // DialogBox reports -1 when it can't create a dialog, so this plays that failure without
        // opening a window. The box answer is for the message that must follow.
        presenter.answerDialog(-1);
        presenter.answerBox(IDOK);
        row.run();
        ASSERT_EQ(1u, presenter.boxes.size()) << row.caption;
        EXPECT_NE(std::string::npos, presenter.boxes[0].text.find(std::string("Cannot start dialog [") + row.caption +
                                                                   "]."))
            << presenter.boxes[0].text;
    }
    EXPECT_EQ(before, Ini());
}

// Margins are stored as the number read from the text, with no limit applied: "abc" gives 0, "-5"
// gives -5 and "1e30" stays 1e30. A header of 80 characters is cut to 63.
TEST_F(DialogsTest, PageSetupReadsMarginsAndTemplates) {
    presenter_.driveDialog([](HWND d) {
        EXPECT_EQ("0.75", ScriptedPresenter::readText(d, 1073));
        ScriptedPresenter::setText(d, 1073, "abc");
        ScriptedPresenter::setText(d, 1074, "-5");
        ScriptedPresenter::setText(d, 1075, "1e30");
        ScriptedPresenter::setText(d, 1077, std::string(80, 'h'));
        ScriptedPresenter::clickButton(d, IDOK);
    });
    std::string before = Ini();
    DlgPageSetup_Run(nullptr, &gPrefs.pageSetup);
    EXPECT_EQ(0.0f, gPrefs.pageSetup.marginLeft);
    EXPECT_EQ(-5.0f, gPrefs.pageSetup.marginRight);
    EXPECT_EQ(1e30f, gPrefs.pageSetup.marginTop);
    EXPECT_EQ(std::string(63, 'h'), gPrefs.pageSetup.headerLeft);
    // OK changes gPrefs.pageSetup in memory only, unlike the settings dialogs above, whose OK also
    // writes the ini file.
    EXPECT_EQ(before, Ini()) << "page setup is not written";
}

}  // namespace

namespace {

TEST_F(DialogsTest, InstalledAsThePromptAndTheSaveAsker) {
    AlertPresenter alerts = Alert_CurrentPresenter();
    // The setter returns the asker it replaces. Setting null both saves the old one and makes sure
    // that the asker found later was put there by Dialogs_Install.
    HTSaveAsAsker asker = HTFWriter_setSaveAsAsker(nullptr);
    Dialogs_Install();
    char* user = nullptr;
    char* password = nullptr;
    presenter_.driveDialog([](HWND d) {
        EXPECT_EQ("Enter your name", ScriptedPresenter::readText(d, 1219));
        ScriptedPresenter::setText(d, 1217, "tester");
        ScriptedPresenter::setText(d, 1218, "right");
        ScriptedPresenter::clickButton(d, IDOK);
    });
    // Goes through the general alert call and not DlgAuth_Run, so the dialog opens only if
    // Dialogs_Install has really connected the two.
    Alert_UserPassword("Enter your name", &user, &password);
    ASSERT_EQ(1u, presenter_.dialogs.size());
    EXPECT_EQ("#1216", presenter_.dialogs[0].name);
    ASSERT_NE(nullptr, user);
    EXPECT_STREQ("tester", user);
    HT_Free(user);
    HT_Free(password);
    // Puts the old asker back and, in the same call, gets hold of the installed one, which is then
    // called directly.
    HTSaveAsAsker installed = HTFWriter_setSaveAsAsker(asker);
    ASSERT_NE(nullptr, installed);
    char name[FWRITER_NAME_SIZE] = "file.gz";
    gAnswerPath = "C:\\downloads\\file.gz";
    EXPECT_EQ(1, installed(nullptr, nullptr, name, SAVEAS_ALL, "Save As"));
    EXPECT_STREQ("C:\\downloads\\file.gz", name);
    ASSERT_EQ(1u, gAsked.size());
    EXPECT_EQ("All Files (*.*)", gAsked[0].filter);
    Alert_SetPresenter(alerts);
}

}  // namespace

namespace {

// Picks another default sheet in the dialog and checks that a document lying in a window's cache,
// and not on display, gets it as well and is marked for a new layout.
TEST_F(DialogsTest, StylesGiveEveryCachedDocumentTheNewSheet) {
    // A copy has the same content as the default but its own address, so the pointer comparison at
    // the end can tell which of the two the document got.
    StyleSheet* other = StyleSheet_Copy(StyleSheet_Find(gPrefs.defaultStyleSheet));
    ASSERT_NE(nullptr, other);
    StyleSheet_Add("Other", other);
    BrowserWindow bw = {};
    bw.kind = BROWSER_DOCUMENT_WINDOW;
    ASSERT_EQ(0, Hash_Init(&bw.documentCache));
    ParsePage("<P>cached", "http://h/cached.htm");
    Document* d = Adopt();
    Hash_Insert(&bw.documentCache, "http://h/cached.htm", nullptr, reinterpret_cast<HashData>(d));
    // Cleared first, so that the 1 found afterwards can only have been set by the dialog's run.
    d->needsRelayout = 0;
    // The window is a local and is reached only through this list. The list is emptied right after
    // the run so that it doesn't keep the address of a dead object.
    gWindowList = &bw;
    presenter_.driveDialog([](HWND dlg) {
        HWND list = GetDlgItem(dlg, 1154);
        // A start of -1 searches the list from its top, so the test doesn't depend on where
        // "Other" is sorted in.
        LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Other"));
        ASSERT_NE(LB_ERR, at);
        SendMessageA(list, LB_SETCURSEL, at, 0);
        ScriptedPresenter::clickButton(dlg, IDOK);
    });
    DlgStyles_Run(nullptr, &gPrefs);
    gWindowList = nullptr;
    EXPECT_STREQ("Other", gPrefs.defaultStyleSheet);
    EXPECT_EQ(StyleSheet_Find("Other"), d->styleSheet);
    EXPECT_EQ(1, d->needsRelayout);
    EXPECT_NE(std::string::npos, Ini().find("Default_Style_Sheet=Other"));
    Hash_Free(&bw.documentCache);
}

}  // namespace

// Against lighttpd: the real dialog, installed as the prompt, asks and the page loads.
#include "browser/shell/Preferences.h"
#include "ConverterFakes.h"
#include "generic/shared/HTAuth.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/support/ServerFixture.h"

namespace {

// Runs the whole way from a protected page on a real server to the dialog and back. It uses no
// fixture class, so it installs the protocol, the parser and the authentication itself and
// restores the global state at the end.
TEST(LighttpdAuthDialog, TheDialogAsksAndThePageLoads) {
    ServerFixture server("TARNWELL_SERVER_AUTH_LIGHTTPD");
    ASSERT_NE(server.port, 0) << server.missing();
    WebLib_ResetForTests();
    ASSERT_EQ(WS_load(1), 0);
    ConverterFakes fakes;
    HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
    HTConvert_install("MIMEParser_new", MIMEParser_new);
    HTAuth_install();
    // Both settings are global and may hold values from earlier tests. A leftover proxy would send
    // the request elsewhere than to the local server.
    gPrefs.viewers = nullptr;
    gPrefs.proxyServer[0] = gPrefs.noProxyHosts[0] = '\0';
    AlertPresenter alerts = Alert_CurrentPresenter();
    Dialogs_Install();
    ScriptedPresenter presenter;
    std::string asked;
    presenter.driveDialog([&](HWND d) {
        asked = ScriptedPresenter::readText(d, 1219);
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(d, 1218), GWL_STYLE) & ES_PASSWORD);
        ScriptedPresenter::setText(d, 1217, "tester");
        ScriptedPresenter::setText(d, 1218, "right");
        ScriptedPresenter::clickButton(d, IDOK);
    });
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    request->method = METHOD_GET;
    std::string address = "http://127.0.0.1:" + std::to_string(server.port) + "/private/a.html";
    request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
    HTLoad_resolve(request);
    // The prompt, its answer and the load of the page all happen inside this one call, so the
    // script had to be queued before it.
    EXPECT_EQ(LOAD_DONE, HTLoadHTTP(request));
    HTLoadRequest_free(request);
    EXPECT_EQ("This document is restricted.  Enter authorization information for Tarnwell test at 127.0.0.1", asked);
    ASSERT_EQ(1u, presenter.dialogs.size());
    EXPECT_EQ("#1216", presenter.dialogs[0].name);
    // The expected text is read from the file the server has in its web root, so the comparison
    // covers the page byte for byte as it was delivered.
    std::ifstream page(std::string(TARNWELL_FIXTURES) + "/generic/shared/auth/www/private/a.html", std::ios::binary);
    std::stringstream expected;
    expected << page.rdbuf();
    ASSERT_NE(nullptr, ConverterFakes::only());
    EXPECT_EQ(expected.str(), ConverterFakes::only()->log.data);
    Alert_SetPresenter(alerts);
    WS_unload();
    WebLib_ResetForTests();
}

}  // namespace
