// Dialogs: a scripted DoModal moving values both ways through the data exchange, the
// checks that refuse a value, a missing template, owner-drawn list boxes on their own
// objects, and Tab in a modeless dialog under the application's run loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

// Works real dialogs by script: a test queues a script or an answer with ScriptedPresenter and
// calls DoModal, the script reads and changes controls and clicks a button, and the test then
// checks the dialog object. Values go into the controls when the dialog starts and come back on
// OK, so the exchange can be checked on both ways. The owner-draw test follows item pointers
// through the list boxes' messages. The modeless test has no presenter and uses the application's
// Run. A CWinApp is made before the dialogs in each test.
struct Values {
    CString name;
    int count;
    UINT size;
    long offset;
    int check;
    int radio;
    CString combo;
    CString pick;
};

class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(IDD_EXCHANGE) {}
    Values v{};
    CEdit m_after;
    // One function serves both directions: pDX says whether values go to the controls or come back
    // from them.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, v.name);
        // Must come right after the exchange of the same field, because a refusal puts the focus
        // on the control exchanged last.
        DDV_MaxChars(pDX, v.name, 20);
        DDX_Text(pDX, IDC_COUNT, v.count);
        DDX_Text(pDX, IDC_BYTES, v.size);
        DDX_Text(pDX, IDC_OFFSET, v.offset);
        DDX_Check(pDX, IDC_CHECK, v.check);
        // The value is the button's place in the group counted from 0, and -1 means none: 2 checks
        // IDC_RADIO3.
        DDX_Radio(pDX, IDC_RADIO1, v.radio);
        DDX_CBString(pDX, IDC_COMBO, v.combo);
        DDX_CBString(pDX, IDC_PICK, v.pick);
        DDX_Control(pDX, IDC_AFTER, m_after);
    }
    BOOL OnInitDialog() override
    {
        // Filled before the base runs, because the base does the first exchange and a drop-down
        // list can select only a string it already holds.
        for (int id : {IDC_COMBO, IDC_PICK})
            for (const char* item : {"alt.test", "comp.lang", "rec.humor"})
                SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return CDialog::OnInitDialog();
    }
};

// Reads at most 127 characters; a control that does not exist gives an empty string.
std::string Text(HWND dlg, int id)
{
    char buf[128] = "";
    ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

void SetText(HWND dlg, int id, const char* text) { ::SetDlgItemTextA(dlg, id, text); }

}  // namespace

TEST(CDialog, ScriptedDoModalExchangesValuesBothWays)
{
    CWinApp app("Dialog test");
    struct Edit {
        int id;
        const char* text;
    };
    // One run of the dialog: the values it starts with, what its controls must show, what the
    // script changes, and the values it must end with.
    struct Row {
        const char* name;
        Values in;
        std::vector<std::string> shown;   // name, count, size, offset, combo, pick
        int shownCheck;
        int shownRadio;                   // the id checked, 0 for none
        std::vector<Edit> edits;
        int pickIndex;                    // -1: leave the drop-down list alone
        int clickRadio;                   // 0: leave the radios alone
        Values out;
    } rows[] = {
        {"as loaded",
         {"Pelmo", -5, 7, 100000, 1, 2, "comp.lang", "rec.humor"},
         {"Pelmo", "-5", "7", "100000", "comp.lang", "rec.humor"}, 1, IDC_RADIO3, {}, -1, 0,
         {"Pelmo", -5, 7, 100000, 1, 2, "comp.lang", "rec.humor"}},
        {"edited",
         {"", 0, 0, 0, 0, -1, "", ""},
         {"", "0", "0", "0", "", ""}, 0, 0,
         {{IDC_NAME, "  spaced  "}, {IDC_COUNT, " 42 "}, {IDC_BYTES, "4294967295"},
          {IDC_OFFSET, "-2147483648"}, {IDC_COMBO, "not.in.list"}},
         0, IDC_RADIO2,
         {"  spaced  ", 42, 4294967295u, -2147483647L - 1, 0, 1, "not.in.list", "alt.test"}},
        {"twenty characters",
         {"", 0, 0, 0, 0, 0, "", ""},
         {"", "0", "0", "0", "", ""}, 0, IDC_RADIO1,
         {{IDC_NAME, "12345678901234567890"}}, 2, 0,
         {"12345678901234567890", 0, 0, 0, 0, 0, "", "rec.humor"}},
    };
    for (const Row& r : rows) {
        // A new presenter for each row, so boxes and unanswered calls of one row do not count in
        // the next.
        ScriptedPresenter presenter;
        CExchangeDlg dlg;
        dlg.v = r.in;
        std::vector<std::string> shown;
        int shownCheck = -1, shownRadio = 0;
        LRESULT limit = 0;
        // Only queues the script, which runs inside DoModal; the locals it captures by reference
        // are filled when DoModal returns.
        presenter.driveDialog([&](HWND h) {
            // The order of the ids must be that of the strings in each row's shown.
            for (int id : {IDC_NAME, IDC_COUNT, IDC_BYTES, IDC_OFFSET, IDC_COMBO, IDC_PICK})
                shown.push_back(Text(h, id));
            shownCheck = static_cast<int>(::IsDlgButtonChecked(h, IDC_CHECK));
            for (int id = IDC_RADIO1; id <= IDC_RADIO3; id++)
                if (::IsDlgButtonChecked(h, id))
                    shownRadio = id;
            limit = ::SendDlgItemMessageA(h, IDC_NAME, EM_GETLIMITTEXT, 0, 0);
            // Setting text from code is not held to the edit control's limit, so it is the check
            // on OK that must accept exactly 20 characters.
            for (const Edit& e : r.edits)
                SetText(h, e.id, e.text);
            // Index 0 is "alt.test" and 2 is "rec.humor", which the last two rows expect back as
            // pick.
            if (r.pickIndex >= 0)
                ::SendDlgItemMessageA(h, IDC_PICK, CB_SETCURSEL, r.pickIndex, 0);
            // Checks one button and clears the others in the range, as a click would.
            if (r.clickRadio)
                ::CheckRadioButton(h, IDC_RADIO1, IDC_RADIO3, r.clickRadio);
            if (r.in.check != r.out.check)
                ::CheckDlgButton(h, IDC_CHECK, r.out.check);
            // OK runs the exchange back into dlg.v before the dialog ends, so this must be the
            // script's last act.
            ScriptedPresenter::clickButton(h, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal()) << r.name;
        EXPECT_EQ(r.shown, shown) << r.name;
        EXPECT_EQ(r.shownCheck, shownCheck) << r.name;
        EXPECT_EQ(r.shownRadio, shownRadio) << r.name;
        EXPECT_EQ(20, limit) << r.name;   // DDV_MaxChars limits the edit control
        const Values& o = dlg.v;
        // Text keeps its outer blanks, "  spaced  ", while the number typed as " 42 " must be read
        // as 42.
        EXPECT_STREQ(r.out.name, o.name) << r.name;
        EXPECT_EQ(r.out.count, o.count) << r.name;
        // 4294967295 is the highest UINT and must not be cut to the range of int.
        EXPECT_EQ(r.out.size, o.size) << r.name;
        EXPECT_EQ(r.out.offset, o.offset) << r.name;
        EXPECT_EQ(r.out.check, o.check) << r.name;
        EXPECT_EQ(r.out.radio, o.radio) << r.name;
        EXPECT_STREQ(r.out.combo, o.combo) << r.name;
        EXPECT_STREQ(r.out.pick, o.pick) << r.name;
        EXPECT_TRUE(presenter.boxes.empty()) << r.name;
        EXPECT_EQ(0, presenter.unanswered) << r.name;
        // The object outlives its window, so its handle must be cleared and not left pointing at a
        // window that is gone.
        EXPECT_EQ(nullptr, dlg.m_hWnd) << r.name;
        EXPECT_EQ(nullptr, dlg.m_after.m_hWnd) << r.name;   // its control went with it
    }
}

TEST(CDialog, RefusedValuesKeepTheDialogOpenWithTheFocusOnThem)
{
    CWinApp app("Dialog test");
    // Each row breaks one rule: 21 characters where 20 are allowed, a stray letter, no digits, a
    // number too big for an int, a minus sign on an unsigned field, and 2147483648, one above the
    // highest long.
    struct Row {
        int id;
        const char* text;
        const char* box;
    } rows[] = {
        {IDC_NAME, "123456789012345678901", "Enter no more than 20 characters."},
        {IDC_COUNT, "12x", "Enter a whole number."},
        {IDC_COUNT, "", "Enter a whole number."},
        {IDC_COUNT, "99999999999", "Enter a whole number."},
        {IDC_BYTES, "-1", "Enter a whole number that is not negative."},
        {IDC_OFFSET, "2147483648", "Enter a whole number."},
    };
    for (const Row& r : rows) {
        ScriptedPresenter presenter;
        // Queued before the dialog runs, so the message box is answered and only the dialog itself
        // remains unanswered.
        presenter.answerBox(IDOK);
        // The values start empty or zero, which the exchange accepts, so only the field the script
        // changes can be refused.
        CExchangeDlg dlg;
        HWND focus = nullptr, control = nullptr;
        presenter.driveDialog([&](HWND h) {
            ::SendDlgItemMessageA(h, r.id, EM_LIMITTEXT, 0, 0);   // typing would have stopped at 20
            SetText(h, r.id, r.text);
            // The click is handled before the call returns, so the focus read next is where the
            // refusal left it.
            ScriptedPresenter::clickButton(h, IDOK);
            focus = ::GetFocus();
            control = ::GetDlgItem(h, r.id);
        });
        // OK did not end it: the presenter finds it still open after the script.
        EXPECT_EQ(-1, dlg.DoModal()) << r.text;
        EXPECT_EQ(1, presenter.unanswered) << r.text;
        EXPECT_EQ(control, focus) << r.text;
        ASSERT_EQ(1u, presenter.boxes.size()) << r.text;
        EXPECT_EQ(r.box, presenter.boxes[0].text);
        EXPECT_EQ("Dialog test", presenter.boxes[0].caption);
    }
}

TEST(CDialog, MissingTemplatesAndUncreatedDialogs)
{
    CWinApp app("Dialog test");
    ScriptedPresenter presenter;
    CDialog missing(IDD_MISSING);
    EXPECT_EQ(-1, missing.DoModal());
    // The template is looked for before the presenter is called, so the failed DoModal leaves no
    // record here.
    EXPECT_TRUE(presenter.dialogs.empty());   // nothing to present
    EXPECT_FALSE(missing.Create(IDD_MISSING));
    EXPECT_EQ(nullptr, missing.m_hWnd);

    presenter.answerDialog(IDCANCEL);         // the presenter answers without a window
    CExchangeDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, presenter.dialogs.size());
    // A template named by number is reported as # and the number, here that of IDD_EXCHANGE.
    EXPECT_EQ("#100", presenter.dialogs[0].name);
    EXPECT_EQ(nullptr, dlg.m_hWnd);

    // Nothing queued: the presenter's harmless answer.
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_EQ(1, presenter.unanswered);
}

namespace {

// The lists sort by order and not by name, so "misc.misc" with 0 comes first.
struct Group {
    const char* name;
    int order;
};

// The items are pointers to Group objects and not strings. The list does not own them; it notes
// which pointers reach each handler so the test can compare them.
class CGroupList : public CListBox {
public:
    std::vector<Group*> drawn;
    std::vector<Group*> deleted;
    int measured = 0;
    // Gives -1, 0 or 1 for ascending order: "rec.humor" with 3 against "alt.test" with 1 gives 1,
    // so the first goes after the second.
    int CompareItem(LPCOMPAREITEMSTRUCT c) override
    {
        int a = static_cast<Group*>(reinterpret_cast<void*>(c->itemData1))->order;
        int b = static_cast<Group*>(reinterpret_cast<void*>(c->itemData2))->order;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        // An itemID of -1 means the list is empty and only its focus is to be drawn, so there is
        // no item to note.
        if (d->itemID != static_cast<UINT>(-1))
            drawn.push_back(static_cast<Group*>(reinterpret_cast<void*>(d->itemData)));
        // A wrapper around the list's own context, which belongs to the system and is not deleted
        // here.
        CDC* dc = CDC::FromHandle(d->hDC);
        dc->SetBkColor(RGB(255, 255, 255));
        dc->ExtTextOut(d->rcItem.left, d->rcItem.top, ETO_OPAQUE, &d->rcItem, "", 0, nullptr);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        measured++;
        // Counted to show how often this object was asked: a fixed list is measured once, a
        // variable one for each item.
        m->itemHeight = 18;
    }
    void DeleteItem(LPDELETEITEMSTRUCT d) override
    {
        deleted.push_back(static_cast<Group*>(reinterpret_cast<void*>(d->itemData)));
    }
};

class COwnerDrawDlg : public CDialog {
public:
    COwnerDrawDlg() : CDialog(IDD_OWNERDRAW) {}
    CGroupList m_fixed;
    CGroupList m_variable;
    std::vector<std::pair<int, bool>> parentMeasures;   // control id, its object attached
    Group* groups = nullptr;
    int groupCount = 0;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_FIXED, m_fixed);
        DDX_Control(pDX, IDC_VARIABLE, m_variable);
    }
    BOOL OnInitDialog() override
    {
        // The base comes first here because its exchange attaches the two list objects, which the
        // loop needs and whose CompareItem sorts the items.
        CDialog::OnInitDialog();
        for (int i = 0; i < groupCount; i++) {
            // An owner-drawn list without stored strings keeps the pointer itself as the item's
            // data, so it is passed where a string would go and is not read as text. The groups
            // must therefore live longer than the lists.
            m_fixed.AddString(reinterpret_cast<LPCSTR>(&groups[i]));
            m_variable.AddString(reinterpret_cast<LPCSTR>(&groups[i]));
        }
        return TRUE;
    }
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
    {
        // The dialog has two lists, so an id other than IDC_FIXED is taken to be the variable one.
        CGroupList& list = nIDCtl == IDC_FIXED ? m_fixed : m_variable;
        // Noted before the base handles the message: a null handle shows that the list asked
        // before the exchange had attached its object.
        parentMeasures.push_back({nIDCtl, list.m_hWnd != nullptr});
        CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDrawDlg, CDialog)
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

}  // namespace

TEST(CDialog, OwnerDrawnListsWorkOnTheirOwnObjects)
{
    CWinApp app("Dialog test");
    // Declared before the dialog, so the groups are still there when the lists hand their items to
    // DeleteItem.
    Group groups[] = {{"rec.humor", 3}, {"alt.test", 1}, {"comp.lang", 2}, {"misc.misc", 0}};
    ScriptedPresenter presenter;
    COwnerDrawDlg dlg;
    dlg.groups = groups;
    dlg.groupCount = 4;
    std::vector<Group*> order;
    int measuredEarly = -1;
    presenter.driveDialog([&](HWND h) {
        // Reads the items in list order, which is the sorted order and not that of the array.
        for (int i = 0; i < dlg.m_fixed.GetCount(); i++)
            order.push_back(static_cast<Group*>(dlg.m_fixed.GetItemDataPtr(i)));
        measuredEarly = dlg.m_fixed.measured;
        ::ShowWindow(h, SW_SHOWNA);
        ::UpdateWindow(h);
        // Updating the dialog does not paint its child windows, so the list is told to paint at
        // once, before OK closes it.
        dlg.m_fixed.UpdateWindow();
        ScriptedPresenter::clickButton(h, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Sorted by CompareItem on the list's own object.
    EXPECT_EQ((std::vector<Group*>{&groups[3], &groups[1], &groups[2], &groups[0]}), order);
    // The fixed list measured itself while it was made, before it was taken over: that one
    // went to the dialog's default; the variable list's items reached its object.
    ASSERT_FALSE(dlg.parentMeasures.empty());
    // This relies on the fixed list asking for its height while it is made, before the exchange
    // attaches m_fixed.
    EXPECT_EQ(IDC_FIXED, dlg.parentMeasures[0].first);
    EXPECT_FALSE(dlg.parentMeasures[0].second);
    EXPECT_EQ(0, measuredEarly);
    // Four items were added and each was measured once, after the list had been attached.
    EXPECT_EQ(4, dlg.m_variable.measured);
    EXPECT_FALSE(dlg.m_fixed.drawn.empty());
    // A pointer inside the array shows that the item data reached DrawItem unchanged.
    for (Group* g : dlg.m_fixed.drawn)
        EXPECT_TRUE(g >= groups && g < groups + 4);
    // Every item's data came back to DeleteItem when the lists went.
    EXPECT_EQ(4u, dlg.m_fixed.deleted.size());
    EXPECT_EQ(4u, dlg.m_variable.deleted.size());
}

namespace {

class CModelessDlg : public CDialog {
public:
    // The base's OnCancel only ends a modal loop and would leave this window hidden but alive, so
    // a modeless dialog must destroy itself.
    void OnCancel() override { DestroyWindow(); }
};

}  // namespace

TEST(CDialog, TabMovesThroughAModelessDialogUnderTheRunLoop)
{
    CWinApp app("Dialog test");
    CWnd main;
    ASSERT_TRUE(CreateTopLevel(main, "main"));
    app.m_pMainWnd = &main;
    CModelessDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_MODELESS, &main));
    ::SetForegroundWindow(dlg.m_hWnd);
    // Handles, not wrappers: the run loop's idle processing frees temporary wrappers.
    HWND first = dlg.GetDlgItem(IDC_FIRST)->m_hWnd;
    HWND second = dlg.GetDlgItem(IDC_SECOND)->m_hWnd;
    ::SetFocus(first);
    // Lets activation and focus messages settle first, so they cannot move the focus after Tab is
    // posted.
    PumpPending();
    ASSERT_EQ(first, ::GetFocus());
    ::PostMessageA(first, WM_KEYDOWN, VK_TAB, 0x000F0001);
    ::PostMessageA(first, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001));
    ::PostQuitMessage(3);
    // WM_QUIT is delivered only when the posted messages are used up, so Run handles the Tab first
    // and then returns the 3.
    EXPECT_EQ(3, app.Run());
    EXPECT_EQ(second, ::GetFocus());
    // Cancel reaches OnCancel, which destroys the window, so the handle is null when the call
    // returns.
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    // The main window is a local object, so the application lets go of it before it is destroyed.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST(CDialog, AThrowingInitialisationIsReportedAndTheDialogStillWorks)
{
    struct CBadInit : CDialog {
        CBadInit() : CDialog(IDD_MODELESS) {}
        BOOL OnInitDialog() override
        {
            // The base has finished by the time the exception is thrown, so the dialog has its
            // controls and can still be used.
            CDialog::OnInitDialog();
            AfxThrowFileException(CFileException::fileNotFound, 2, "NEWS.RC");
        }
    };
    CWinApp app("Dialog test");
    ScriptedPresenter presenter;
    CBadInit dlg;
    // The script can run only if the exception was caught on the way and the dialog stayed open.
    presenter.driveDialog([](HWND h) { ScriptedPresenter::clickButton(h, IDCANCEL); });
    // The result comes from the Cancel button and is not the -1 of a dialog that failed to start.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("NEWS.RC was not found.", presenter.boxes[0].text);
}
