// Common dialogs through their presenter: the "|" filters become the system's list, the
// record carries what the program set and the answers come back; a LOGFONT goes in and
// out; no default printer means no defaults; the find dialog's notices. Then each real
// dialog once on the display, closed by the test, and a custom file template's control
// reaching the program's own class.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "WinTestSupport.h"

namespace {

// A literal with its NULs (the one that ends it left out).
#define WITH_NULS(lit) std::string(lit, sizeof(lit) - 1)

// Takes one byte more than GetLength to include the closing NUL. For "A\0*.a\0\0" the length is 6
// and the result has 7 bytes, the same as WITH_NULS gives.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCSTR>(s), static_cast<size_t>(s.GetLength()) + 1); }

// What one dialog call was given, copied into strings so that it can be checked after the dialog
// and its record are gone. Fields that do not apply to the kind stay empty or 0.
struct Seen {
    CommonDialogKind kind;
    DWORD flags;
    std::string filter, initialDir, title, face;
    LONG height = 0;
};
std::vector<Seen> gSeen;
// Plays the user: it may write into the record and returns TRUE for OK. While it is empty every
// dialog counts as cancelled.
std::function<BOOL(CommonDialogKind, void*)> gAnswer;

// Stands in for the system's dialogs. It takes its copy before it calls gAnswer, so gSeen holds
// what the program set and not what the answer wrote over it.
BOOL Recording(CommonDialogKind kind, void* data)
{
    Seen s{kind, 0, "", "", "", ""};
    // The kind alone tells which structure data points to. Whatever is neither a file nor a font
    // dialog is read as PRINTDLGA, so another kind of dialog would need its own branch.
    if (kind == kOpenFileDialog || kind == kSaveFileDialog) {
        auto* ofn = static_cast<OPENFILENAMEA*>(data);
        s.flags = ofn->Flags;
        // The list is a run of NUL-ended strings closed by an empty one. "A\0*.a\0\0" is written
        // back as "A|*.a|", and a null pointer gives an empty string.
        for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1)
            s.filter += std::string(p) + "|";
        // A std::string must not be built from a null pointer, so an unset field is recorded as
        // empty.
        s.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
        s.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    } else if (kind == kFontDialog) {
        auto* cf = static_cast<CHOOSEFONTA*>(data);
        s.flags = cf->Flags;
        s.face = cf->lpLogFont->lfFaceName;
        s.height = cf->lpLogFont->lfHeight;
    } else {
        s.flags = static_cast<PRINTDLGA*>(data)->Flags;
    }
    gSeen.push_back(s);
    return gAnswer ? gAnswer(kind, data) : FALSE;
}

// Puts Recording in place for one test and restores the previous presenter in the destructor, so
// that also happens when an ASSERT leaves the test early. Dropping gAnswer there matters too,
// because it can hold references to the test's locals.
class PresenterScope {
public:
    PresenterScope() : previous_(CommonDialog_SetPresenter(Recording)) { gSeen.clear(); }
    ~PresenterScope()
    {
        CommonDialog_SetPresenter(previous_);
        gAnswer = nullptr;
    }

private:
    CommonDialogPresenter previous_;
};

// The system hands out this number at run time, so it is kept in a variable and mapped with
// ON_REGISTERED_MESSAGE.
UINT gFindMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);
std::vector<std::string> gNotices;

class CFindOwner : public CWnd {
public:
    // Writes each notice as one string, such as "next down case needle". A closing notice is told
    // apart first and carries no search text.
    LRESULT OnFindReplace(WPARAM, LPARAM lParam)
    {
        CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
        std::string n;
        if (dlg->IsTerminating())
            n = "terminating";
        else
            n = std::string(dlg->FindNext() ? "next " : "") + (dlg->SearchDown() ? "down " : "up ") +
                (dlg->MatchCase() ? "case " : "") + static_cast<LPCSTR>(dlg->GetFindString());
        gNotices.push_back(n);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFindOwner, CWnd)
    ON_REGISTERED_MESSAGE(gFindMessage, OnFindReplace)
END_MESSAGE_MAP()

// Closes the thread's dialogs while a real common dialog runs; counts what it closed.
int gClosed = 0;
bool gClickCheck = false;
// Runs for each top-level window of the thread and returns TRUE so that the enumeration goes on.
// "#32770" is the system's class for dialogs; hidden windows and other classes are passed over.
BOOL CALLBACK CloseOne(HWND h, LPARAM)
{
    char cls[32] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    if (!::IsWindowVisible(h) || std::string(cls) != "#32770")
        return TRUE;
    if (gClickCheck) {
        // The custom template is a child dialog inside; its check box tells the program.
        HWND check = nullptr;
        // GetDlgItem finds direct children only, so it is asked of each child of the dialog in
        // turn until one of them holds the check box.
        for (HWND c = ::GetWindow(h, GW_CHILD); c && !check; c = ::GetWindow(c, GW_HWNDNEXT))
            check = ::GetDlgItem(c, IDC_HOOKCHECK);
        // Sent and not posted, so the program's handler has run before the cancel below is even
        // queued.
        if (check)
            ::SendMessageA(::GetParent(check), WM_COMMAND, MAKEWPARAM(IDC_HOOKCHECK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(check));
    }
    // A dialog still open at the next timer tick is counted again, so the tests ask for at least
    // one and not for an exact number.
    gClosed++;
    ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
// A modal dialog's own message loop dispatches the timer, which is how this gets to run while
// DoModal is still blocking the test.
void CALLBACK Closer(HWND, UINT, UINT_PTR, DWORD) { ::EnumThreadWindows(::GetCurrentThreadId(), CloseOne, 0); }

std::string gHookRan;
class CHookedFileDialog : public CFileDialog {
public:
    // The template has to be in m_ofn before DoModal hands the record to the system, so it is set
    // here.
    CHookedFileDialog() : CFileDialog(TRUE)
    {
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_FILEHOOK);
    }
    void OnCheck() { gHookRan += "check "; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHookedFileDialog, CFileDialog)
    ON_BN_CLICKED(IDC_HOOKCHECK, OnCheck)
END_MESSAGE_MAP()

}  // namespace

TEST(CommonDialogs, FiltersBecomeTheSystemsList)
{
    struct Row {
        const char* in;
        // A std::string, because a plain char pointer would be compared only up to the first NUL.
        std::string out;
    } rows[] = {
        {"", ""},
        {"Text (*.txt)|*.txt||", WITH_NULS("Text (*.txt)\0*.txt\0\0")},
        {"A|*.a|B|*.b;*.c||", WITH_NULS("A\0*.a\0B\0*.b;*.c\0\0")},
        {"A|*.a", WITH_NULS("A\0*.a\0\0")},
        {"A|*.a|", WITH_NULS("A\0*.a\0\0")},
    };
    for (const Row& r : rows) {
        CString f = CFileDialog::ConvertFilter(r.in);
        // For an empty result Bytes would still return one NUL, so that case is compared as an
        // empty string.
        EXPECT_EQ(r.out, f.IsEmpty() ? std::string() : Bytes(f)) << "filter '" << r.in << "'";
    }
}

TEST(CommonDialogs, FileDialogsCarryTheirSettingsAndAnswers)
{
    CWinApp app("Dialog test");
    PresenterScope scope;
    struct Row {
        BOOL open;
        const char* answer;   // NULL: cancelled
        INT_PTR result;
        const char* path, *name, *title, *ext;
    } rows[] = {
        {TRUE, "C:\\news\\saved.art", IDOK, "C:\\news\\saved.art", "saved.art", "saved", "art"},
        {FALSE, "D:\\x\\noext", IDOK, "D:\\x\\noext", "noext", "noext", ""},
        {TRUE, nullptr, IDCANCEL, "", "", "", ""},
    };
    for (const Row& r : rows) {
        // Captures the current row by reference, so it is set anew on every turn of the loop.
        gAnswer = [&](CommonDialogKind, void* data) {
            if (!r.answer)
                return FALSE;
            auto* ofn = static_cast<OPENFILENAMEA*>(data);
            // Only the full path is filled in, with no offsets to the name or extension. The name,
            // title and extension expected below must therefore come from the path: "saved.art"
            // gives "saved" and "art", "noext" gives an empty extension.
            lstrcpynA(ofn->lpstrFile, r.answer, static_cast<int>(ofn->nMaxFile));
            return TRUE;
        };
        // Makes the count of one below hold for this row alone.
        gSeen.clear();
        CFileDialog dlg(r.open, "art", nullptr, OFN_HIDEREADONLY, "Articles (*.art)|*.art|All files|*.*||");
        dlg.m_ofn.lpstrInitialDir = "C:\\news";
        dlg.m_ofn.lpstrTitle = "Save article";
        EXPECT_EQ(r.result, dlg.DoModal());
        ASSERT_EQ(1u, gSeen.size());
        EXPECT_EQ(r.open ? kOpenFileDialog : kSaveFileDialog, gSeen[0].kind);
        // The closing "||" of the input comes back as a single "|", since the walk stops at the
        // empty string that ends the list.
        EXPECT_EQ("Articles (*.art)|*.art|All files|*.*|", gSeen[0].filter);
        EXPECT_EQ("C:\\news", gSeen[0].initialDir);
        EXPECT_EQ("Save article", gSeen[0].title);
        EXPECT_TRUE(gSeen[0].flags & OFN_HIDEREADONLY);
        if (r.answer) {
            EXPECT_STREQ(r.path, dlg.GetPathName());
            EXPECT_STREQ(r.name, dlg.GetFileName());
            EXPECT_STREQ(r.title, dlg.GetFileTitle());
            EXPECT_STREQ(r.ext, dlg.GetFileExt());
        }
    }
}

TEST(CommonDialogs, FontRoundTripAndNoDefaultPrinter)
{
    CWinApp app("Dialog test");
    PresenterScope scope;
    LOGFONTA in = {};
    in.lfHeight = -13;
    in.lfWeight = FW_NORMAL;
    in.lfPitchAndFamily = 0x22;
    lstrcpyA(in.lfFaceName, "MS Sans Serif");
    // Changes the face, weight and slant but not the height, so the -13 read back later shows that
    // untouched fields survive. iPointSize is in tenths of a point, so 120 means 12 points.
    gAnswer = [](CommonDialogKind, void* data) {
        auto* cf = static_cast<CHOOSEFONTA*>(data);
        lstrcpyA(cf->lpLogFont->lfFaceName, "Courier New");
        cf->lpLogFont->lfWeight = FW_BOLD;
        cf->lpLogFont->lfItalic = 1;
        cf->iPointSize = 120;
        return TRUE;
    };
    CFontDialog dlg(&in, CF_SCREENFONTS | CF_EFFECTS);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ("MS Sans Serif", gSeen[0].face);
    EXPECT_EQ(-13, gSeen[0].height);
    // The test did not pass this flag; the dialog adds it because it was given a LOGFONT to start
    // from.
    EXPECT_TRUE(gSeen[0].flags & CF_INITTOLOGFONTSTRUCT);
    EXPECT_TRUE(gSeen[0].flags & CF_EFFECTS);
    LOGFONTA out;
    dlg.GetCurrentFont(&out);
    EXPECT_STREQ("Courier New", out.lfFaceName);
    EXPECT_STREQ("Courier New", dlg.GetFaceName());
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_EQ(120, dlg.GetSize());
    EXPECT_EQ(-13, out.lfHeight);
    EXPECT_STREQ("MS Sans Serif", in.lfFaceName) << "the caller's LOGFONT is a copy";

    // Cancelled: IDCANCEL.
    gAnswer = nullptr;
    CFontDialog cancelled(&in);
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());

    // No default printer: no defaults, the question is asked once per call.
    gSeen.clear();
    PRINTDLGA pd = {};
    EXPECT_FALSE(app.GetPrinterDeviceDefaults(&pd));
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_TRUE(gSeen[0].flags & PD_RETURNDEFAULT);
    CPrintDialog setup(TRUE);
    EXPECT_EQ(IDCANCEL, setup.DoModal());
    // The record from the defaults call is still in gSeen, so the newest entry is the one to look
    // at.
    EXPECT_TRUE(gSeen.back().flags & PD_PRINTSETUP);
    app.OnFilePrintSetup();
    EXPECT_EQ(nullptr, app.m_hDevNames);
}

TEST(CommonDialogs, FindDialogNotifiesItsOwner)
{
    CWinApp app("Dialog test");
    CFindOwner owner;
    ASSERT_TRUE(CreateTopLevel(owner, "find owner"));
    // Once created, the dialog is not deleted by the test. Its window handle is kept apart so that
    // the check after closing does not need the object.
    CFindReplaceDialog* dlg = new CFindReplaceDialog;
    ASSERT_TRUE(dlg->Create(TRUE, "needle", nullptr, FR_DOWN | FR_MATCHCASE, &owner));
    HWND h = dlg->m_hWnd;
    ASSERT_TRUE(::IsWindow(h));
    gNotices.clear();
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    ::SetDlgItemTextA(h, 0x480, "other");   // the find-what edit
    ::CheckDlgButton(h, 0x411, BST_UNCHECKED);   // match case off
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    // The first press uses the starting text and flags, the second the edited text with match case
    // off, and Cancel sends the closing notice.
    std::vector<std::string> want = {"next down case needle", "next down other", "terminating"};
    EXPECT_EQ(want, gNotices);
    EXPECT_FALSE(::IsWindow(h));

    // Without an owner there is nobody to tell: no dialog.
    CFindReplaceDialog* orphan = new CFindReplaceDialog;
    // Create fails before there is a window, so here the test still owns the object and deletes
    // it.
    EXPECT_FALSE(orphan->Create(TRUE, "x", nullptr, FR_DOWN, nullptr));
    delete orphan;
    owner.DestroyWindow();
}

TEST(CommonDialogs, RealDialogsOpenAndAreClosed)
{
    CWinApp app("Dialog test");
    CWnd owner;
    ASSERT_TRUE(CreateTopLevel(owner, "dialog owner"));
    owner.ShowWindow(SW_SHOWNA);
    app.m_pMainWnd = &owner;
    struct Row {
        const char* what;
        std::function<INT_PTR()> run;
        // False where the system may answer without showing a dialog; the result must still be
        // IDCANCEL.
        bool mustShow;
    } rows[] = {
        {"open", [] { CFileDialog d(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All|*.*||"); return d.DoModal(); }, true},
        {"save", [] { CFileDialog d(FALSE, "txt", "name.txt"); return d.DoModal(); }, true},
        {"font", [] { CFontDialog d; return d.DoModal(); }, true},
        // Without a printer Wine may answer at once or say so in a box first.
        {"print setup", [] { CPrintDialog d(TRUE); return d.DoModal(); }, false},
    };
    for (const Row& r : rows) {
        gClosed = 0;
        // Started before the dialog because DoModal does not return until something closes it.
        // With no window given, the returned id is the only way to stop the timer.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 300, Closer);
        INT_PTR result = r.run();
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(IDCANCEL, result) << r.what;
        if (r.mustShow) {
            EXPECT_GE(gClosed, 1) << r.what << " never showed";
        }
        std::printf("%s: closed %d window(s), error 0x%lx\n", r.what, gClosed, ::CommDlgExtendedError());
    }
    // A custom template's control reaches the program's own class.
    gClickCheck = true;
    gHookRan.clear();
    UINT_PTR timer = ::SetTimer(nullptr, 0, 300, Closer);
    CHookedFileDialog hooked;
    EXPECT_EQ(IDCANCEL, hooked.DoModal());
    ::KillTimer(nullptr, timer);
    gClickCheck = false;
    // The box is clicked on each tick until the dialog is gone, so the string may be "check check
    // ". Only the first six characters are compared.
    EXPECT_EQ("check ", gHookRan.substr(0, 6));
    EXPECT_EQ(nullptr, hooked.m_hWnd);
    PRINTDLGA pd = {};
    EXPECT_FALSE(app.GetPrinterDeviceDefaults(&pd)) << "this machine has no printer";
    // The owner is a local, so the application must let go of it before it is destroyed.
    app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}
