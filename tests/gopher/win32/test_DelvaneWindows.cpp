// The gopher program's windows in-process: the fonts chosen in both font dialogs (through
// the common-dialog presenter) survive a restart, a cancelled one changes nothing; Item
// Details lays itself out for each mode and takes the longest type names; hosts that
// cannot be resolved (long ones from menu lines among them) leave a box and no window; a
// text window prints on the recording printer, and F1 in its preview names the preview;
// a menu of 250 rows moves its selection by keys, click and find, copies, prints its
// pages and hides the tool bar during its preview (a screenshot of it); an empty menu
// greys its commands, one of 40,000 items stops at 32766 rows; the bookmark window
// takes a menu's row and deletes its rows; the history keeps 50 entries; Set Home's OK
// and Cancel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "gopher/GopherStrings.h"
#include "gopher/ItemDialogIds.h"
#include "gopher/win32/DelvaneApp.h"
#include "gopher/win32/DelvaneDoc.h"
#include "gopher/win32/DelvaneIds.h"
#include "gopher/win32/ItemDialogs.h"
#include "gopher/win32/ListDocuments.h"
#include "gopher/win32/MainFrame.h"
#include "gopher/win32/RowView.h"
#include "gopher/win32/TextDocument.h"
#include "platform/classlib/win32/CPreviewView.h"
#include "platform/classlib/win32/HelpPresenter.h"
#include "tests/suite/framework/win32/FrameworkTest.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/win32/RecordingPrinter.h"

namespace {

// The program's application started as WinMain starts it, with the test's ETC; Close ends
// it as closing its main window does.
class StartedDelvane {
public:
    // The application object is built first, so AfxWinInit and InitInstance run with it in place.
    // The result of InitInstance is only kept in started: a test asserts it itself, and Close runs
    // the same way after a failed start.
    StartedDelvane()
    {
        app.reset(new CDelvaneApp);
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
        // place lives to the end of the constructor, so it covers the whole of InitInstance, where
        // the main window is created.
        EventWindowPlace place;
        started = app->InitInstance();
    }
    ~StartedDelvane() { Close(); }
    // May be called twice: the first call empties app, and the one from the destructor then
    // returns at once. Closing at the end of a block is what lets a test start the program again
    // and read what the earlier run saved.
    void Close()
    {
        if (!app)
            return;
        // A start that failed early may have left no main window to close.
        if (app->m_pMainWnd)
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        MSG msg;
        // Messages still queued by the closing are dispatched while the application object exists.
        // A WM_QUIT is taken off the queue here too; left there, it would reach the next program
        // started on this thread.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        app->ExitInstance();
        app.reset();
    }
    std::unique_ptr<CDelvaneApp> app;
    BOOL started = FALSE;
};

struct Windows : ::testing::Test {
    TestEtc etc{"delvane-windows"};
    void SetUp() override
    {
        // Written once for each test, before any start. A second StartedDelvane in the same test
        // therefore reads the file as the first one left it, which the font test depends on.
        etc.put(ModuleName() + ".INI", "[Settings]\nMainFramePos=660,620,1260,1000\n[Home Gopher Server]\nHost=\n");
    }
};

// What the font dialog was asked with, and what it answers.
struct FontAnswer {
    // The presenter is a plain function with no context argument, so the questions and the answer
    // have to be static.
    static LOGFONTA chosen;
    static LOGFONTA asked;
    static DWORD flags;
    static BOOL ok;
    static int calls;
    // Any other common dialog gets FALSE, the same answer as Cancel. With ok FALSE the caller's
    // LOGFONT is left as it was, as the real dialog leaves it.
    static BOOL Present(CommonDialogKind kind, void* data)
    {
        if (kind != kFontDialog)
            return FALSE;
        CHOOSEFONTA* cf = static_cast<CHOOSEFONTA*>(data);
        calls++;
        // lpLogFont is both input and output, so the question is copied before the answer
        // overwrites it.
        asked = *cf->lpLogFont;
        flags = cf->Flags;
        if (ok)
            *cf->lpLogFont = chosen;
        return ok;
    }
};
LOGFONTA FontAnswer::chosen;
LOGFONTA FontAnswer::asked;
DWORD FontAnswer::flags;
BOOL FontAnswer::ok;
int FontAnswer::calls;

// One line of text per font, so that a failed comparison prints both sides in full. Width, angles,
// underline and the precision fields are left out. The font chosen below gives "Courier New -21
// 700 1 0 49", 0x31 being 49. The charset and pitch bytes go through to_string as numbers, not as
// characters.
std::string Describe(const LOGFONT* f)
{
    if (!f)
        return "(none)";
    return std::string(f->lfFaceName) + " " + std::to_string(f->lfHeight) + " " + std::to_string(f->lfWeight) + " " +
           std::to_string(f->lfItalic) + " " + std::to_string(f->lfCharSet) + " " + std::to_string(f->lfPitchAndFamily);
}

}  // namespace

TEST_F(Windows, FontsSurviveARestart)
{
    std::memset(&FontAnswer::chosen, 0, sizeof FontAnswer::chosen);
    // A negative lfHeight asks for a character height, a positive one for a cell height, so the
    // sign has to survive the INI file as well as the number.
    FontAnswer::chosen.lfHeight = -21;
    FontAnswer::chosen.lfWeight = 700;
    FontAnswer::chosen.lfItalic = 1;
    FontAnswer::chosen.lfCharSet = 0;
    FontAnswer::chosen.lfPitchAndFamily = 0x31;
    std::strcpy(FontAnswer::chosen.lfFaceName, "Courier New");
    // Set before the first start and put back after the last run has closed, so no real font
    // dialog can open in between.
    CommonDialogPresenter previous = CommonDialog_SetPresenter(FontAnswer::Present);
    std::string defaultFont;
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        // Kept as text rather than as the pointer, because it is compared again after the dialogs
        // and in the second run, when the first application is gone.
        defaultFont = Describe(run.app->GetTextFontDescription());
        // rfind with position 0 matches at the start only, so this is a prefix test. It fixes the
        // face and the minus sign of the height and leaves the number open.
        EXPECT_EQ(0u, defaultFont.rfind("MS Sans Serif -", 0)) << defaultFont;
        FontAnswer::ok = TRUE;
        run.app->OnMenuFonts();
        EXPECT_EQ(1, FontAnswer::calls);
        EXPECT_EQ(static_cast<DWORD>(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT), FontAnswer::flags);
        // OnMenuFonts sets the directory font, yet the expected question is the default of the
        // text font: both fonts start from the same description.
        EXPECT_EQ(defaultFont, Describe(&FontAnswer::asked));   // the description it had
        EXPECT_EQ(Describe(&FontAnswer::chosen), Describe(run.app->GetDirectoryFontDescription()));
        FontAnswer::ok = FALSE;   // Cancel changes nothing
        run.app->OnTextFonts();
        EXPECT_EQ(defaultFont, Describe(run.app->GetTextFontDescription()));
    }
    {
        // A new application object: what it holds can only come from the INI file or from
        // defaults. The font chosen must come back, and the cancelled one must still be the
        // default.
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        EXPECT_EQ(Describe(&FontAnswer::chosen), Describe(run.app->GetDirectoryFontDescription()));
        EXPECT_EQ(defaultFont, Describe(run.app->GetTextFontDescription()));
        FontAnswer::ok = TRUE;
        // Only the height changes. Weight 700, italic 1 and the face stay from before, which gives
        // the "-9 700 1 0 49" expected in the third run.
        FontAnswer::chosen.lfHeight = -9;
        run.app->OnTextFonts();
    }
    {
        StartedDelvane run;
        EXPECT_EQ("Courier New -9 700 1 0 49", Describe(run.app->GetTextFontDescription()));
    }
    // Checks the stored text itself. It is read after the third run has closed, so it also shows
    // that a run in which no font was chosen leaves the entry intact.
    EXPECT_EQ("-9,0,0,0,700,256,0,0,49,Courier New", TestEtc::raw(etc.path(ModuleName() + ".INI"), "Settings", "TextFont"));
    CommonDialog_SetPresenter(previous);
}

TEST_F(Windows, ItemDetailsModes)
{
    // The dialog is tested alone: the library is initialised but no application is started.
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
    // One row for each mode. The three flags say which controls must be visible, and focus is the
    // id of the control that must have the focus when the dialog opens: OK in the first two modes,
    // the type combo 1034 in the third.
    const struct {
        ItemDetailsMode mode;
        const char* caption;
        bool cancel, activate, combo;
        int focus;
    } rows[] = {
        {ItemDetailsMode::kDetails, "Item Details", false, false, false, IDOK},
        {ItemDetailsMode::kBookmarkDetails, "Item Details", true, true, false, IDOK},
        {ItemDetailsMode::kDifferentType, "Get Item As Different Type", true, false, true, 1034},
    };
    for (const auto& r : rows) {
        // A fresh presenter for each mode, so that unanswered counts this dialog alone.
        ScriptedPresenter presenter;
        CItemDetailsDlg dlg(r.mode);
        dlg.m_name = "A menu";
        dlg.m_host = "h.example";
        dlg.m_portText = "70";
        dlg.m_typeText = "Gopher Menu";
        std::string caption;
        bool cancel = false, activate = false, combo = false;
        int focus = 0;
        // DoModal does not return until the dialog ends, so the driver is handed over first and
        // runs while the dialog is open. It stores what it sees in the locals above, which are
        // compared after DoModal, and it has to end with a click on OK or the test would hang.
        presenter.driveDialog([&](HWND d) {
            char text[64] = "";
            GetWindowTextA(d, text, sizeof text);
            caption = text;
            // The controls' own state: the dialog itself may not be shown yet.
            auto shown = [d](int id) { return (GetWindowLongA(GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE) != 0; };
            cancel = shown(IDCANCEL);
            activate = shown(1043) && shown(1095);
            // Both halves are needed: the combo 1034 takes the place of 1094, so a layout showing
            // the two together fails.
            combo = shown(1034) && !shown(1094);
            // Read before the driver touches any control, so it is the focus the dialog itself
            // chose.
            focus = GetDlgCtrlID(GetFocus());
            // The start index -1 searches the whole list. A hidden control still answers messages,
            // so the selection is made in every mode, including those that do not show the combo.
            SendDlgItemMessageA(d, 1034, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("DOS binary archive file"));
            CheckDlgButton(d, 1043, BST_CHECKED);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal()) << r.caption;
        EXPECT_EQ(r.caption, caption);
        EXPECT_EQ(r.cancel, cancel) << r.caption;
        EXPECT_EQ(r.activate, activate) << r.caption;
        EXPECT_EQ(r.combo, combo) << r.caption;
        EXPECT_EQ(r.focus, focus) << r.caption;
        // The combo's choice reaches m_typeName uncut in each mode, and the check box reaches
        // m_activate likewise, although only the bookmark mode shows 1043 together with 1095.
        EXPECT_EQ("DOS binary archive file", S(dlg.m_typeName)) << r.caption;   // 23 characters
        EXPECT_EQ(1, dlg.m_activate);
        EXPECT_EQ(0, presenter.unanswered);
    }
}

namespace {
// Number of CountedItem objects alive, raised and lowered by the constructor and destructor below.
// It shows whether an item handed to the program was deleted.
int gLive = 0;
struct CountedItem : CGopherItem {
    CountedItem() { gLive++; }
    ~CountedItem() override { gLive--; }
};
}  // namespace

TEST_F(Windows, UnresolvableHostsLeaveNoWindow)
{
    // A file of its own: the folder's other tests keep theirs beside it.
    const std::string hosts = "delvane-windows-" + std::to_string(GetCurrentProcessId()) + ".hosts";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream(hosts) << "127.0.0.1 home.tarnwell.test\n";
    SetEnv("TARNWELL_HOSTS", hosts.c_str());
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        // The document windows are children of the MDI client, so a null GW_CHILD further down
        // means that none was left open.
        HWND client = static_cast<CMDIFrameWnd*>(run.app->m_pMainWnd)->m_hWndMDIClient;
        // An ordinary unknown name, then one of 255 and one of 2000 characters. The message is
        // compared with the full host each time, so a text cut to a fixed length would fail.
        for (const std::string& host : {std::string("nothere.tarnwell.test"), std::string(255, 'a'),
                                        std::string(2000, 'b')}) {
            ScriptedPresenter presenter;
            // OpenItem takes the item over: the test never deletes it and expects gLive back at 0
            // when the call returns, on this failing path too.
            CountedItem* item = new CountedItem;
            item->SetType('1');
            item->SetDisplay("far");
            item->SetHost(host.c_str());
            item->SetPort(70);
            run.app->OpenItem(item);
            EXPECT_EQ(0, gLive) << host.size();
            // An assertion, because the lines below index boxes[0].
            ASSERT_EQ(1u, presenter.boxes.size()) << host.size();
            EXPECT_EQ("Gopher Error", presenter.boxes[0].caption);
            EXPECT_EQ(0u, presenter.boxes[0].text.rfind("Unable to resolve " + host, 0)) << host.size();
            EXPECT_EQ(nullptr, GetWindow(client, GW_CHILD)) << host.size();
            EXPECT_FALSE(run.app->IsBusy());
        }
    }
    SetEnv("TARNWELL_HOSTS", nullptr);
    std::remove(hosts.c_str());
}

namespace {

// Reaches the running fixture's printer from the plain presenter function. It is null outside a
// Printing test, where the print dialog is answered with FALSE.
RecordingPrinter* gPrinter = nullptr;
BOOL AnswerPrintDialog(CommonDialogKind kind, void* data)
{
    return kind == kPrintDialog && gPrinter ? gPrinter->AnswerPrintDialog(static_cast<PRINTDLGA*>(data)) : FALSE;
}

std::vector<ULONG_PTR> gHelpContexts;
// Only HELP_CONTEXT calls are recorded. Others are accepted with TRUE and left out, so they cannot
// disturb the exact lists the tests compare.
BOOL RecordHelp(HWND, const char*, UINT command, ULONG_PTR data)
{
    if (command == HELP_CONTEXT)
        gHelpContexts.push_back(data);
    return TRUE;
}

// A printer of 300 dpi behind the print dialog, and the help calls recorded.
struct Printing : Windows {
    // 2400 by 3000 pixels, which at 300 dpi is a page of 8 by 10 inches.
    RecordingPrinter printer{2400, 3000, 300};
    CommonDialogPresenter previousDialog = nullptr;
    HelpPresenter previousHelp = nullptr;
    void SetUp() override
    {
        Windows::SetUp();
        gPrinter = &printer;
        previousDialog = CommonDialog_SetPresenter(AnswerPrintDialog);
        previousHelp = Help_SetPresenter(RecordHelp);
        gHelpContexts.clear();
    }
    // The presenters go back before gPrinter is cleared. The program itself is a local of the test
    // body and has already closed by now.
    void TearDown() override
    {
        Help_SetPresenter(previousHelp);
        CommonDialog_SetPresenter(previousDialog);
        gPrinter = nullptr;
    }
};

}  // namespace

TEST_F(Printing, ATextWindowPrintsItsLinesAndF1InItsPreviewGivesThePreviewTopic)
{
    StartedDelvane run;
    ASSERT_TRUE(run.started);
    CDocTemplate* tmpl = run.app->FindTemplate("Wtextd");
    ASSERT_NE(nullptr, tmpl);
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, doc);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = static_cast<CDvTextVw*>(doc->GetNextView(pos));
    // The text goes straight into the edit control, with no server involved. An edit control
    // breaks lines at CR LF, so this is two lines.
    view->GetEditCtrl().SetWindowText("first line\r\nsecond line");
    // SendMessage returns when the command has been carried out, so the pages are complete on the
    // next line.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_EQ(1u, printer.pages.size());
    ASSERT_EQ(2u, printer.pages[0].texts.size());
    EXPECT_EQ("second line", printer.pages[0].texts[1].text);

    auto* frame = static_cast<CFrameWnd*>(run.app->m_pMainWnd);
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->InPrintPreview());
    run.app->OnHelpF1();
    // The whole list is compared, so F1 must make exactly one context call. The menu window's
    // preview is expected to give the same number.
    EXPECT_EQ((std::vector<ULONG_PTR>{131134}), gHelpContexts);
    // Closing the preview has to bring the text view back, which the last check confirms.
    AfxGetPreview(frame)->Close();
    EXPECT_FALSE(frame->InPrintPreview());
    EXPECT_TRUE(::IsWindowVisible(view->m_hWnd));
}

namespace {

std::vector<UINT> gBeeps;
void RecordBeep(UINT type) { gBeeps.push_back(type); }

// Returns an empty string when another program holds the clipboard or there is no text on it; the
// copy test tries again in that case. The handle belongs to the clipboard, so the text is copied
// out and the handle is not freed.
std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// A menu window of the started program whose rows are "Row 000".."Row 249", row 100
// "Needle in the menu".
CRowView* ShowMenuOf250(CDelvaneApp& app)
{
    CDocTemplate* tmpl = app.FindTemplate("Delvd");
    if (!tmpl)
        return nullptr;
    auto* doc = static_cast<CDelvaneDoc*>(tmpl->CreateNewDocument());
    for (int i = 0; i < 250; i++) {
        char name[32];
        // For row 100 the format has no %d and the extra argument is ignored.
        snprintf(name, sizeof name, i == 100 ? "Needle in the menu" : "Row %03d", i);
        // Even rows are of type '0' and odd rows of type '1', so row 100 is a '0'.
        doc->AddMenuItem(i % 2 ? '1' : '0', name, "sel", "host", 70);
    }
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
    if (!frame)
        return nullptr;
    tmpl->InitialUpdateFrame(frame, doc);
    doc->UpdateAllViews(nullptr, 0);
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CRowView*>(doc->GetNextView(pos));
}

// Fully shown: the selection's band lies inside the client area.
bool SelectionShown(CRowView* view)
{
    CRect client;
    view->GetClientRect(&client);
    // For example, with selection 7, top row 5 and rows 20 high, y is 40 and the band ends at 60,
    // so the client area must be at least 60 high. A row cut off at the bottom does not count as
    // shown.
    int y = (view->GetSelection() - view->GetTopRow()) * view->GetRowHeight();
    return y >= 0 && y + view->GetRowHeight() <= client.bottom;
}

// What the screen shows of a window, as 32-bit pixels top row first, saved as a 24-bit
// BMP for people to look at.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;   // 0x00RRGGBB

    // Copies from the screen's own DC rather than the window's, so the result is what a person
    // would see there, including anything that covers the window.
    explicit ScreenShot(HWND window)
    {
        RECT r;
        ::GetWindowRect(window, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // The negative height makes the bitmap top-down, so the first pixel in memory is the top
        // left one, as At expects.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a row needs no padding, so the whole picture is width * height DWORDs in one
        // run.
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, dib);
        ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        ::GdiFlush();
        // bits is memory owned by the bitmap, so the pixels are copied before it is deleted, and
        // after GdiFlush has made sure the copy from the screen was carried out.
        pixels.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
        ::SelectObject(memory, old);
        ::DeleteObject(dib);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    }
    // The top byte of a 32-bit pixel carries no colour and need not be 0, so it is masked off. x
    // and y must lie inside the picture; they are not checked.
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
    void Save(const char* path) const
    {
        // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3)
        // & ~3 makes 16.
        const int rowBytes = (width * 3 + 3) & ~3;
        BITMAPFILEHEADER file = {};
        BITMAPINFOHEADER head = {};
        head.biSize = sizeof head;
        head.biWidth = width;
        // A positive height means bottom row first, which is why the loop below runs from height -
        // 1 down to 0.
        head.biHeight = height;
        head.biPlanes = 1;
        head.biBitCount = 24;
        head.biSizeImage = rowBytes * height;
        // The letters "BM", low byte first.
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof head;
        file.bfSize = file.bfOffBits + head.biSizeImage;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        // One buffer serves all the rows. The loop writes only the first width * 3 bytes, so the
        // padding stays 0.
        std::string row(rowBytes, '\0');
        for (int y = height - 1; y >= 0; y--) {
            for (int x = 0; x < width; x++) {
                DWORD p = At(x, y);
                // BMP stores blue, green, red, starting from the low byte of the pixel.
                row[x * 3] = static_cast<char>(p & 0xFF);
                row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
                row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
            }
            out.write(row.data(), rowBytes);
        }
    }
};

}  // namespace

TEST_F(Windows, AMenuOf250RowsMovesItsSelectionFindsAndCopies)
{
    AfxBeepHook previousBeep = AfxSetBeepHook(RecordBeep);
    // The list is shared with another test, so it is emptied before its exact contents are
    // compared.
    gBeeps.clear();
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        CRowView* view = ShowMenuOf250(*run.app);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(250, view->GetRowCount());
        EXPECT_GE(view->GetRowHeight(), 20);

        // The key, the selection it leaves, and the selection is in view.
        struct {
            UINT key;
            int selection;
        } keys[] = {{VK_DOWN, 1}, {VK_END, 249}, {VK_DOWN, 249}, {VK_HOME, 0}, {VK_UP, 0}};
        for (const auto& k : keys) {
            view->SendMessage(WM_KEYDOWN, k.key, 0);
            EXPECT_EQ(k.selection, view->GetSelection()) << k.key;
            EXPECT_TRUE(SelectionShown(view)) << k.key;
        }
        view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        // How far a page goes depends on the window's height, so the test only asks for more than
        // one row.
        EXPECT_GT(view->GetSelection(), 1);
        EXPECT_TRUE(SelectionShown(view));
        int top = view->GetTopRow();
        // Three pixels into the third visible band: with rows 20 high, y is 43 and 43 / 20 is 2,
        // so the row is top + 2. The top row is read beforehand, as it need not be 0 after the
        // page down.
        view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(40, 2 * view->GetRowHeight() + 3));
        EXPECT_EQ(top + 2, view->GetSelection());

        // The vertical scroll bar: the action and the top row it leaves, within the rows.
        view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
        CRect client;
        view->GetClientRect(&client);
        // The highest top row that still fills the window: a client height of 500 with rows of 20
        // shows 25, which gives 225.
        const int lastTop = 250 - client.Height() / view->GetRowHeight();
        // Each action starts from the top row the one before it left. SB_PAGEUP from 2 and
        // SB_LINEUP from 0 must stop at 0, and SB_PAGEDOWN at the bottom must stay at lastTop.
        struct {
            UINT code;
            UINT pos;
            int top;
        } scrolls[] = {{SB_LINEDOWN, 0, 1}, {SB_LINEDOWN, 0, 2},       {SB_PAGEUP, 0, 0},
                       {SB_LINEUP, 0, 0},   {SB_THUMBPOSITION, 100, 100}, {SB_BOTTOM, 0, lastTop},
                       {SB_PAGEDOWN, 0, lastTop}, {SB_TOP, 0, 0}};
        for (const auto& sc : scrolls) {
            view->SendMessage(WM_VSCROLL, MAKEWPARAM(sc.code, sc.pos), 0);
            EXPECT_EQ(sc.top, view->GetTopRow()) << sc.code;
        }

        // Find: down from the top, any case; nothing after it; up again from the end.
        view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
        view->Search("NEEDLE", TRUE, FALSE);
        EXPECT_EQ(100, view->GetSelection());
        EXPECT_TRUE(SelectionShown(view));
        EXPECT_TRUE(gBeeps.empty());
        // Row 100 is selected and contains the text, yet it must not be found again: the search
        // starts at the row after it and does not wrap round. A miss leaves the selection alone
        // and beeps once.
        view->Search("Needle", TRUE, TRUE);
        EXPECT_EQ(100, view->GetSelection());
        EXPECT_EQ((std::vector<UINT>{0xFFFFFFFFu}), gBeeps);
        view->SendMessage(WM_KEYDOWN, VK_END, 0);
        view->Search("needle", FALSE, FALSE);
        EXPECT_EQ(100, view->GetSelection());

        // Copy: every display text with CR LF, in order. The clipboard is the machine's:
        // another program may take it between the copy and the reading.
        std::string wanted;
        for (int i = 0; i < 250; i++)
            wanted += S(view->GetRowItem(i)->GetDisplay()) + "\r\n";
        std::string got;
        // Stops at the first match and gives up after five tries. The copy is repeated each time,
        // since another program may have replaced the contents.
        for (int tries = 0; tries < 5 && got != wanted; tries++) {
            view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
            got = ClipboardText();
        }
        EXPECT_EQ(wanted, got);
    }
    AfxSetBeepHook(previousBeep);
}

TEST_F(Printing, AMenuOf250RowsPrintsItsPagesAndItsPreviewHidesTheToolBar)
{
    StartedDelvane run;
    ASSERT_TRUE(run.started);
    CRowView* view = ShowMenuOf250(*run.app);
    ASSERT_NE(nullptr, view);
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    const RowPages pages = view->GetPages();
    // Also guards the division and the page arithmetic below.
    ASSERT_GT(pages.rowsPerPage, 1);
    ASSERT_EQ(static_cast<size_t>(pages.pageCount), printer.pages.size());
    // Rounded up: with 60 rows to a page, (250 + 59) / 60 is 5.
    EXPECT_EQ((250 + pages.rowsPerPage - 1) / pages.rowsPerPage, pages.pageCount);
    // Each page holds its rows in order, a line apart, below a free line; the last
    // one the rest.
    int row = 0;
    for (size_t p = 0; p < printer.pages.size(); p++) {
        const auto& texts = printer.pages[p].texts;
        // In the same example the first four pages hold 60 rows and the last one 250 - 4 * 60 =
        // 10.
        size_t expected = p + 1 < printer.pages.size() ? pages.rowsPerPage : 250 - p * pages.rowsPerPage;
        ASSERT_EQ(expected, texts.size()) << p;
        for (size_t i = 0; i < texts.size(); i++, row++) {
            EXPECT_EQ(S(view->GetRowItem(row)->GetDisplay()), texts[i].text);
            // The first row's y is the line height, because one free line lies above it. With 50
            // the rows must be at 50, 100, 150 and so on.
            EXPECT_EQ(static_cast<long>(i + 1) * texts[0].at.y, texts[i].at.y) << p << " " << i;
        }
        // Rows stay inside the page (3000 pixels).
        EXPECT_LT(texts.back().device.y, 3000);
    }
    // row ran on across the pages, so this shows that no row was skipped or printed twice.
    EXPECT_EQ(250, row);

    auto* frame = static_cast<CMainFrame*>(run.app->m_pMainWnd);
    HWND bar = frame->m_pToolBar->m_hWnd;
    // Without this the check that the preview hides the bar would also pass for a bar that was
    // never shown.
    ASSERT_TRUE(::IsWindowVisible(bar));
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->InPrintPreview());
    EXPECT_FALSE(::IsWindowVisible(bar));
    run.app->OnHelpF1();
    EXPECT_EQ((std::vector<ULONG_PTR>{131134}), gHelpContexts);

    // The screen shows the first page: a white sheet with the rows' text on it
    // (delvane_preview.bmp in the test's folder).
    CPreviewView* preview = AfxGetPreview(frame);
    // The buttons paint in their own time.
    MSG msg;
    // Queued messages are dispatched first and the redraw then forces what is left to paint, so
    // the screen is finished before it is copied.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Given in the preview's client coordinates. It is turned into screen coordinates here, and
    // the loop subtracts the frame's corner to get positions in the picture: a sheet top of 300
    // with the frame at 100 is row 200.
    CRect sheet = preview->PageRect();
    preview->ClientToScreen(&sheet);
    CRect place;
    frame->GetWindowRect(&place);
    ScreenShot shot(frame->m_hWnd);
    shot.Save("delvane_preview.bmp");
    int white = 0, dark = 0;
    for (int y = sheet.top - place.top; y < sheet.bottom - place.top && y < shot.height; y++)
        for (int x = sheet.left - place.left; x < sheet.right - place.left && x < shot.width; x++) {
            DWORD p = shot.At(x, y);
            white += p == 0xFFFFFF;
            // Dark means all three colours below half. p >> 16 needs no mask, because At has
            // already cleared the top byte.
            dark += (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p >> 16) < 0x80;
        }
    // More than half the sheet must be white and some of it dark: a grey, black or blank page
    // fails without the test depending on exact pixels.
    EXPECT_GT(white, sheet.Width() * sheet.Height() / 2);
    EXPECT_GT(dark, 0);

    preview->Close();
    EXPECT_FALSE(frame->InPrintPreview());
    EXPECT_TRUE(::IsWindowVisible(bar));
}

namespace {

// Whether a view's update handler enables a command.
struct EnabledUI : CCmdUI {
    // Stays -1 when nothing called Enable, so that case can be told from a command greyed with 0.
    int enabled = -1;
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        // MFC's DoUpdate, when called with TRUE, decides for itself unless this flag is set.
        // Without it the handler's answer could be overwritten.
        m_bEnableChanged = TRUE;
    }
};
int Enabled(CView* view, UINT id)
{
    EnabledUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view, TRUE);
    return ui.enabled;
}

struct LastStatus : GopherStatusObserver {
    std::string text;
    // Registers this object as the observer while it is being built and keeps the one it replaces,
    // which the destructor puts back. text is declared earlier and so is already constructed.
    GopherStatusObserver* previous = SetGopherStatusObserver(this);
    ~LastStatus() override { SetGopherStatusObserver(previous); }
    void OnStatusText(CDocument*, const CString& t) override { text = S(t); }
};

// Unlike ShowMenuOf250 it adds no rows and takes any document, and it passes a missing template on
// as a null result.
CRowView* ShowDocument(CDocTemplate* tmpl, CDocument* doc)
{
    CFrameWnd* frame = tmpl ? tmpl->CreateNewFrame(doc, nullptr) : nullptr;
    if (!frame)
        return nullptr;
    tmpl->InitialUpdateFrame(frame, doc);
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CRowView*>(doc->GetNextView(pos));
}

}  // namespace

TEST_F(Windows, AnEmptyMenuGreysItsCommandsAndAHugeOneStopsAtTheRowLimit)
{
    AfxBeepHook previousBeep = AfxSetBeepHook(RecordBeep);
    gBeeps.clear();
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        CDocTemplate* tmpl = run.app->FindTemplate("Delvd");
        ASSERT_NE(nullptr, tmpl);
        CRowView* empty = ShowDocument(tmpl, tmpl->CreateNewDocument());
        ASSERT_NE(nullptr, empty);
        for (UINT id : {ID_EDIT_COPY, ID_EDIT_FIND, ID_GOPHER_ITEM_DETAILS, ID_GOPHER_DIFFERENT_TYPE})
            EXPECT_EQ(0, Enabled(empty, id)) << id;
        // With no rows none of these has anything to act on. They must do nothing, and silently:
        // the single beep expected below is the search's.
        for (UINT key : {VK_DOWN, VK_END, VK_NEXT, VK_RETURN})
            empty->SendMessage(WM_KEYDOWN, key, 0);
        empty->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, 5));
        empty->Search("x", TRUE, FALSE);
        EXPECT_EQ((std::vector<UINT>{0xFFFFFFFFu}), gBeeps);

        // 40,000 items, one with a display text of 32,000 characters.
        LastStatus status;
        // Here the window is opened on an empty document and the items come afterwards, so it is
        // UpdateAllViews that brings them into the view.
        auto* doc = static_cast<CDelvaneDoc*>(tmpl->CreateNewDocument());
        CRowView* huge = ShowDocument(tmpl, doc);
        ASSERT_NE(nullptr, huge);
        for (int i = 0; i < 40000; i++)
            doc->AddMenuItem('0', i == 32765 ? CString(std::string(32000, 'w').c_str()) : CString("row"), "s", "h", 70);
        doc->UpdateAllViews(nullptr, 0);
        // The items beyond the limit are dropped. Index 32765, which carries the very long text,
        // is therefore the last row kept.
        EXPECT_EQ(32766, huge->GetRowCount());
        EXPECT_EQ("Loaded 32766 Items...Completed.  Maximum items displayed, reduce font size", status.text);
        EXPECT_EQ(1, Enabled(huge, ID_EDIT_COPY));
        huge->SendMessage(WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(32765, huge->GetSelection());
        // Paints at once, with the selection on the row of 32,000 characters, so drawing such a
        // text is exercised too.
        huge->UpdateWindow();
    }
    AfxSetBeepHook(previousBeep);
}

TEST_F(Windows, TheBookmarkWindowTakesAMenuRowDeletesItsRowsAndBookmarksNoneOfThem)
{
    StartedDelvane run;
    ASSERT_TRUE(run.started);
    for (const char* name : {"first", "second", "third"}) {
        // The item is gone at the end of each turn while the rows are read much later, so
        // AddBookmark has to keep a copy of its own.
        CGopherItem item;
        item.SetType('1');
        item.SetDisplay(name);
        item.SetHost("host");
        item.SetPort(70);
        run.app->AddBookmark(item);
    }
    CDocument* doc = run.app->GetBookmarkDoc();
    CRowView* view = ShowDocument(run.app->FindTemplate("Wbookd"), doc);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(3, view->GetRowCount());
    // Bookmark this Item in a menu window adds its selected row.
    CRowView* menu = ShowMenuOf250(*run.app);
    ASSERT_NE(nullptr, menu);
    menu->Search("needle", TRUE, FALSE);
    menu->SendMessage(WM_COMMAND, ID_GOPHER_SET_BOOKMARK);
    // Nothing tells the bookmark window to refresh: adding a bookmark from another window has to
    // update it.
    ASSERT_EQ(4, view->GetRowCount());
    EXPECT_EQ("Needle in the menu", S(view->GetRowItem(3)->GetDisplay()));
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    view->SendMessage(WM_COMMAND, ID_GOPHER_DELETE_BOOKMARK);
    ASSERT_EQ(3, view->GetRowCount());
    // A row of the bookmark window is a bookmark already, so the command to add one must be greyed
    // there while deleting stays enabled.
    EXPECT_EQ(0, Enabled(view, ID_GOPHER_SET_BOOKMARK));
    EXPECT_EQ(1, Enabled(view, ID_GOPHER_DELETE_BOOKMARK));
    // The last row deleted: the selection goes to the new last one.
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    view->SendMessage(WM_COMMAND, ID_GOPHER_DELETE_BOOKMARK);
    ASSERT_EQ(2, view->GetRowCount());
    EXPECT_EQ(1, view->GetSelection());
    EXPECT_EQ("second", S(view->GetRowItem(1)->GetDisplay()));
    // Two rows are left and no key is sent in between, so after each deletion the selection has to
    // be on a row that still exists.
    view->SendMessage(WM_COMMAND, ID_GOPHER_DELETE_BOOKMARK);
    view->SendMessage(WM_COMMAND, ID_GOPHER_DELETE_BOOKMARK);
    EXPECT_EQ(0, view->GetRowCount());
    EXPECT_EQ(0, Enabled(view, ID_GOPHER_DELETE_BOOKMARK));
}

// A directory font of any face prints in that face scaled to the printer's pixels; the
// system font (any case) does not scale and prints through the screen-to-printer mapping.
TEST_F(Printing, TheSystemFontPrintsThroughTheMappingOthersScaled)
{
    struct {
        const char* face;
        bool mapped;
    } cases[] = {{"Courier New", false}, {"sYsTeM", true}};
    for (const auto& c : cases) {
        // Replaces the settings before each start, so the directory font comes from the INI file
        // and not from a dialog.
        etc.put(ModuleName() + ".INI", std::string("[Settings]\nMainFramePos=660,620,1260,1000\nDirectoryFont=-16,0,0,0,"
                                                   "400,0,0,0,34,") +
                                           c.face + "\n[Home Gopher Server]\nHost=\n");
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        CRowView* view = ShowMenuOf250(*run.app);
        ASSERT_NE(nullptr, view);
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        ASSERT_FALSE(printer.pages.empty()) << c.face;
        const RecordingPrinter::Text& first = printer.pages[0].texts.at(0);
        EXPECT_EQ("Row 000", first.text) << c.face;
        // at is the position as it was drawn and device the printer pixel it became. From a 96 dpi
        // screen to 300 dpi the factor is about 3.1, so more than double shows that the mapping
        // was used; a scaled font is drawn in printer pixels directly and the two are equal.
        if (c.mapped)
            EXPECT_GT(first.device.y, 2 * first.at.y) << c.face;
        else
            EXPECT_EQ(first.device.y, first.at.y) << c.face;
        // The rows fill the page either way: the font is the printer's size.
        EXPECT_GT(first.height, 30) << c.face;
    }
}

// The history keeps the last 50 requests.
TEST_F(Windows, TheFiftyFirstHistoryEntryDropsTheFirst)
{
    StartedDelvane run;
    ASSERT_TRUE(run.started);
    for (int i = 1; i <= 51; i++) {
        CGopherItem item;
        item.SetType('1');
        item.SetDisplay(("request " + std::to_string(i)).c_str());
        run.app->AddToHistory(item);
    }
    // The oldest entry is at the head: 51 additions leave requests 2 to 51.
    CObList& history = run.app->GetHistoryList();
    ASSERT_EQ(50, history.GetCount());
    EXPECT_EQ("request 2", S(static_cast<CGopherItem*>(history.GetHead())->GetDisplay()));
    EXPECT_EQ("request 51", S(static_cast<CGopherItem*>(history.GetTail())->GetDisplay()));
}

// Set Home Gopher Server: the home item before, what the dialog is given, the answer to
// string 75, and the home item after.
TEST_F(Windows, SetHomeOkAndCancel)
{
    // An empty host asks for confirmation when OK is pressed. Proceeding stores it with activate 0
    // although the box was checked; going back keeps the dialog open. In the last case the item
    // starts with an empty host and activate 1, and ends with activate 0.
    const struct {
        const char* name;
        const char* hostBefore;
        unsigned short portBefore;
        WORD activateBefore;
        const char* host;   // typed into the dialog
        const char* port;
        bool activate;
        int button;          // pressed
        int boxAnswer;       // to string 75; 0: no box expected
        const char* after;   // "display|host|port|activate"
        int focusAfterBox;
    } cases[] = {
        {"OK with a host", "old", 70, 1, "new.example", "7070", true, IDOK, 0, "Typed|new.example|7070|1", 0},
        {"empty host, proceed", "old", 70, 1, "", "70", true, IDOK, IDOK, "Typed||70|0", 0},
        {"empty host, back", "old", 70, 1, "", "70", true, IDOK, IDCANCEL, "Home|old|70|1", IDC_HOME_HOST},
        {"Cancel restores", "old", 71, 1, "other", "72", false, IDCANCEL, 0, "Home|old|71|1", 0},
        {"Cancel, empty host", "", 0, 1, "x", "70", true, IDCANCEL, 0, "Home||0|0", 0},
    };
    StartedDelvane run;
    ASSERT_TRUE(run.started);
    for (const auto& c : cases) {
        // All the cases share one running program, so each sets the home item afresh and does not
        // depend on the case before.
        ASSERT_TRUE(run.app->SetHomeItem('1', "Home", "", c.hostBefore, c.portBefore, c.activateBefore)) << c.name;
        ScriptedPresenter presenter;
        if (c.boxAnswer)
            presenter.answerBox(c.boxAnswer);
        std::string portShown;
        int focus = 0;
        presenter.driveDialog([&](HWND d) {
            char text[16] = "";
            // Read before the field is typed over: it is the port the dialog was given, with 70
            // standing in for a stored 0.
            GetDlgItemTextA(d, IDC_HOME_PORT, text, sizeof text);
            portShown = text;
            SetDlgItemTextA(d, IDC_HOME_NAME, "Typed");
            SetDlgItemTextA(d, IDC_HOME_HOST, c.host);
            SetDlgItemTextA(d, IDC_HOME_PORT, c.port);
            CheckDlgButton(d, IDC_ACTIVATE, c.activate ? BST_CHECKED : BST_UNCHECKED);
            // The message box opens and is answered inside this click, so by the next line the
            // dialog has either ended or been sent back.
            ScriptedPresenter::clickButton(d, c.button);
            // The dialog is still open here, with the focus expected on the host field. It needs a
            // second Cancel, or OnSetHome would not return.
            if (c.boxAnswer == IDCANCEL) {   // the box sent it back
                focus = GetDlgCtrlID(GetFocus());
                ScriptedPresenter::clickButton(d, IDCANCEL);
            }
        });
        run.app->OnSetHome();
        // Fetched after the dialog, since OnSetHome may have put a different object in place.
        const CGopherItem* home = run.app->GetHomeItem();
        ASSERT_NE(nullptr, home);
        EXPECT_EQ(c.after, S(home->GetDisplay()) + "|" + S(home->GetHost()) + "|" + std::to_string(home->GetPort()) +
                               "|" + std::to_string(home->GetActivate()))
            << c.name;
        EXPECT_EQ(c.portBefore ? std::to_string(c.portBefore) : "70", portShown) << c.name;
        EXPECT_EQ(c.boxAnswer ? 1u : 0u, presenter.boxes.size()) << c.name;
        if (c.boxAnswer)
            EXPECT_EQ(STR_GOPHER_HOME_OFF, presenter.boxes[0].text) << c.name;
        EXPECT_EQ(c.focusAfterBox, focus) << c.name;
        // The dialog driver types neither a type nor a selector, so both must come through every
        // case as SetHomeItem set them.
        EXPECT_EQ('1', home->GetType());
        EXPECT_EQ("", S(home->GetSelector()));
    }
}
