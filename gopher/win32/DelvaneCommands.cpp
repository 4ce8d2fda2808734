// The application's commands that belong to no window: New Gopher Item, the well-known
// servers, the two font dialogs, help and About; and the home item, the fonts' settings
// and what is saved at exit.
#include <cstring>

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "FontSetting.h"
#include "GopherStrings.h"
#include "ItemDialogs.h"
#include "ViewerItem.h"
#include "suite/framework/ConnectionProfile.h"
#include "suite/framework/win32/SuiteAboutDlg.h"

namespace {

const char kSettings[] = "Settings";
const char* const kMenuDocuments[] = {"Delvd", "Wbookd", "Whistd", nullptr};
const char* const kTextDocuments[] = {"Wtextd", nullptr};

}  // namespace

void CDelvaneApp::OnNewItem()
{
    CNewItemDlg dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    CGopherItem item;
    item.SetType(CGopherViewerItem::NameToType(dlg.m_typeName));
    item.SetDisplay(dlg.m_name);
    if (!dlg.m_selector.IsEmpty())
        item.SetSelector(dlg.m_selector);
    item.SetHost(dlg.m_host);
    item.SetPort(dlg.m_port);
    item.PrepareRequest();
}

void CDelvaneApp::OnPresetServer(int index)
{
    if (index < 0 || index >= 3)
        return;
    CGopherItem* item = new CGopherItem;
    item->SetType('1');
    item->SetPort(70);
    item->SetDisplay(kPresetServers[index].display);
    item->SetHost(kPresetServers[index].host);
    OpenItem(item);
}

// Home item.

CString CDelvaneApp::GetDefaultHost()
{
    CString host;
    if (!GetConnDefaultGopher(host) || host.IsEmpty())
        host = kBuiltInGopherHost;
    return host;
}

BOOL CDelvaneApp::LoadHomeItem()
{
    if (m_pHomeItem)
        return TRUE;
    const CString section = GopherString(IDS_GOPHER_HOME_SECTION);
    m_pHomeItem = new CGopherItem;
    m_pHomeItem->SetType('1');
    m_pHomeItem->SetDisplay(GetProfileString(section, GopherString(IDS_GOPHER_DESCRIPTION), section));
    m_pHomeItem->SetHost(GetProfileString(section, GopherString(IDS_GOPHER_HOST), GetDefaultHost()));
    UINT port = GetProfileInt(section, GopherString(IDS_GOPHER_PORT), 70);
    m_pHomeItem->SetPort(static_cast<unsigned short>(port >= 1 && port <= 65535 ? port : 70));
    UINT activate = GetProfileInt(section, GopherString(IDS_GOPHER_ACTIVATE), 1);
    m_pHomeItem->SetActivate(activate ? 1 : 0);
    return m_pHomeItem->GetActivate();
}

CGopherItem* CDelvaneApp::CopyHomeItem() const { return m_pHomeItem ? new CGopherItem(*m_pHomeItem) : nullptr; }

void CDelvaneApp::DropHomeItem()
{
    delete m_pHomeItem;
    m_pHomeItem = nullptr;
}

void CDelvaneApp::SaveSettings()
{
    if (m_pTextLogFont)
        WriteFontSetting(GopherString(IDS_GOPHER_FONT_TEXT), *m_pTextLogFont);
    if (m_pDirectoryLogFont)
        WriteFontSetting(GopherString(IDS_GOPHER_FONT_DIRECTORY), *m_pDirectoryLogFont);
    m_textFont.DeleteObject();
    m_directoryFont.DeleteObject();
    delete m_pTextLogFont;
    delete m_pDirectoryLogFont;
    m_pTextLogFont = m_pDirectoryLogFont = nullptr;
}

// Fonts.

int CDelvaneApp::LogPixelsY()
{
    HWND wnd = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    HDC dc = ::GetDC(wnd);
    int pixels = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ::ReleaseDC(wnd, dc);
    return pixels;
}

LOGFONT* CDelvaneApp::ReadFontSetting(const char* name)
{
    LOGFONT* font = new LOGFONT;
    CString value = GetProfileString(kSettings, CString(name) + "Font");
    if (!ParseFontSetting(value, *font))
        *font = DefaultGopherFont(LogPixelsY());
    return font;
}

void CDelvaneApp::WriteFontSetting(const char* name, const LOGFONT& font)
{
    WriteProfileString(kSettings, CString(name) + "Font", FormatFontSetting(font));
}

void CDelvaneApp::MakeFont(CFont& font, const LOGFONT* description)
{
    font.DeleteObject();
    if (description)
        font.CreateFontIndirect(description);
}

void CDelvaneApp::CreateFonts()
{
    delete m_pDirectoryLogFont;
    delete m_pTextLogFont;
    m_pDirectoryLogFont = ReadFontSetting(GopherString(IDS_GOPHER_FONT_DIRECTORY));
    m_pTextLogFont = ReadFontSetting(GopherString(IDS_GOPHER_FONT_TEXT));
    MakeFont(m_directoryFont, m_pDirectoryLogFont);
    MakeFont(m_textFont, m_pTextLogFont);
}

BOOL CDelvaneApp::RunFontDialog(LOGFONT*& description, CFont& font, WORD kind, const char* const* docNames)
{
    m_fontDialogKind = kind;
    LOGFONT copy;
    if (description)
        copy = *description;
    else
        copy = DefaultGopherFont(LogPixelsY());
    CFontDialog dlg(&copy, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (!description)
        description = new LOGFONT;
    dlg.GetCurrentFont(description);
    MakeFont(font, description);
    for (const char* const* name = docNames; *name; name++) {
        CDocTemplate* tmpl = FindTemplate(*name);
        for (POSITION pos = tmpl ? tmpl->GetFirstDocPosition() : nullptr; pos;)
            tmpl->GetNextDoc(pos)->UpdateAllViews(nullptr, 0);
    }
    return TRUE;
}

void CDelvaneApp::OnMenuFonts() { RunFontDialog(m_pDirectoryLogFont, m_directoryFont, 0, kMenuDocuments); }

void CDelvaneApp::OnTextFonts() { RunFontDialog(m_pTextLogFont, m_textFont, 1, kTextDocuments); }

// Help and About.

void CDelvaneApp::OnHelpContents() { WinHelp(0, HELP_CONTENTS); }

void CDelvaneApp::OnHelpGettingStarted() { WinHelp(HELPCTX_GETTING_STARTED, HELP_CONTEXT); }

void CDelvaneApp::OnHelpTopicSearch() { OnHelpSearch(); }

namespace {

// The library's object of a dialog window; an explorer-style file dialog joins its
// object through a child of its own.
CWnd* DialogObject(HWND popup)
{
    if (CWnd* wnd = CWnd::FromHandlePermanent(popup))
        return wnd;
    for (HWND child = ::GetWindow(popup, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (CWnd* wnd = CWnd::FromHandlePermanent(child))
            if (wnd->IsKindOf(RUNTIME_CLASS(CCommonDialog)))
                return wnd;
    return nullptr;
}

}  // namespace

void CDelvaneApp::OnHelpF1()
{
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    HWND popup = main ? ::GetLastActivePopup(main) : nullptr;
    CWnd* dlg = popup && popup != main ? DialogObject(popup) : nullptr;
    DWORD context = 0;
    if (dlg && dlg->IsKindOf(RUNTIME_CLASS(CFindReplaceDialog)))
        context = HELPCTX_FIND;
    else if (dlg && dlg->IsKindOf(RUNTIME_CLASS(CFontDialog)))
        context = m_fontDialogKind ? HELPCTX_TEXT_FONTS : HELPCTX_MENU_FONTS;
    else if (dlg && dlg->IsKindOf(RUNTIME_CLASS(CFileDialog)))
        context = HELPCTX_FILE;
    else if (dlg && dlg->IsKindOf(RUNTIME_CLASS(CPrintDialog)))
        context = HELPCTX_PRINT;
    if (context)
        WinHelp(context, HELP_CONTEXT);
    else
        OnHelp();
}

void CDelvaneApp::OnAppAbout()
{
    CSuiteAboutDlg about(GopherString(IDS_GOPHER_NAME), "3.0", IDR_DELVANE, nullptr);
    about.DoModal();
}
