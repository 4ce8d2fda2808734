// The application's commands that belong to no window: New Gopher Item, the well-known
// servers, the home server, the bookmark and history windows, the viewers, the two font
// dialogs, help and About; and the home item, the fonts' settings and what is saved at
// exit.
#include <cstring>

#include "DelvaneApp.h"

#include "BookmarkChain.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "FetchDocument.h"
#include "FontSetting.h"
#include "GopherStrings.h"
#include "ItemDialogs.h"
#include "ListDocuments.h"
#include "ViewerDialog.h"
#include "ViewerItem.h"
#include "suite/framework/ConnectionProfile.h"
#include "suite/framework/win32/SuiteAboutDlg.h"

namespace {

// The profile section ReadFontSetting and WriteFontSetting share; a change here makes fonts saved
// earlier unreadable.
const char kSettings[] = "Settings";
// Template document names, as FindTemplate matches them, of the windows repainted after a menu
// font change. RunFontDialog walks the array until it meets the null, so that must stay last.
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
    // An empty selector field leaves the item with whatever selector its constructor gave it.
    if (!dlg.m_selector.IsEmpty())
        item.SetSelector(dlg.m_selector);
    item.SetHost(dlg.m_host);
    item.SetPort(dlg.m_port);
    item.PrepareRequest();
}

void CDelvaneApp::OnPresetServer(int index)
{
    // The bound must follow the size of kPresetServers, whose valid indexes are 0 to 2.
    if (index < 0 || index >= 3)
        return;
    CGopherItem* item = new CGopherItem;
    item->SetType('1');
    item->SetPort(70);
    item->SetDisplay(kPresetServers[index].display);
    item->SetHost(kPresetServers[index].host);
    // OpenItem takes ownership, so the item is on the heap and must be neither deleted nor used
    // after this call.
    OpenItem(item);
}

// Home item.

CString CDelvaneApp::GetDefaultHost()
{
    CString host;
    // A failed lookup and an empty answer both lead to the built-in host, so callers get a usable
    // default either way.
    if (!GetConnDefaultGopher(host) || host.IsEmpty())
        host = kBuiltInGopherHost;
    return host;
}

// Builds the home item from the profile, with a fallback for each value: the section name for the
// description, GetDefaultHost for the host, 70 for the port and 1 for activation. The selector is
// not read.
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
    // The range is checked before narrowing: 70000 cast straight to unsigned short would wrap to
    // 4464, whereas here it becomes 70, as 0 does.
    m_pHomeItem->SetPort(static_cast<unsigned short>(port >= 1 && port <= 65535 ? port : 70));
    UINT activate = GetProfileInt(section, GopherString(IDS_GOPHER_ACTIVATE), 1);
    m_pHomeItem->SetActivate(activate ? 1 : 0);
    return m_pHomeItem->GetActivate();
}

CGopherItem* CDelvaneApp::CopyHomeItem() const { return m_pHomeItem ? new CGopherItem(*m_pHomeItem) : nullptr; }

void CDelvaneApp::DropHomeItem()
{
    delete m_pHomeItem;
    // Null means "no home item" to the other methods here, and lets LoadHomeItem read the profile
    // again.
    m_pHomeItem = nullptr;
}

// Changes the existing item in place, so pointers handed out by GetHomeItem stay valid. Nothing
// reaches the profile until SaveSettings runs.
BOOL CDelvaneApp::SetHomeItem(char type, const CString& display, const CString& selector, const CString& host,
                              unsigned short port, WORD activate)
{
    if (!m_pHomeItem)
        return FALSE;
    m_pHomeItem->SetType(type);
    m_pHomeItem->SetDisplay(display);
    m_pHomeItem->SetSelector(selector);
    m_pHomeItem->SetHost(host);
    m_pHomeItem->SetPort(port);
    m_pHomeItem->SetActivate(activate);
    return TRUE;
}

void CDelvaneApp::OnSetHome()
{
    if (!m_pHomeItem)
        return;
    CGopherItem home(*m_pHomeItem);
    CSetHomeDlg dlg(m_pMainWnd);
    dlg.m_name = home.GetDisplay();
    dlg.m_host = home.GetHost();
    dlg.m_port = home.GetPort();
    dlg.m_activate = home.GetActivate();
    // An empty host forces activation to 0 whatever the check box says, and OnUpdateGoHome then
    // disables the command.
    if (dlg.DoModal() == IDOK)
        SetHomeItem('1', dlg.m_name, CString(), dlg.m_host, dlg.m_port,
                    dlg.m_host.IsEmpty() ? 0 : static_cast<WORD>(dlg.m_activate ? 1 : 0));
    else
        SetHomeItem('1', home.GetDisplay(), CString(), home.GetHost(), home.GetPort(),
                    home.GetHost().IsEmpty() ? 0 : home.GetActivate());
}

void CDelvaneApp::BringChildToFront(CFrameWnd* child)
{
    CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    if (!main || !child)
        return;
    // The active child's maximised state has to be read before WM_MDIACTIVATE, because afterwards
    // the active child is the target itself.
    BOOL activeMaximized = FALSE;
    CMDIChildWnd* active = main->MDIGetActive(&activeMaximized);
    if (active == child)
        return;
    HWND client = main->m_hWndMDIClient;
    WPARAM wnd = reinterpret_cast<WPARAM>(child->m_hWnd);
    ::SendMessageA(client, WM_MDIACTIVATE, wnd, 0);
    // Activation alone leaves a minimised child as an icon. If the previous child was maximised
    // the target is maximised too, otherwise it is restored.
    if (child->IsIconic())
        ::SendMessageA(client, activeMaximized ? WM_MDIMAXIMIZE : WM_MDIRESTORE, wnd, 0);
}

// Reuses an open menu window whose requested item equals the home item, and makes a new request
// only when there is none.
void CDelvaneApp::OnGoHome()
{
    if (!m_pHomeItem)
        return;
    CDocTemplate* tmpl = FindTemplate("Delvd");
    for (POSITION pos = tmpl ? tmpl->GetFirstDocPosition() : nullptr; pos;) {
        CDocument* doc = tmpl->GetNextDoc(pos);
        GopherFetchDocument* fetch = dynamic_cast<GopherFetchDocument*>(doc);
        CGopherItem* requested = fetch ? fetch->GetRequestedItem() : nullptr;
        if (!requested || !requested->IsEqual(*m_pHomeItem))
            continue;
        // A document without a view has no frame to bring forward, so the search goes on to the
        // next one.
        POSITION view = doc->GetFirstViewPosition();
        if (!view)
            continue;
        BringChildToFront(doc->GetNextView(view)->GetParentFrame());
        return;
    }
    m_pHomeItem->PrepareRequest();
}

void CDelvaneApp::OnUpdateGoHome(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pHomeItem && !m_pHomeItem->GetHost().IsEmpty()); }

void CDelvaneApp::ShowListDocument(CDocument* doc, CDocTemplate* pTemplate)
{
    if (!doc || !pTemplate)
        return;
    doc->m_bAutoDelete = FALSE;   // it outlives its windows
    POSITION pos = doc->GetFirstViewPosition();
    if (pos) {
        BringChildToFront(doc->GetNextView(pos)->GetParentFrame());
        return;
    }
    CFrameWnd* frame = pTemplate->CreateNewFrame(doc, nullptr);
    // Without a frame the document could never be shown, so it is deleted here; callers must not
    // use the pointer afterwards.
    if (!frame) {
        AfxReportCannotCreateDocument();
        delete doc;   // the application forgets it
        return;
    }
    pTemplate->InitialUpdateFrame(frame, doc, TRUE);
}

void CDelvaneApp::OnBookmarkWindow() { ShowListDocument(m_pBookmarkDoc, m_pBookmarkTemplate); }

void CDelvaneApp::OnHistoryWindow() { ShowListDocument(m_pHistoryDoc, m_pHistoryTemplate); }

void CDelvaneApp::OnViewers()
{
    CViewerConfigDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

// Meant for exit: it uses up the bookmark list and the fonts as it saves them. It needs the home
// item, so it has to run before DropHomeItem.
void CDelvaneApp::SaveSettings()
{
    if (m_pHomeItem)
        WriteHomeServer(m_pszProfileName, *m_pHomeItem, GetDefaultHost());
    // The stored chain is removed before the current list is written in its place.
    DeleteBookmarkChain(m_pszProfileName);
    WriteBookmarkChain(m_pszProfileName, m_bookmarkList);
    // Writing emptied the list, so an open bookmark window must be told that its rows are gone.
    if (m_pBookmarkDoc)
        m_pBookmarkDoc->UpdateAllViews(nullptr, 0);
    if (m_pTextLogFont)
        WriteFontSetting(GopherString(IDS_GOPHER_FONT_TEXT), *m_pTextLogFont);
    if (m_pDirectoryLogFont)
        WriteFontSetting(GopherString(IDS_GOPHER_FONT_DIRECTORY), *m_pDirectoryLogFont);
    m_textFont.DeleteObject();
    m_directoryFont.DeleteObject();
    delete m_pTextLogFont;
    delete m_pDirectoryLogFont;
    // With the pointers null, a second call neither writes the fonts again nor deletes them twice.
    m_pTextLogFont = m_pDirectoryLogFont = nullptr;
}

// Fonts.

int CDelvaneApp::LogPixelsY()
{
    // Without a main window the handle is null, and GetDC then gives the DC of the whole screen.
    // If no DC can be had, 96 is used.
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
    // A value that does not parse is replaced by the default font, sized for the screen's
    // resolution, so the result is never null.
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
    // A CFont must give up its old handle before it can create another. The object itself stays,
    // so references from GetTextFont and GetDirectoryFont remain valid; a null description leaves
    // it without a handle.
    font.DeleteObject();
    if (description)
        font.CreateFontIndirect(description);
}

void CDelvaneApp::CreateFonts()
{
    // The old descriptions are freed first, so the method can be called again without leaking
    // them.
    delete m_pDirectoryLogFont;
    delete m_pTextLogFont;
    m_pDirectoryLogFont = ReadFontSetting(GopherString(IDS_GOPHER_FONT_DIRECTORY));
    m_pTextLogFont = ReadFontSetting(GopherString(IDS_GOPHER_FONT_TEXT));
    MakeFont(m_directoryFont, m_pDirectoryLogFont);
    MakeFont(m_textFont, m_pTextLogFont);
}

// The description is a reference to the member pointer, so one allocated here is kept by the
// application. Cancel returns FALSE with description and font unchanged.
BOOL CDelvaneApp::RunFontDialog(LOGFONT*& description, CFont& font, WORD kind, const char* const* docNames)
{
    // Set before the dialog runs, because OnHelpF1 reads it while the dialog is up to tell the two
    // font dialogs apart.
    m_fontDialogKind = kind;
    LOGFONT copy;
    // The dialog works on a copy, so choices made before a Cancel never reach the stored
    // description.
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
    // The views are told only after the font is rebuilt, so that they repaint with the new one. A
    // name without a template is passed over.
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
    // Only permanent objects will do: FromHandle could make a temporary plain CWnd, which would
    // fail the class tests in OnHelpF1.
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
    // GetLastActivePopup returns the main window itself when no popup is open, hence the
    // comparison on the next line.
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
    else if (!dlg && m_pMainWnd && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) &&
             static_cast<CFrameWnd*>(m_pMainWnd)->InPrintPreview())
        context = HELPCTX_PREVIEW;
    // Zero stands for "no topic of its own" and hands the key to the library's context help.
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
