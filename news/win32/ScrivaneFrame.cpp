// The main window: creation, splitters, bars, layout memory, the connection display,
// the close that waits for a lookup, and the program's commands.
#include "ScrivaneFrame.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ArticleView.h"
#include "ArtTextView.h"
#include "GroupView.h"
#include "NewsApp.h"
#include "NewsBox.h"
#include "NewsDialogs.h"
#include "NewsFiles.h"
#include "NewsMessages.h"
#include "NewsProfile.h"
#include "NewsText.h"
#include "OptionDialogs.h"
#include "PaneFrames.h"
#include "news/FrameLayout.h"
#include "news/OptionRules.h"
#include "PelmoDoc.h"
#include "PelmoTestLog.h"
#include "resource.h"
#include "suite/framework/FontSetting.h"
#include "suite/framework/win32/NetApp.h"
#include "suite/framework/win32/SuiteApp.h"

// The commands whose menu state the frame's rule gives.
#define FRAME_COMMAND(id, handler) ON_COMMAND(id, handler) ON_UPDATE_COMMAND_UI(id, OnUpdateCommand)

// Ties the panes, bars and sessions of the main window together and turns menu and button commands
// into calls on them. A command typically fetches the document and the pane it needs, either of
// which may be missing, acts on them and reloads the open group or redraws the text. Network work
// first acquires the shared connection through the document and then runs in a session, whose
// results come back as the WM_NEWS messages in the map. One rule, fed by GetFrameState, sets the
// state of the mapped commands. Layout is read during creation and written in OnClose.
IMPLEMENT_DYNCREATE(CScrivaneFrame, CSDIFrame)
BEGIN_MESSAGE_MAP(CScrivaneFrame, CSDIFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_NEWS_GROUPLIST, OnGroupListDone)
    ON_MESSAGE(WM_NEWS_LISTPROGRESS, OnGroupListProgress)
    ON_MESSAGE(WM_NEWS_POSTED, OnPostDone)
    ON_MESSAGE(WM_NEWS_SHOWMESSAGE, OnShowMessage)
    ON_REGISTERED_MESSAGE(gPelmoDumpMessage, OnDumpState)
    FRAME_COMMAND(ID_NEW_SERVER, OnNewServer)
    FRAME_COMMAND(ID_RECONNECT, OnReconnect)
    FRAME_COMMAND(ID_APPEND_TO, OnAppendTo)
    FRAME_COMMAND(ID_ARTICLE_FONT, OnArticleFont)
    FRAME_COMMAND(ID_DOWNLOAD_NOW, OnDownloadNow)
    FRAME_COMMAND(ID_SUBSCRIBE, OnSubscribe)
    FRAME_COMMAND(ID_SUBSCRIBE_BY_NAME, OnSubscribeByName)
    FRAME_COMMAND(ID_UNBLOCK_AUTHOR, OnUnblockAuthor)
    FRAME_COMMAND(ID_UNBLOCK_SUBJECT, OnUnblockSubject)
    FRAME_COMMAND(ID_POSTING_OPTIONS, OnPostingOptions)
    FRAME_COMMAND(ID_DELETE_DEFERRED, OnDeleteDeferredPosts)
    FRAME_COMMAND(ID_SIGNATURE_FILE, OnSignatureFile)
    FRAME_COMMAND(ID_DOWNLOAD, OnDownload)
    FRAME_COMMAND(ID_DELETE_SUBSCRIPTIONS, OnDeleteSubscriptions)
    FRAME_COMMAND(ID_RETRIEVE_GROUP_LIST, OnRetrieveGroupList)
    FRAME_COMMAND(ID_MARK_ALL_READ, OnMarkAllRead)
    FRAME_COMMAND(ID_MARK_READ, OnMarkRead)
    FRAME_COMMAND(ID_MARK_UNREAD, OnMarkUnread)
    FRAME_COMMAND(ID_BLOCK_AUTHOR, OnBlockAuthor)
    FRAME_COMMAND(ID_BLOCK_SUBJECT, OnBlockSubject)
    FRAME_COMMAND(ID_PREVIOUS, OnPrevious)
    FRAME_COMMAND(ID_NEXT, OnNext)
    FRAME_COMMAND(ID_RETRIEVE_VIEWED, OnRetrieveViewedArticles)
    FRAME_COMMAND(ID_STATUS_LINE, OnStatusLine)
    FRAME_COMMAND(ID_TOOL_BAR, OnToolBar)
    FRAME_COMMAND(ID_SORT_BY_NUMBER, OnSortByNumber)
    FRAME_COMMAND(ID_SORT_BY_AUTHOR, OnSortByAuthor)
    FRAME_COMMAND(ID_SORT_BY_SUBJECT, OnSortBySubject)
    FRAME_COMMAND(ID_FULL_HEADERS, OnFullHeaders)
    FRAME_COMMAND(ID_ROT13, OnRot13)
    FRAME_COMMAND(ID_NEW_POST, OnNewPost)
    FRAME_COMMAND(ID_FOLLOW_UP, OnFollowUp)
    FRAME_COMMAND(ID_TOPIC_SEARCH, OnTopicSearch)
    FRAME_COMMAND(ID_GETTING_STARTED, OnGettingStarted)
    FRAME_COMMAND(ID_HOW_TO_USE_HELP, OnHowToUseHelp)
    // The button bar's buttons carry their icons' numbers.
    FRAME_COMMAND(ID_BUTTON_MARK_READ, OnMarkRead)
    FRAME_COMMAND(ID_BUTTON_MARK_UNREAD, OnMarkUnread)
    FRAME_COMMAND(ID_BUTTON_PREVIOUS, OnPrevious)
    FRAME_COMMAND(ID_BUTTON_NEXT, OnNext)
    FRAME_COMMAND(ID_BUTTON_POST, OnNewPost)
    FRAME_COMMAND(ID_BUTTON_FOLLOW_UP, OnFollowUp)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_COPY_ARTICLE, OnUpdateCommand)
END_MESSAGE_MAP()

namespace {

// Left, top, right and bottom: a window 774 wide and 575 high at the corner, used when no place is
// stored or the current one cannot be read.
const RECT kDefaultPlace = {0, 0, 774, 575};
const char kSettings[] = "Settings";

// One button of the bar. The command number is also the icon's resource number, which is why the
// buttons have numbers apart from the menu's.
struct BarButton {
    UINT command;   // and icon
    const char* caption;
    bool separatorBefore;
};

// In order from left to right; the two separators split the six buttons into three pairs. A button
// added here also needs its entries in the message map and in MenuCommand.
const BarButton kButtons[] = {
    {ID_BUTTON_MARK_READ, "Mk Read", false},  {ID_BUTTON_MARK_UNREAD, "Mk Unread", false},
    {ID_BUTTON_PREVIOUS, "Prev", true},       {ID_BUTTON_NEXT, "Next", false},
    {ID_BUTTON_POST, "Post", true},           {ID_BUTTON_FOLLOW_UP, "Follow Up", false},
};

// The rule's command for a button's number.
UINT MenuCommand(UINT id)
{
    // Lets a button share the state of its menu command, so the rule needs to know only the menu's
    // numbers. Other numbers pass through unchanged.
    switch (id) {
    case ID_BUTTON_MARK_READ: return ID_MARK_READ;
    case ID_BUTTON_MARK_UNREAD: return ID_MARK_UNREAD;
    case ID_BUTTON_PREVIOUS: return ID_PREVIOUS;
    case ID_BUTTON_NEXT: return ID_NEXT;
    case ID_BUTTON_POST: return ID_NEW_POST;
    case ID_BUTTON_FOLLOW_UP: return ID_FOLLOW_UP;
    default: return id;
    }
}

// Reads the bar's own style bit, which stays set while the frame is hidden or minimised, so the
// menu's check mark does not depend on the frame.
BOOL BarShown(CControlBar* bar) { return bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE); }

int Box(const char* text, const char* caption, unsigned type)
{
    // Before there is a main window the box simply has no owner. The result is the button pressed,
    // which OnDownload compares with IDYES.
    CWnd* main = AfxGetMainWnd();
    return NewsBox_Show(main ? main->m_hWnd : nullptr, text, caption, type);
}

}  // namespace

CScrivaneFrame::CScrivaneFrame() : m_bClosePending(FALSE), m_nColumns(1), m_bMessagePosted(FALSE)
{
    // Registers the frame with the session code for a close that has to wait for a lookup; the
    // destructor takes the registration back, or a dead pointer would remain there.
    NntpSession_SetClosePending(this);
}

CScrivaneFrame::~CScrivaneFrame()
{
    KillTimer(NEWS_TIMER_ID);
    NntpSession_SetClosePending(nullptr);
    // Only this frame's own entry is cleared; a frame that failed before the end of OnCreate was
    // never entered, and another one may hold the place.
    if (CNewsApp::GetShell() == this)
        CNewsApp::SetShell(nullptr);
}

BOOL CScrivaneFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Replaces the whole style before the base sees it, so bits set earlier are lost.
    cs.style = WS_OVERLAPPEDWINDOW;
    return CSDIFrame::PreCreateWindow(cs);
}

int CScrivaneFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    RECT place;
    // A result other than 0 means no usable stored place. In that case the default is taken.
    if (ReadWindowRect("MainFrame", place) != 0)
        place = kDefaultPlace;
    if (CSDIFrame::OnCreate(lpcs) == -1)
        return -1;
    // Applied after the base has created the window. Order and activation stay as they are, and
    // nothing is redrawn yet.
    SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (CSuiteApp* app = static_cast<CSuiteApp*>(AfxGetApp()))
        SetWindowText(app->m_strProductTitle);
    // Two plain text panes: pane 0 takes the messages and stretches, pane 1 shows the connection
    // and keeps its width.
    static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    if (!m_pStatusBar->Create(this, 0x50008200, AFX_IDW_STATUS_BAR) || !m_pStatusBar->SetIndicators(indicators, 2))
        return -1;
    // The font is a member because the status bar only borrows the handle sent with WM_SETFONT; it
    // has to live as long as the bar uses it.
    CreatePaneFont(this, m_statusFont);
    m_pStatusBar->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_statusFont.m_hObject), TRUE);
    m_pStatusBar->SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 100);
    m_pStatusBar->SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 200);
    CString offline;
    offline.LoadString(IDS_OFFLINE);
    // OnTimer writes this pane later; until its first tick the pane would otherwise be blank.
    m_pStatusBar->SetPaneText(1, offline);
    if (!m_pButtonBar1->Create(this, IDD_BUTTON_BAR, 0x2800, IDC_BUTTON_BAR))
        return -1;
    for (const BarButton& b : kButtons) {
        if (b.separatorBefore)
            m_pButtonBar1->AddSeparator();
        CIconButton* button = new CIconButton;
        if (!m_pButtonBar1->AddButton(button, b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.command)) {
            // A button the bar did not accept is still this function's to delete.
            delete button;
            return -1;
        }
        // The icon is set only once AddButton has succeeded, with the command number serving as
        // the icon's number.
        button->SetIcon(b.command);
    }
    CWinApp* app = AfxGetApp();
    // A missing key counts as 1, so the bars are shown unless the profile says 0. They are created
    // either way, and the commands can bring them back.
    if (app && app->GetProfileInt("Options", "Toolbar", 1) == 0)
        ShowBar(m_pButtonBar1, FALSE);
    if (app && app->GetProfileInt("Options", "Statusbar", 1) == 0)
        ShowBar(m_pStatusBar, FALSE);
    // Last of all, so that the application sees only a frame whose creation has succeeded.
    CNewsApp::SetShell(this);
    return 0;
}

BOOL CScrivaneFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    CWinApp* app = AfxGetApp();
    // Fixes the arrangement for the life of the window: OnClose uses the same member to read the
    // splitters back the right way round.
    m_nColumns = app ? static_cast<int>(app->GetProfileInt(kSettings, "Columns", 1)) : 1;
    const CRuntimeClass* groupClass = pContext && pContext->m_pNewViewClass ? pContext->m_pNewViewClass
                                                                            : RUNTIME_CLASS(CGroupView);
    // With 1, the groups and articles stand side by side above the text. With any other value, the
    // groups stand above the articles and the text fills a column to their right.
    bool side = m_nColumns == 1;
    if (!m_outer.CreateStatic(this, side ? 2 : 1, side ? 1 : 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The inner splitter takes the place of a pane in the outer one, so it must carry the child
    // number the outer splitter expects at row 0, column 0.
    if (!m_inner.CreateStatic(&m_outer, side ? 1 : 2, side ? 2 : 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                              m_outer.IdFromRowCol(0, 0)))
        return FALSE;
    // Cells are given as row and column. The articles go to (0, 1) or (1, 0) of the inner
    // splitter, the text to (1, 0) or (0, 1) of the outer one.
    if (!m_inner.CreateView(0, 0, groupClass, CSize(300, 200), pContext) ||
        !m_inner.CreateView(side ? 0 : 1, side ? 1 : 0, RUNTIME_CLASS(CArticleView), CSize(300, 200), pContext) ||
        !m_outer.CreateView(side ? 1 : 0, side ? 0 : 1, RUNTIME_CLASS(CArtTextView), CSize(150, 150), pContext))
        return FALSE;
    RECT saved;
    SplitterValues values = kDefaultSplitter;
    // The stored rectangle is only a carrier for four splitter numbers, not a place on the screen;
    // OnClose packs them in the same order.
    if (ReadWindowRect("Splitter", saved) == 0)
        values = {static_cast<int>(saved.left), static_cast<int>(saved.top), static_cast<int>(saved.right),
                  static_cast<int>(saved.bottom)};
    SplitterLayout layout = SplitterFromValues(m_nColumns, values);
    // Only the first row or column of each splitter is set; the other pane gets what is left.
    if (layout.outerRows) {
        m_outer.SetRowInfo(0, layout.outer.ideal, layout.outer.minimum);
        m_inner.SetColumnInfo(0, layout.inner.ideal, layout.inner.minimum);
    } else {
        m_outer.SetColumnInfo(0, layout.outer.ideal, layout.outer.minimum);
        m_inner.SetRowInfo(0, layout.inner.ideal, layout.inner.minimum);
    }
    return TRUE;
}

void CScrivaneFrame::OnClose()
{
    // While a network call blocks, its code is still on the stack below this one, so the window
    // must not be destroyed yet. The call is cancelled and the close put off.
    CNetApp* app = AfxGetNetApp();
    BOOL blocking = app && app->m_winSock.IsBlocking();
    if (blocking || m_bClosePending) {
        // The blocked session posts the close again once its lookup has returned.
        if (blocking)
            app->m_winSock.CancelBlockingCall();
        // Returning without the base call keeps the window open, and nothing of the layout is
        // saved on this pass.
        m_bClosePending = TRUE;
        return;
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    // The normal position is the restored one, so closing a maximised or minimised window still
    // stores its usual size. The length field must be set before the call.
    RECT place = ::GetWindowPlacement(m_hWnd, &wp) ? wp.rcNormalPosition : kDefaultPlace;
    WriteWindowRect("MainFrame", place);
    // Read before the base's OnClose, which can destroy the splitters along with the window. A
    // frame without both splitters leaves the stored values alone.
    if (m_outer.m_hWnd && m_inner.m_hWnd) {
        SplitterTrack outer = {}, inner = {};
        if (m_nColumns == 1) {
            m_outer.GetRowInfo(0, outer.ideal, outer.minimum);
            m_inner.GetColumnInfo(0, inner.ideal, inner.minimum);
        } else {
            m_outer.GetColumnInfo(0, outer.ideal, outer.minimum);
            m_inner.GetRowInfo(0, inner.ideal, inner.minimum);
        }
        SplitterValues v = SplitterToValues(outer, inner);
        RECT r = {v.left, v.top, v.right, v.bottom};
        WriteWindowRect("Splitter", r);
    }
    CSDIFrame::OnClose();
}

void CScrivaneFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Timers with other numbers belong to the base class.
    if (nIDEvent != NEWS_TIMER_ID) {
        CSDIFrame::OnTimer(nIDEvent);
        return;
    }
    CPelmoDoc* doc = GetNewsDocument();
    // Without a document the state is -1, which leads to the "Offline" text; the server name is
    // therefore read only when there is a document.
    int state = doc ? doc->GetConnectionState() : -1;
    CString text = state == 1 ? "Online with " + doc->m_strServer
                              : state == 0 ? "Connecting to " + doc->m_strServer : CString("Offline");
    SetStatusPane(text);
}

void CScrivaneFrame::OnSetFocus(CWnd* pOldWnd)
{
    CPelmoDoc* doc = GetNewsDocument();
    // Until a pane has had the focus, the group list gets it. The choice is stored in the
    // document, so later returns to the frame go to the same pane.
    if (doc && !doc->m_pActivePane)
        doc->m_pActivePane = GetGroupView();
    // The frame has no use for the keyboard itself, so it passes the focus on, provided the pane's
    // window still exists.
    if (doc && doc->m_pActivePane && doc->m_pActivePane->m_hWnd)
        doc->m_pActivePane->SetFocus();
    (void)pOldWnd;
}

void CScrivaneFrame::SetMessageText(LPCSTR text)
{
    // A load rewrites the text for every article it lists, and the bar paints itself on
    // every new text: it takes the latest one when the messages of the moment are done.
    m_strMessage = text ? text : "";
    // Logged at once, before the drawing is put off, so that texts replaced before they were
    // painted are in the log as well.
    PelmoTestLog_StatusText(m_strMessage);
    // A message is already waiting and will show the newest text: three calls in a row store three
    // texts, post once and paint only the third.
    if (m_bMessagePosted)
        return;
    // Without a window, or when the queue refuses the message, the flag stays FALSE and the text
    // is shown directly; otherwise later texts would wait for a message that never comes.
    m_bMessagePosted = m_hWnd && PostMessage(WM_NEWS_SHOWMESSAGE);
    if (!m_bMessagePosted)
        ShowMessageText();
}

void CScrivaneFrame::ShowMessageText()
{
    if (m_pStatusBar && m_pStatusBar->m_hWnd)
        m_pStatusBar->SetPaneText(0, m_strMessage);
}

LRESULT CScrivaneFrame::OnShowMessage(WPARAM, LPARAM)
{
    // Cleared so that the next text posts a new message; left set, it would keep every later text
    // off the bar.
    m_bMessagePosted = FALSE;
    ShowMessageText();
    return 0;
}

void CScrivaneFrame::SetStatusPane(LPCSTR text)
{
    if (m_pStatusBar && m_pStatusBar->m_hWnd)
        m_pStatusBar->SetPaneText(1, text, TRUE);
}

void CScrivaneFrame::GetSessions(CObList& sessions) const
{
    // The casts are needed because the list takes non-const pointers while this method is const.
    // Both sessions are members of the frame, so the list must not delete them.
    sessions.AddTail(const_cast<CNntpPostSession*>(&m_postSession));
    sessions.AddTail(const_cast<CNntpGroupListSession*>(&m_groupListSession));
}

// The cast also turns a missing document into null, which is why the callers test the result.
CPelmoDoc* CScrivaneFrame::GetNewsDocument() { return dynamic_cast<CPelmoDoc*>(GetActiveDocument()); }

namespace {

template <class View>
View* FindView(CDocument* doc)
{
    if (!doc)
        return nullptr;
    // Returns the first view of the requested type; the three getters below can therefore give
    // null while the panes are being made or torn down.
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (View* view = dynamic_cast<View*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

}  // namespace

CGroupView* CScrivaneFrame::GetGroupView() { return FindView<CGroupView>(GetActiveDocument()); }
CArticleView* CScrivaneFrame::GetArticleView() { return FindView<CArticleView>(GetActiveDocument()); }
CArtTextView* CScrivaneFrame::GetTextView() { return FindView<CArtTextView>(GetActiveDocument()); }

void CScrivaneFrame::StartPosting(const char* fileName)
{
    CPelmoDoc* doc = GetNewsDocument();
    // The connection has to be granted before the session is used. PostOne gets the frame as its
    // window, and OnPostDone deals with the outcome.
    if (doc && doc->AcquireConnection(&m_postSession))
        m_postSession.PostOne(fileName, this);
    else
        Box("Posting of another article is already in progress", "Posting failed", kBoxOk);
}

void CScrivaneFrame::SendDeferredPosts(const CStringList& files)
{
    // PostFiles takes an array while the deferred posts come as a list; the copy keeps their
    // order.
    CStringArray names;
    for (POSITION pos = files.GetHeadPosition(); pos;)
        names.Add(files.GetNext(pos));
    CPelmoDoc* doc = GetNewsDocument();
    if (doc && doc->AcquireConnection(&m_postSession))
        m_postSession.PostFiles(names, this);
    else
        Box("Posting of another article is already in progress", "Posting failed", kBoxOk);
}

int CScrivaneFrame::GetSelectedGroupNames(CString& names)
{
    CGroupView* groups = GetGroupView();
    // Without a group pane the result is 0, the same as with nothing selected, so PreparePost
    // needs only one test.
    return groups ? groups->GetSelectedGroupNames(names) : 0;
}

void CScrivaneFrame::GetServerGroupNames(CStringArray& names)
{
    if (CGroupView* groups = GetGroupView())
        groups->GetServerGroupNames(names);
}

BOOL CScrivaneFrame::RemoveSubscription(const char* name, BOOL download)
{
    CGroupView* groups = GetGroupView();
    return groups ? groups->RemoveSubscription(name, download) : FALSE;
}

void CScrivaneFrame::AddGroupRow(CNewsgroup* group)
{
    if (CGroupView* groups = GetGroupView())
        groups->m_list.AddGroup(group);
}

CNntpGroupCheckSession* CScrivaneFrame::GetGroupCheckSession()
{
    CGroupView* groups = GetGroupView();
    return groups ? &groups->m_checkSession : nullptr;
}

CWnd* CScrivaneFrame::GetGroupReportWindow()
{
    CGroupView* groups = GetGroupView();
    // The list itself, not the pane around it, is the window the group check is given to report
    // to.
    return groups ? &groups->m_list : nullptr;
}

LOGFONTA* CScrivaneFrame::ReadFontSetting(CWnd* window, const char* name)
{
    CWinApp* app = AfxGetApp();
    CString key = CString(name) + "Font";
    CString value = app ? app->GetProfileString(kSettings, key, "") : CString();
    // The fallback when there is no window to measure; otherwise the window's own vertical
    // resolution is used to turn the stored setting into a font height.
    int dpi = 96;
    if (window && window->m_hWnd) {
        CClientDC dc(window);
        dpi = dc.GetDeviceCaps(LOGPIXELSY);
    }
    // The caller owns the result and must delete it, as OnArticleFont does through its smart
    // pointer.
    LOGFONTA* font = new LOGFONTA;
    if (FontFromSetting(value, dpi, *font))
        WriteFontSetting(name, *font);
    return font;
}

void CScrivaneFrame::WriteFontSetting(const char* name, const LOGFONTA& font)
{
    // The key has to be built as in ReadFontSetting: the name "ArticleText" gives the key
    // "ArticleTextFont".
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSettings, CString(name) + "Font", FormatFontSetting(font));
}

FrameState CScrivaneFrame::GetFrameState()
{
    // A snapshot for the command rule. Values of a missing pane or document keep the defaults of
    // FrameState, so the rule needs no pointers and can be asked at any time.
    FrameState s;
    CPelmoDoc* doc = GetNewsDocument();
    CArtTextView* text = GetTextView();
    CArticleView* articles = GetArticleView();
    CGroupView* groups = GetGroupView();
    CString file;
    // Only the answer counts here; the file name is discarded.
    s.articleLoaded = text && text->GetArticleFileName(file);
    if (doc) {
        s.appendTarget = doc->m_strSavePath;
        s.sortKey = doc->GetSortKey();
        s.fullHeaders = doc->m_bFullHeaders != FALSE;
        s.rot13 = doc->m_bRot13 != FALSE;
    }
    if (articles && articles->m_list.m_hWnd) {
        s.articleSelCount = articles->m_list.GetSelCount();
        s.articleRows = articles->m_list.GetCount();
        s.openRow = articles->m_list.GetOpenIndex();
        s.paneLoading = articles->IsLoading() != FALSE;
    }
    if (groups && groups->m_list.m_hWnd) {
        s.groupSelCount = groups->m_list.GetSelCount();
        CNewsgroup* open = groups->GetOpenGroup();
        s.groupOpen = open != nullptr;
        // Tells a download group from one on the server; no open group counts as not local.
        s.groupLocal = open && open->m_bDownload;
    }
    // Taken from the bars themselves and not from the document's flags, so the check marks agree
    // with what is on the screen.
    s.toolBar = BarShown(m_pButtonBar1) != FALSE;
    s.statusBar = BarShown(m_pStatusBar) != FALSE;
    return s;
}

void CScrivaneFrame::OnUpdateCommand(CCmdUI* pCmdUI)
{
    // The state is gathered afresh for every item, so it must stay cheap to collect and free of
    // side effects.
    CommandUpdate u = FrameCommandUpdate(MenuCommand(pCmdUI->m_nID), GetFrameState());
    pCmdUI->Enable(u.enabled);
    // A negative value means the command has no check mark to set.
    if (u.check >= 0)
        pCmdUI->SetCheck(u.check);
    // Only menu items take the rule's text; a button keeps its caption.
    if (u.hasText && pCmdUI->m_pMenu)
        pCmdUI->SetText(u.text);
}

void CScrivaneFrame::OnNewServer()
{
    CPelmoDoc* doc = GetNewsDocument();
    CServerDlg dialog(this);
    if (doc)
        dialog.m_strServer = doc->m_strServer;
    if (dialog.DoModal() != IDOK)
        return;
    // Stored before OnFileNew, so that sessions acquired afterwards are given the new server's
    // name.
    if (doc)
        doc->SetServerName(dialog.m_strServer);
    if (CWinApp* app = AfxGetApp())
        app->OnFileNew();
}

void CScrivaneFrame::OnReconnect()
{
    // Opening a new document is the reconnect: CPelmoDoc::OnNewDocument disconnects the started
    // sessions, and the server name stays as it was.
    if (CWinApp* app = AfxGetApp())
        app->OnFileNew();
}

void CScrivaneFrame::OnAppendTo()
{
    CPelmoDoc* doc = GetNewsDocument();
    // The target is the path of the last Save As, kept by OnSaveDocument; without one there is
    // nothing to append to.
    if (!doc || doc->m_strSavePath.IsEmpty())
        return;
    CArtTextView* text = GetTextView();
    CString file;
    if (text && text->GetArticleFileName(file))
        FileAppend(file, doc->m_strSavePath);
    else
        Box("An article must be currently loaded in order to be appended.", "Article cannot be saved", kBoxOk);
}

void CScrivaneFrame::OnArticleFont()
{
    // Declared before the dialog, so it is destroyed after it: the dialog is given a pointer to
    // this memory.
    std::unique_ptr<LOGFONTA> font(ReadFontSetting(GetTextView(), "ArticleText"));
    CFontDialog dialog(font.get(), CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    LOGFONTA chosen;
    dialog.GetCurrentFont(&chosen);
    // The text pane is fetched again, because it may not be the same one after the modal dialog.
    // The setting is written even without a pane.
    if (CArtTextView* text = GetTextView())
        text->SetArticleFont(chosen);
    WriteFontSetting("ArticleText", chosen);
}

void CScrivaneFrame::OnDownloadNow()
{
    if (CGroupView* groups = GetGroupView())
        groups->DownloadNow();
}

void CScrivaneFrame::OnSubscribe()
{
    if (CNewsApp* app = GetNewsApp())
        app->EditSubscriptions();
}

void CScrivaneFrame::OnSubscribeByName()
{
    CSubscribeByNameDlg dialog(this);
    CPelmoDoc* doc = GetNewsDocument();
    if (dialog.DoModal() != IDOK || !doc)
        return;
    BeginWaitCursor();
    // The group joins the subscriptions before its row is added, and only then is it checked, as
    // CheckGroups works through the document's whole list.
    CNewsgroup* group = new CNewsgroup(dialog.m_strGroup);
    doc->m_subscriptions.Add(group);
    AddGroupRow(group);
    CNntpGroupCheckSession* check = GetGroupCheckSession();
    // If the connection is not granted, the group stays subscribed and listed; only its check is
    // skipped.
    if (check && doc->AcquireConnection(check))
        check->CheckGroups(&doc->m_subscriptions, GetGroupReportWindow());
    else
        Box("Groups are already being loaded", "Group load failed", kBoxOk | kBoxIconWarning);
    EndWaitCursor();
}

namespace {

// The dialog works on a copy; the list it gives back replaces the document's.
BOOL Unblock(CUnblockDlg& dialog, CStringArray& blocked)
{
    // Cancel leaves the document's list untouched, and FALSE spares the caller a reload. OK gives
    // TRUE even when no name was removed.
    dialog.m_names.RemoveAll();
    for (int i = 0; i < blocked.GetSize(); i++)
        dialog.m_names.Add(blocked[i]);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    blocked.RemoveAll();
    for (int i = 0; i < dialog.m_names.GetSize(); i++)
        blocked.Add(dialog.m_names[i]);
    return TRUE;
}

}  // namespace

void CScrivaneFrame::OnUnblockAuthor()
{
    CUnblockAuthorDlg dialog(this);
    CPelmoDoc* doc = GetNewsDocument();
    // The open group is reloaded because its rows were built under the old block list.
    if (doc && Unblock(dialog, doc->m_blockedAuthors))
        ReloadOpenGroup();
}

void CScrivaneFrame::OnUnblockSubject()
{
    CUnblockSubjectDlg dialog(this);
    CPelmoDoc* doc = GetNewsDocument();
    if (doc && Unblock(dialog, doc->m_blockedSubjects))
        ReloadOpenGroup();
}

void CScrivaneFrame::OnPostingOptions()
{
    CPelmoDoc* doc = GetNewsDocument();
    if (!doc)
        return;
    CPostingOptionsDlg dialog(this);
    // The dialog edits copies, which are written back together only on OK, so Cancel changes
    // nothing in the document.
    dialog.m_strUserName = doc->m_strFromName;
    dialog.m_strReplyTo = doc->m_strReplyTo;
    dialog.m_strOrganization = doc->m_strOrganization;
    dialog.m_strEditor = doc->m_strEditor;
    dialog.m_bUseSignature = doc->m_bUseSignature;
    dialog.m_bUseExternalEditor = doc->m_bUseExternalEditor;
    if (dialog.DoModal() != IDOK)
        return;
    doc->m_strFromName = dialog.m_strUserName;
    doc->m_strReplyTo = dialog.m_strReplyTo;
    doc->m_strOrganization = dialog.m_strOrganization;
    doc->m_strEditor = dialog.m_strEditor;
    doc->m_bUseSignature = dialog.m_bUseSignature;
    doc->m_bUseExternalEditor = dialog.m_bUseExternalEditor;
}

void CScrivaneFrame::OnDeleteDeferredPosts()
{
    CPelmoDoc* doc = GetNewsDocument();
    CStringList entries;
    // The test reads the section as well: entries is filled by the call whose count is compared
    // with 0.
    if (!doc || doc->ReadDeferredPosts(entries) == 0) {
        Box("You have no deferred posts to delete", "Deferred Posts", kBoxOk | kBoxIconError);
        return;
    }
    CDeferredPostsDlg dialog(this);
    for (POSITION pos = entries.GetHeadPosition(); pos;)
        dialog.m_files.Add(entries.GetNext(pos));
    if (dialog.DoModal() != IDOK)
        return;
    // The section as it stands now: the files of the keys the dialog let go are deleted.
    CStringList now, kept;
    doc->ReadDeferredPosts(now);
    for (int i = 0; i < dialog.m_files.GetSize(); i++)
        kept.AddTail(dialog.m_files[i]);
    // The keys are the files' names, so an entry missing from the kept list can be deleted
    // directly. With A, B and C stored and B let go, file B is deleted and the section is written
    // back with A and C.
    for (POSITION pos = now.GetHeadPosition(); pos;) {
        CString entry = now.GetNext(pos);
        if (!kept.Find(entry))
            ::DeleteFileA(entry);
    }
    doc->WriteDeferredPosts(kept);
}

void CScrivaneFrame::OnSignatureFile()
{
    CSignatureDlg dialog(this);
    if (CPelmoDoc* doc = GetNewsDocument())
        dialog.m_strFile = doc->m_strSignatureFile;
    dialog.DoModal();
}

namespace {

std::vector<std::string> Names(const CStringArray& names)
{
    // MergeDownloadList works on standard strings, so the class library's arrays are converted
    // before it is called.
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); i++)
        out.push_back(static_cast<const char*>(names[i]));
    return out;
}

}  // namespace

void CScrivaneFrame::OnDownload()
{
    CPelmoDoc* doc = GetNewsDocument();
    CGroupView* groups = GetGroupView();
    if (!doc || !groups)
        return;
    CDownloadOptionsDlg dialog(this);
    dialog.m_bAutomatic = doc->m_bAutomaticDownload;
    dialog.m_strPath = doc->m_strDownloadPath;
    dialog.m_strGroupListFile = doc->m_strGroupListFile;
    // The names before the dialog are kept in their own array, since the merge needs both the old
    // and the edited list to tell what changed.
    CStringArray local;
    groups->GetLocalGroupNames(local);
    for (int i = 0; i < local.GetSize(); i++)
        dialog.m_subscriptions.Add(local[i]);
    if (dialog.DoModal() != IDOK)
        return;
    doc->m_bAutomaticDownload = dialog.m_bAutomatic;
    doc->m_strDownloadPath = dialog.m_strPath;
    BeginWaitCursor();
    // A name that would change the INI file's structure cannot become a local group.
    DownloadMerge merge = MergeDownloadList(Names(local), Names(dialog.m_subscriptions), [](const std::string& name) {
        return IsStorableGroupName(name.c_str()) != FALSE;
    });
    for (const std::string& name : merge.removed)
        groups->RemoveSubscription(name.c_str(), TRUE);
    // Refused names are reported one by one, and the remaining names are still handled.
    for (const std::string& name : merge.refused) {
        CString text;
        text.Format("The group %s cannot be downloaded: its name cannot be stored.", name.c_str());
        Box(text, "Download Options", kBoxOk | kBoxIconWarning);
    }
    for (const std::string& name : merge.added) {
        // A local group starts with an empty range, 0 to 0, and nothing unread. The download flag
        // has to be set before the group is added and its row made.
        CNewsgroup* group = new CNewsgroup(name.c_str());
        group->m_bDownload = TRUE;
        group->m_bChecked = TRUE;
        group->m_nFirst = group->m_nLast = 0;
        group->m_nUnread = 0;
        doc->m_subscriptions.Add(group);
        AddGroupRow(group);
    }
    EndWaitCursor();
    // Asked only when a group was added and after the wait cursor has ended. The test on the left
    // keeps the box from appearing when there is nothing new.
    if (!merge.added.empty() &&
        Box("Download local newsgroups now?", "Download", kBoxYesNo | kBoxIconQuestion) == IDYES)
        groups->DownloadNow();
}

void CScrivaneFrame::OnDeleteSubscriptions()
{
    CGroupView* groups = GetGroupView();
    // A missing pane and an empty selection both end in the same box; the pane's method returns
    // FALSE when it found nothing to delete.
    if (!groups || !groups->DeleteSelectedSubscriptions())
        Box("You must select the groups you wish to delete", "UnSubscribe Error", kBoxOk | kBoxIconError);
}

void CScrivaneFrame::OnRetrieveGroupList()
{
    SetMessageText("Connecting to the server...");
    CPelmoDoc* doc = GetNewsDocument();
    // The list goes to the document's group list file. Progress and the end of the retrieval
    // arrive later as messages, handled by OnGroupListProgress and OnGroupListDone.
    if (doc && doc->AcquireConnection(&m_groupListSession))
        m_groupListSession.Retrieve(doc->m_strGroupListFile, this);
    else
        Box("Group list is already being retrieved", "Group retrieval failed", kBoxOk | kBoxIconWarning);
    SetMessageText("Retrieving groups");
}

void CScrivaneFrame::OnMarkAllRead()
{
    CGroupView* groups = GetGroupView();
    if (!groups || !groups->MarkSelectedGroupsRead())
        Box("You must select the groups you wish to mark as read", "Mark Error", kBoxOk | kBoxIconError);
}

void CScrivaneFrame::OnMarkRead()
{
    CArticleView* articles = GetArticleView();
    // TRUE marks the articles read and FALSE, in the next method, unread; the result tells whether
    // there was a selection to work on.
    if (!articles || !articles->MarkSelected(TRUE))
        Box("You must select the articles you wish to mark", "Mark Error", kBoxOk | kBoxIconError);
}

void CScrivaneFrame::OnMarkUnread()
{
    CArticleView* articles = GetArticleView();
    if (!articles || !articles->MarkSelected(FALSE))
        Box("You must select the articles you wish to mark", "Mark Error", kBoxOk | kBoxIconError);
}

void CScrivaneFrame::ReloadOpenGroup()
{
    CGroupView* groups = GetGroupView();
    CArticleView* articles = GetArticleView();
    CNewsgroup* open = groups ? groups->GetOpenGroup() : nullptr;
    // Nothing open means nothing to redraw. Callers change the sort key or the block lists first
    // and then call this, since the refresh is what applies them to the rows.
    if (!open || !articles)
        return;
    BeginWaitCursor();
    articles->Refresh(open);
    EndWaitCursor();
}

void CScrivaneFrame::OnBlockAuthor()
{
    CPelmoDoc* doc = GetNewsDocument();
    CArticleView* articles = GetArticleView();
    if (!doc || !articles)
        return;
    CStringArray authors;
    articles->GetSelectedAuthors(authors);
    // The names are added to those already blocked. They are collected before the reload, which
    // rebuilds the list the selection is in.
    for (int i = 0; i < authors.GetSize(); i++)
        doc->m_blockedAuthors.Add(authors[i]);
    ReloadOpenGroup();
}

void CScrivaneFrame::OnBlockSubject()
{
    CPelmoDoc* doc = GetNewsDocument();
    CArticleView* articles = GetArticleView();
    if (!doc || !articles)
        return;
    CStringArray subjects;
    articles->GetSelectedSubjects(subjects);
    // Works as for authors, with the selected articles' subjects; the reload again has to come
    // last.
    for (int i = 0; i < subjects.GetSize(); i++)
        doc->m_blockedSubjects.Add(subjects[i]);
    ReloadOpenGroup();
}

void CScrivaneFrame::OnPrevious()
{
    if (CArtTextView* text = GetTextView())
        text->Previous();
}

void CScrivaneFrame::OnNext()
{
    if (CArtTextView* text = GetTextView())
        text->Next();
}

void CScrivaneFrame::OnRetrieveViewedArticles()
{
    CPelmoDoc* doc = GetNewsDocument();
    CArticleView* articles = GetArticleView();
    CGroupView* groups = GetGroupView();
    CNewsgroup* open = groups ? groups->GetOpenGroup() : nullptr;
    // All three are needed: the document grants the connection, the article pane owns the session
    // and its list, and the open group says which headers to fetch.
    if (!doc || !articles || !open)
        return;
    // The pane's own session is used, so the request is turned down while the connection cannot be
    // granted to it.
    if (doc->AcquireConnection(&articles->m_session))
        articles->m_session.FetchViewedHeaders(open, &articles->m_list);
    else
        Box("Articles are already being loaded, please wait.", "Error retrieving articles",
            kBoxOk | kBoxIconInformation);
}

void CScrivaneFrame::ShowBar(CControlBar* bar, BOOL show)
{
    if (!bar || !bar->m_hWnd)
        return;
    bar->ShowWindow(show ? SW_RESTORE : SW_HIDE);
    // Has to follow the change of visibility: the layout is worked out from the bars shown, and
    // the panes then give up or take over the space.
    RecalcLayout();
}

void CScrivaneFrame::OnStatusLine()
{
    CPelmoDoc* doc = GetNewsDocument();
    if (!doc)
        return;
    // The flag in the document is turned over first and the bar then follows it.
    doc->m_bStatusBar = !doc->m_bStatusBar;
    ShowBar(m_pStatusBar, doc->m_bStatusBar);
}

void CScrivaneFrame::OnToolBar()
{
    CPelmoDoc* doc = GetNewsDocument();
    if (!doc)
        return;
    doc->m_bToolBar = !doc->m_bToolBar;
    ShowBar(m_pButtonBar1, doc->m_bToolBar);
}

void CScrivaneFrame::Sort(int key)
{
    // The keys are 1 for the subject, 2 for the author and 3 for the number. The key is kept in
    // the document, so it also holds for groups opened later.
    if (CPelmoDoc* doc = GetNewsDocument())
        doc->SetSortKey(key);
    ReloadOpenGroup();
}

void CScrivaneFrame::OnSortByNumber() { Sort(3); }
void CScrivaneFrame::OnSortByAuthor() { Sort(2); }
void CScrivaneFrame::OnSortBySubject() { Sort(1); }

void CScrivaneFrame::OnFullHeaders()
{
    // Turned over before the redisplay, which shows the loaded article again under the new setting
    // without a command to the group list.
    if (CPelmoDoc* doc = GetNewsDocument())
        doc->m_bFullHeaders = !doc->m_bFullHeaders;
    if (CArtTextView* text = GetTextView())
        text->Redisplay();
}

void CScrivaneFrame::OnRot13()
{
    if (CPelmoDoc* doc = GetNewsDocument())
        doc->m_bRot13 = !doc->m_bRot13;
    if (CArtTextView* text = GetTextView())
        text->Redisplay();
}

void CScrivaneFrame::OnNewPost()
{
    if (CNewsApp* app = GetNewsApp())
        app->PostArticle(FALSE, FALSE);
}

void CScrivaneFrame::OnFollowUp()
{
    if (CNewsApp* app = GetNewsApp())
        app->PostArticle(TRUE, TRUE);
}

void CScrivaneFrame::OnTopicSearch()
{
    // For HELP_PARTIALKEY the data argument is the address of a string, hence the cast; a static
    // array keeps that address valid after the return.
    static const char empty[] = "";
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(reinterpret_cast<DWORD_PTR>(empty), HELP_PARTIALKEY);
}

void CScrivaneFrame::OnGettingStarted()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HELP_GETTING_STARTED, HELP_CONTEXT);
}

void CScrivaneFrame::OnHowToUseHelp()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_HELPONHELP);
}

LRESULT CScrivaneFrame::OnGroupListDone(WPARAM wParam, LPARAM)
{
    // 0 is success and 1 a cancelled retrieval; any other value is an error. After a success the
    // subscription dialog opens at once, as the full list is now there to choose from.
    if (wParam == 0) {
        SetMessageText("Group list loaded successfully.");
        if (CNewsApp* app = GetNewsApp())
            app->EditSubscriptions();
    } else if (wParam == 1) {
        SetMessageText("Group loading cancelled");
    } else {
        Box("An error was encountered while loading the list of newsgroups", "ERROR", kBoxOk | kBoxIconError);
    }
    return 0;
}

LRESULT CScrivaneFrame::OnGroupListProgress(WPARAM wParam, LPARAM)
{
    // Room enough for any int: at most 11 characters for the number, 20 for the words and the
    // terminator make 32 of the 48.
    char text[48];
    std::snprintf(text, sizeof text, "%d groups retrieved...", static_cast<int>(wParam));
    SetMessageText(text);
    return 0;
}

LRESULT CScrivaneFrame::OnPostDone(WPARAM wParam, LPARAM lParam)
{
    // The message hands over ownership of the string, so the smart pointer frees it on every path
    // out.
    std::unique_ptr<CString> file(reinterpret_cast<CString*>(lParam));
    // Without a file name the message reports no single post, so there is nothing to delete or
    // defer.
    if (!file) {
        SetMessageText("Posting complete");
        return 0;
    }
    SetMessageText(wParam == 1 ? "Posting successful" : "Posting failed");
    CPelmoDoc* doc = GetNewsDocument();
    // The value 1 alone means the server took the article; only then may its file be deleted. For
    // a post that was never deferred, RemoveDeferredPost finds no entry and changes nothing.
    if (wParam == 1) {
        ::DeleteFileA(*file);
        // A deferred post leaves the list only once it has gone through.
        if (doc)
            doc->RemoveDeferredPost(*file);
    } else if (doc && file->CompareNoCase(doc->m_strPostingTextFile) == 0) {
        // The next compose would overwrite the posting file: keep its text as a deferred post.
        CString kept = MakeTickFileName(GetEtcPath(), "PST");
        // Entered in the deferred list only if the copy was made. A failed post that was already
        // deferred does not come here, as its file and its entry are still in place.
        if (FileCopy(*file, kept, FALSE))
            doc->AddDeferredPost(kept);
    }
    return 0;
}

LRESULT CScrivaneFrame::OnDumpState(WPARAM, LPARAM)
{
    // A text may still be waiting for its posted message; showing it first lets the dump report
    // the latest one.
    ShowMessageText();
    PelmoTestLog_DumpState(this);
    return 0;
}
