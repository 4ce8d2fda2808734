// The gopher program's windows in-process: the fonts chosen in both font dialogs (through
// the common-dialog presenter) survive a restart, a cancelled one changes nothing; Item
// Details lays itself out for each mode and takes the longest type names; hosts that
// cannot be resolved (long ones from menu lines among them) leave a box and no window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "gopher/win32/DelvaneApp.h"
#include "gopher/win32/ItemDialogs.h"
#include "tests/suite/framework/win32/FrameworkTest.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// The program's application started as WinMain starts it, with the test's ETC; Close ends
// it as closing its main window does.
class StartedDelvane {
public:
    StartedDelvane()
    {
        app.reset(new CDelvaneApp);
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
        EventWindowPlace place;
        started = app->InitInstance();
    }
    ~StartedDelvane() { Close(); }
    void Close()
    {
        if (!app)
            return;
        if (app->m_pMainWnd)
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        MSG msg;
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
        etc.put(ModuleName() + ".INI", "[Settings]\nMainFramePos=660,620,1260,1000\n[Home Gopher Server]\nHost=\n");
    }
};

// What the font dialog was asked with, and what it answers.
struct FontAnswer {
    static LOGFONTA chosen;
    static LOGFONTA asked;
    static DWORD flags;
    static BOOL ok;
    static int calls;
    static BOOL Present(CommonDialogKind kind, void* data)
    {
        if (kind != kFontDialog)
            return FALSE;
        CHOOSEFONTA* cf = static_cast<CHOOSEFONTA*>(data);
        calls++;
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
    FontAnswer::chosen.lfHeight = -21;
    FontAnswer::chosen.lfWeight = 700;
    FontAnswer::chosen.lfItalic = 1;
    FontAnswer::chosen.lfCharSet = 0;
    FontAnswer::chosen.lfPitchAndFamily = 0x31;
    std::strcpy(FontAnswer::chosen.lfFaceName, "Courier New");
    CommonDialogPresenter previous = CommonDialog_SetPresenter(FontAnswer::Present);
    std::string defaultFont;
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        defaultFont = Describe(run.app->GetTextFontDescription());
        EXPECT_EQ(0u, defaultFont.rfind("MS Sans Serif -", 0)) << defaultFont;
        FontAnswer::ok = TRUE;
        run.app->OnMenuFonts();
        EXPECT_EQ(1, FontAnswer::calls);
        EXPECT_EQ(static_cast<DWORD>(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT), FontAnswer::flags);
        EXPECT_EQ(defaultFont, Describe(&FontAnswer::asked));   // the description it had
        EXPECT_EQ(Describe(&FontAnswer::chosen), Describe(run.app->GetDirectoryFontDescription()));
        FontAnswer::ok = FALSE;   // Cancel changes nothing
        run.app->OnTextFonts();
        EXPECT_EQ(defaultFont, Describe(run.app->GetTextFontDescription()));
    }
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        EXPECT_EQ(Describe(&FontAnswer::chosen), Describe(run.app->GetDirectoryFontDescription()));
        EXPECT_EQ(defaultFont, Describe(run.app->GetTextFontDescription()));
        FontAnswer::ok = TRUE;
        FontAnswer::chosen.lfHeight = -9;
        run.app->OnTextFonts();
    }
    {
        StartedDelvane run;
        EXPECT_EQ("Courier New -9 700 1 0 49", Describe(run.app->GetTextFontDescription()));
    }
    EXPECT_EQ("-9,0,0,0,700,256,0,0,49,Courier New", TestEtc::raw(etc.path(ModuleName() + ".INI"), "Settings", "TextFont"));
    CommonDialog_SetPresenter(previous);
}

TEST_F(Windows, ItemDetailsModes)
{
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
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
        ScriptedPresenter presenter;
        CItemDetailsDlg dlg(r.mode);
        dlg.m_name = "A menu";
        dlg.m_host = "h.example";
        dlg.m_portText = "70";
        dlg.m_typeText = "Gopher Menu";
        std::string caption;
        bool cancel = false, activate = false, combo = false;
        int focus = 0;
        presenter.driveDialog([&](HWND d) {
            char text[64] = "";
            GetWindowTextA(d, text, sizeof text);
            caption = text;
            // The controls' own state: the dialog itself may not be shown yet.
            auto shown = [d](int id) { return (GetWindowLongA(GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE) != 0; };
            cancel = shown(IDCANCEL);
            activate = shown(1043) && shown(1095);
            combo = shown(1034) && !shown(1094);
            focus = GetDlgCtrlID(GetFocus());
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
        EXPECT_EQ("DOS binary archive file", S(dlg.m_typeName)) << r.caption;   // 23 characters
        EXPECT_EQ(1, dlg.m_activate);
        EXPECT_EQ(0, presenter.unanswered);
    }
}

namespace {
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
    std::ofstream(hosts) << "127.0.0.1 home.tarnwell.test\n";
    SetEnv("TARNWELL_HOSTS", hosts.c_str());
    {
        StartedDelvane run;
        ASSERT_TRUE(run.started);
        HWND client = static_cast<CMDIFrameWnd*>(run.app->m_pMainWnd)->m_hWndMDIClient;
        for (const std::string& host : {std::string("nothere.tarnwell.test"), std::string(255, 'a'),
                                        std::string(2000, 'b')}) {
            ScriptedPresenter presenter;
            CountedItem* item = new CountedItem;
            item->SetType('1');
            item->SetDisplay("far");
            item->SetHost(host.c_str());
            item->SetPort(70);
            run.app->OpenItem(item);
            EXPECT_EQ(0, gLive) << host.size();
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
