// The group pane: its list, the start-up sequence and the group commands.
#include "GroupView.h"

#include "ArticleView.h"
#include "ArtTextView.h"
#include "NewsApp.h"
#include "NewsBox.h"
#include "NewsDialogs.h"
#include "NewsMessages.h"
#include "NewsProfile.h"
#include "news/PaneRows.h"
#include "PaneFrames.h"
#include "PelmoDoc.h"
#include "platform/clock/TickSource.h"
#include "resource.h"
#include "ScrivaneFrame.h"

#include <vector>

// Shows the subscribed groups in an owner-drawn list and runs the start-up and the group commands
// around it. Each row's data is a bare CNewsgroup pointer that the document's m_subscriptions
// lists too, so a group must leave both before it is deleted. OnInitialUpdate posts
// WM_NEWS_LOADED; OnStartup then loads the subscriptions, fills the list and starts a download or
// a group check, each of which first needs the document's connection. Progress comes back as
// WM_NEWS_GROUPS, to the list or to the view. The open group is the one with m_bSelected set,
// which is separate from the list box's own selection.
IMPLEMENT_DYNAMIC(CGroupListBox, CListBox)
BEGIN_MESSAGE_MAP(CGroupListBox, CListBox)
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_NEWS_GROUPS, OnGroupUpdate)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CGroupView, CFormView)
BEGIN_MESSAGE_MAP(CGroupView, CFormView)
    ON_WM_SIZE()
    ON_LBN_DBLCLK(IDC_GROUP_LIST, OnOpenGroup)
    ON_WM_VKEYTOITEM()
    ON_WM_SETFOCUS()
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_NEWS_LOADED, OnStartup)
    ON_MESSAGE(WM_NEWS_GROUPS, OnGroupsDone)
END_MESSAGE_MAP()

namespace {

// TRUE until the first OnInitialUpdate has taken over the list control; later updates only empty
// the list. The flag belongs to the program, not to one view.
BOOL gFirstGroupUpdate = TRUE;

void Status(const char* text)
{
    if (CNewsApp* app = GetNewsApp())
        app->SetStatusText(text);
}

HWND MainHandle()
{
    // Null without a main window, so a caller that posts to the handle has to test it first.
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

}  // namespace

CGroupListBox::CGroupListBox() : m_nLastIndex(0), m_pOwnerView(nullptr) { m_strip.LoadBitmap(IDB_GROUP_STRIP); }

CGroupListBox::~CGroupListBox() = default;

CNewsgroup* CGroupListBox::GroupAt(int index) const
{
    // An LB_ERR (-1) from GetCurSel ends here as null. The window test comes before GetCount, so
    // that a list not yet attached is not asked for its rows.
    if (index < 0 || !m_hWnd || index >= GetCount())
        return nullptr;
    DWORD_PTR data = GetItemData(index);
    // GetItemData reports failure as LB_ERR, which must be told apart before the value is used as
    // a pointer.
    return data == static_cast<DWORD_PTR>(LB_ERR) ? nullptr : reinterpret_cast<CNewsgroup*>(data);
}

int CGroupListBox::GetOpenIndex()
{
    // The mark is on the group, so the index is searched for each time and stays right when rows
    // are added or removed.
    for (int i = 0; i < GetCount(); i++)
        if (CNewsgroup* g = GroupAt(i))
            if (g->m_bSelected)
                return i;
    return -1;
}

int CGroupListBox::SetOpenIndex(int index)
{
    int previous = -1;
    CRect r;
    // The scan does not stop at the first marked row, so no second group stays open. With row 2
    // open and index 5, row 2 is cleared and returned and row 5 is marked. An index without a
    // group, such as -1, leaves no group open.
    for (int i = 0; i < GetCount(); i++) {
        CNewsgroup* g = GroupAt(i);
        if (g && g->m_bSelected) {
            g->m_bSelected = FALSE;
            previous = i;
            if (GetItemRect(i, &r) != LB_ERR)
                InvalidateRect(&r);
        }
    }
    if (CNewsgroup* g = GroupAt(index)) {
        g->m_bSelected = TRUE;
        if (GetItemRect(index, &r) != LB_ERR)
            InvalidateRect(&r);
    }
    return previous;
}

int CGroupListBox::AddGroup(CNewsgroup* group)
{
    // 8 is also the character width the view starts with, used while the list has no owner view.
    // The extent only grows here, so it fits the widest row added so far, even after that row has
    // gone.
    int width = GroupRowWidth(m_pOwnerView ? m_pOwnerView->m_nCharWidth : 8, *group);
    if (GetHorizontalExtent() < width)
        SetHorizontalExtent(width);
    // The group pointer goes in place of a string and becomes the item's data, which GroupAt reads
    // back. The result is the row where the list put it, or a negative value on failure.
    m_nLastIndex = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group)));
    return m_nLastIndex;
}

int CGroupListBox::RefreshGroup(CNewsgroup* group)
{
    // Compares pointers, not names, so a local and an online group of the same name are told
    // apart. The row is repainted where it stands; it is not sorted again.
    for (int i = 0; i < GetCount(); i++)
        if (GroupAt(i) == group) {
            CRect r;
            if (GetItemRect(i, &r) != LB_ERR)
                InvalidateRect(&r);
            return i;
        }
    return -1;
}

void CGroupListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An itemID of -1 stands for no item, as when an empty list gets the focus, and itemData is
    // then no group.
    CNewsgroup* group = lpDrawItemStruct->itemID == static_cast<UINT>(-1)
                            ? nullptr
                            : reinterpret_cast<CNewsgroup*>(lpDrawItemStruct->itemData);
    if (!group)
        return;
    // A change of focus alone draws nothing; only a full draw or a change of selection goes on.
    if (!(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    PaneRow row = BeginPaneRow(*lpDrawItemStruct, GroupIsGrey(*group) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT, m_strip,
                               GroupIconCell(*group));
    DrawColumns(row.dc, row.text, group);
    EndPaneRow(row, GetHorizontalExtent(), group->m_bSelected);
}

void CGroupListBox::DrawColumns(CDC* pDC, const CRect& rect, CNewsgroup* group)
{
    int cw = m_pOwnerView ? m_pOwnerView->m_nCharWidth : 8;
    for (int column = 0; column < 2; column++) {
        ColumnSpan span = RowColumnSpan(rect.left, rect.right, cw, kGroupColumnWidths, 2, column);
        CString text = column == 0 ? GroupCountText(*group) : group->m_strName;
        CRect clip(span.left, rect.top, span.right, rect.bottom);
        // ETO_OPAQUE fills the whole cell, so a shorter count leaves no digit of the longer one
        // behind, as when 100 becomes 99. ETO_CLIPPED keeps a long text out of the next column.
        pDC->ExtTextOut(span.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &clip, text, text.GetLength(), nullptr);
    }
}

void CGroupListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = 20; }

int CGroupListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const CNewsgroup* a = reinterpret_cast<const CNewsgroup*>(lpCompareItemStruct->itemData1);
    const CNewsgroup* b = reinterpret_cast<const CNewsgroup*>(lpCompareItemStruct->itemData2);
    // A null group sorts before a real one, and two nulls are equal.
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return CompareGroupRows(*a, *b);
}

void CGroupListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
    // Only the index is lowered, and not below 0. The group is not freed here, since the
    // document's list may still hold it; RemoveSubscription deletes it itself.
    if (m_nLastIndex > 0)
        m_nLastIndex--;
}

void CGroupListBox::OnChar(UINT nChar, UINT, UINT)
{
    PaneListChar(this, IDC_GROUP_LIST, nChar, m_pOwnerView ? m_pOwnerView->FindArticleView() : nullptr);
}

// Asks for all keys, so that Return and Tab reach OnChar instead of being used for dialog
// navigation.
UINT CGroupListBox::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

LRESULT CGroupListBox::OnGroupUpdate(WPARAM, LPARAM lParam)
{
    // A non-null lParam is the group whose row has changed; null means that the whole load is
    // over.
    if (lParam) {
        CNewsgroup* group = reinterpret_cast<CNewsgroup*>(lParam);
        RefreshGroup(group);
        Status("Group " + group->m_strName + " initialized");
    } else {
        Status("Groups loaded");
    }
    return 0;
}

CGroupView::CGroupView() : CFormView(IDD_GROUP_VIEW), m_nItemHeight(20), m_nCharWidth(8) {}

CGroupView::~CGroupView() = default;

CPelmoDoc* CGroupView::GetDocument() const { return static_cast<CPelmoDoc*>(m_pDocument); }

void CGroupView::GetSessions(CObList& sessions) const
{
    // The addresses are those of the view's own members: they hold only while the view lives, and
    // the receiver must not delete them. The casts are needed because the method is const and the
    // list takes plain CObject pointers.
    sessions.AddTail(const_cast<CNntpGroupCheckSession*>(&m_checkSession));
    sessions.AddTail(const_cast<CNntpDownloadSession*>(&m_downloadSession));
}

void CGroupView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The control is taken over once. Later the rows are dropped, but not their groups, and the
    // posted message has OnStartup fill the list again.
    if (gFirstGroupUpdate) {
        PaneTakeOverList(this, m_list, IDC_GROUP_LIST, m_font, m_nCharWidth, m_nItemHeight);
        m_list.m_pOwnerView = this;
        gFirstGroupUpdate = FALSE;
    } else if (m_list.m_hWnd) {
        m_list.ResetContent();
    }
    Layout();
    // Posted, not sent, so that OnStartup and its modal dialogs run from the message loop after
    // this update has returned.
    PostMessage(WM_NEWS_LOADED, 0, 0);
}

void CGroupView::Layout()
{
    PaneFitControl(this, IDC_GROUP_LIST);
    CWnd* list = GetDlgItem(IDC_GROUP_LIST);
    if (!list)
        return;
    CRect r;
    list->GetWindowRect(&r);
    ScreenToClient(&r);
    int margin = r.left, cw = m_nCharWidth;
    const int labels[2] = {IDC_LABEL_1, IDC_LABEL_2};
    // With a margin of 10 and a character width of 8, the first label starts at 18 and is 60 wide,
    // ending at 78; the second starts at 86, one character further on. Their top and height stay
    // as they were.
    const int lefts[2] = {margin + cw, margin + cw + 6 * cw + 20};
    const int widths[2] = {5 * cw + 20, 40 * cw};
    for (int i = 0; i < 2; i++)
        if (CWnd* label = GetDlgItem(labels[i])) {
            CRect l;
            label->GetWindowRect(&l);
            ScreenToClient(&l);
            label->MoveWindow(lefts[i], l.top, widths[i], l.Height());
            label->SetWindowText(GetColumnTitle(i + 1));
        }
}

void CGroupView::OnSize(UINT nType, int cx, int cy)
{
    // WM_SIZE can come while the window is being created, before OnInitialUpdate has attached the
    // list.
    if (m_list.m_hWnd)
        PaneFitControl(this, IDC_GROUP_LIST);
    CFormView::OnSize(nType, cx, cy);
}

int CGroupView::GetColumnKind(int column) const { return column == 1 || column == 2 ? column : 0; }

int CGroupView::GetColumnWidth(int column) const
{
    // Columns count from 1 here, but the width table from 0. Column 2 reads entry 1, and a column
    // outside 1 to 2 has width 0.
    return column == 1 || column == 2 ? kGroupColumnWidths[column - 1] : 0;
}

CString CGroupView::GetColumnTitle(int column) const
{
    CString title;
    if (column == 1 || column == 2)
        title.LoadString(column == 1 ? IDS_UNREAD : IDS_NEWSGROUPS);
    return title;
}

CArticleView* CGroupView::FindArticleView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindArticleView() : nullptr;
}

CArtTextView* CGroupView::FindTextView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindTextView() : nullptr;
}

// With no open row GetOpenIndex gives -1, which GroupAt turns into null.
CNewsgroup* CGroupView::GetOpenGroup() { return m_list.m_hWnd ? m_list.GroupAt(m_list.GetOpenIndex()) : nullptr; }

BOOL CGroupView::AdjustOpenGroupUnread(BOOL decrement)
{
    CNewsgroup* group = GetOpenGroup();
    if (!group)
        return FALSE;
    if (decrement) {
        // A count at 0 stays there. TRUE means that a group is open, not that its count has
        // changed.
        if (group->m_nUnread > 0)
            group->m_nUnread--;
    } else {
        group->m_nUnread++;
    }
    m_list.RefreshGroup(group);
    return TRUE;
}

LRESULT CGroupView::OnStartup(WPARAM, LPARAM)
{
    // The steps depend on each other: the server name, the subscriptions, the two files, the
    // deferred posts and last the connection. An early return leaves out all later steps.
    CPelmoDoc* doc = GetDocument();
    if (!doc)
        return 0;
    if (doc->m_strServer.IsEmpty()) {
        CServerDlg dialog(nullptr);
        if (dialog.DoModal() != IDOK) {
            // Without a server the program ends. The close is posted, so this handler returns
            // before the main window goes.
            if (HWND main = MainHandle())
                ::PostMessageA(main, WM_CLOSE, 0, 0);
            return 0;
        }
        doc->SetServerName(dialog.m_strServer);
    }
    {
        CProgressDlg progress(nullptr, AfxGetMainWnd());
        progress.SetCaption("Initializing");
        progress.SetText("...Loading subscriptions...");
        doc->LoadSubscriptions(doc->m_strSubscriptionFile, doc->m_subscriptions);
        // The rows share the document's group objects; nothing is copied.
        for (POSITION pos = doc->m_subscriptions.m_groups.GetHeadPosition(); pos;)
            m_list.AddGroup(static_cast<CNewsgroup*>(doc->m_subscriptions.m_groups.GetNext(pos)));
        CScrivaneFrame* frame = dynamic_cast<CScrivaneFrame*>(AfxGetMainWnd());
        // Without the group list file, start-up turns to fetching the list and stops here, with no
        // deferred posts sent and no group check.
        if (::GetFileAttributesA(doc->m_strGroupListFile) == INVALID_FILE_ATTRIBUTES) {
            progress.Close();
            if (frame)
                frame->OnRetrieveGroupList();
            return 0;
        }
        // The group list is there but no subscriptions are stored, so the user is sent to choose
        // some.
        if (::GetFileAttributesA(doc->m_strSubscriptionFile) == INVALID_FILE_ATTRIBUTES) {
            progress.Close();
            if (CNewsApp* app = GetNewsApp())
                app->EditSubscriptions();
            return 0;
        }
        CStringList deferred;
        // The question is asked only when at least one post is deferred.
        if (doc->ReadDeferredPosts(deferred) > 0 &&
            NewsBox_Show(MainHandle(), "You have deferred posts. Attempt to send them now?", "Deferred Posts",
                         kBoxYesNo | kBoxIconQuestion) == IDYES) {
            Status("Sending deferred posts");
            // The entries stay until each one's post has gone through.
            if (frame)
                frame->SendDeferredPosts(deferred);
        }
        Status("Connecting to server...");
        // Start-up begins either the download or the check, not both. Download may start only once
        // AcquireConnection has granted the connection to its session.
        if (doc->m_bAutomaticDownload) {
            if (doc->AcquireConnection(&m_downloadSession))
                m_downloadSession.Download(&doc->m_subscriptions, this, doc);
            else
                NewsBox_Show(MainHandle(), "Groups are already being downloaded.", "Group download failed",
                             kBoxOk | kBoxIconWarning);
        } else {
            StartCheck();
        }
        progress.Close();
    }
    return 0;
}

void CGroupView::StartCheck()
{
    CPelmoDoc* doc = GetDocument();
    // The connection has to be granted before the check starts. The list, not the view, is handed
    // over, and its OnGroupUpdate handles WM_NEWS_GROUPS. A missing document ends in the same
    // message box as a refusal.
    if (doc && doc->AcquireConnection(&m_checkSession))
        m_checkSession.CheckGroups(&doc->m_subscriptions, &m_list);
    else
        NewsBox_Show(MainHandle(), "Groups are already being loaded.", "Group load failed", kBoxOk | kBoxIconWarning);
}

LRESULT CGroupView::OnGroupsDone(WPARAM wParam, LPARAM lParam)
{
    if (lParam && wParam == 0)
        Status("Groups downloaded successfully");
    else if (wParam == 1)
        Status("Group downloading cancelled");
    // A message that carries a group only updates that group's row. One without a group, after a
    // finished or a cancelled download (wParam 1), goes on to the group check.
    if (lParam) {
        m_list.OnGroupUpdate(wParam, lParam);
        return 0;
    }
    StartCheck();
    Status("Loading...");
    return 0;
}

void CGroupView::OnOpenGroup()
{
    // The list is used with multiple selection, where GetCurSel gives the row with the focus, the
    // one just double-clicked.
    int index = m_list.m_hWnd ? m_list.GetCurSel() : LB_ERR;
    CNewsgroup* group = m_list.GroupAt(index);
    // A group that is already open is not loaded again, and one not yet marked m_bChecked cannot
    // be opened.
    if (!group || group->m_bSelected || !group->m_bChecked)
        return;
    CArticleView* articles = FindArticleView();
    // The open mark moves only after the article pane has accepted the group. If Refresh refuses,
    // the earlier group stays open and its text stays shown.
    if (articles && articles->Refresh(group)) {
        if (CArtTextView* text = FindTextView())
            text->Clear();
        m_list.SetOpenIndex(index);
    }
}

// -1 leaves the key to the list box's default handling.
int CGroupView::OnVKeyToItem(UINT, CListBox*, UINT) { return -1; }

void CGroupView::OnSetFocus(CWnd*) { PaneTakeFocus(this, GetDocument(), IDC_GROUP_LIST); }

void CGroupView::OnPaint()
{
    // The form paints first, so that its own drawing does not cover the frame.
    CFormView::OnPaint();
    PanePaintFrame(this, GetDocument());
}

void CGroupView::OnWindowPosChanging(WINDOWPOS*)
{
    // This message comes before the window moves, so the frame is erased while the old position
    // still holds. Default then passes the message on.
    PaneEraseFrame(this);
    Default();
}

BOOL CGroupView::DeleteSelectedSubscriptions()
{
    // FALSE means that there was no selection to act on. After a question answered with No the
    // result is still TRUE.
    if (!m_list.m_hWnd || m_list.GetSelCount() <= 0)
        return FALSE;
    if (NewsBox_Show(MainHandle(), "Are you sure you want to delete the selected newsgroups?", "Confirm Delete",
                     kBoxYesNo | kBoxIconWarning) != IDYES)
        return TRUE;
    // The first selected row is asked for anew on each pass, because a deletion moves the rows
    // below it: with rows 2 and 4 selected, removing 2 puts the other at 3. Each pass removes or
    // deselects a row, so the loop ends.
    while (m_list.GetSelCount() > 0) {
        int index = -1;
        if (m_list.GetSelItems(1, &index) != 1)
            break;
        CNewsgroup* group = m_list.GroupAt(index);
        // A row without its group would be taken again and again.
        if (!group || !RemoveSubscription(group->m_strName, group->m_bDownload)) {
            m_list.SetSel(index, FALSE);
            continue;
        }
    }
    return TRUE;
}

BOOL CGroupView::RemoveSubscription(const char* name, BOOL download)
{
    CPelmoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // The name alone is not enough, since a local and an online group may share it; the download
    // flag decides.
    CNewsgroup* group = doc->m_subscriptions.FindGroup(name, download);
    if (!group)
        return FALSE;
    int index = -1;
    for (int i = 0; i < m_list.GetCount() && index < 0; i++)
        if (m_list.GroupAt(i) == group)
            index = i;
    if (index < 0)
        return FALSE;
    // The panes are emptied before the articles are removed and the group is deleted, so that they
    // do not go on showing them.
    if (group->m_bSelected) {
        if (CArticleView* articles = FindArticleView())
            articles->Empty();
        if (CArtTextView* text = FindTextView())
            text->Clear();
    }
    if (group->m_bDownload) {
        // A local group also has stored data: its section is written with an empty key list and
        // its downloaded article files are deleted. The files must go before RemoveAllArticles, as
        // their names are in the article objects.
        WriteSectionKeys(group->m_strName, CStringList());
        for (POSITION pos = group->m_articles.GetHeadPosition(); pos;) {
            CArticleInfo* a = static_cast<CArticleInfo*>(group->m_articles.GetNext(pos));
            if (a->m_bDownloaded && !a->m_strFileName.IsEmpty())
                ::DeleteFileA(a->m_strFileName);
        }
        group->RemoveAllArticles();
    }
    POSITION at = doc->m_subscriptions.m_groups.Find(group);
    if (!at)
        return FALSE;
    doc->m_subscriptions.m_groups.RemoveAt(at);
    m_list.DeleteString(index);
    // Deleted last, once neither the document's list nor a row points to it. The name argument may
    // lie inside this group, as it does when DeleteSelectedSubscriptions calls, so it must not be
    // used after this.
    delete group;
    return TRUE;
}

BOOL CGroupView::MarkSelectedGroupsRead()
{
    int count = m_list.m_hWnd ? m_list.GetSelCount() : 0;
    if (count <= 0)
        return FALSE;
    // The indices can be fetched all at once, because marking as read neither removes nor moves a
    // row.
    std::vector<int> rows(static_cast<size_t>(count));
    m_list.GetSelItems(count, rows.data());
    for (int row : rows)
        if (CNewsgroup* g = m_list.GroupAt(row))
            MarkGroupRead(g);
    return TRUE;
}

BOOL CGroupView::MarkGroupRead(CNewsgroup* group)
{
    if (!group || group->m_nUnread < 0)
        return FALSE;
    BeginWaitCursor();
    // An online group is marked by its range of article numbers, a local one article by article.
    if (!group->m_bDownload) {
        group->MarkRangeRead(group->m_nFirst, group->m_nLast);
        group->m_nUnread = 0;
    } else if (group->m_articles.GetCount() > 0) {
        for (POSITION pos = group->m_articles.GetHeadPosition(); pos;) {
            CArticleInfo* a = static_cast<CArticleInfo*>(group->m_articles.GetNext(pos));
            a->m_bRead = TRUE;
            // Each article takes one off, whether or not it was read before, and the count stops
            // at 0: five articles with three unread end at 0.
            if (group->m_nUnread > 0)
                group->m_nUnread--;
        }
        group->m_nLoadedTime = Tick_Count();
    }
    m_list.RefreshGroup(group);
    // The article pane needs a repaint only when it is showing this group.
    if (group->m_bSelected)
        if (CArticleView* articles = FindArticleView())
            articles->RepaintList();
    EndWaitCursor();
    return TRUE;
}

void CGroupView::DownloadNow()
{
    CPelmoDoc* doc = GetDocument();
    // Uses the same session as the download at start-up, so it too must get the connection first.
    if (doc && doc->AcquireConnection(&m_downloadSession))
        m_downloadSession.Download(&doc->m_subscriptions, this, doc);
    else
        NewsBox_Show(MainHandle(), "Groups are already being downloaded", "Download failed", kBoxOk | kBoxIconWarning);
}

int CGroupView::GetSelectedGroupNames(CString& names)
{
    names = "";
    int count = m_list.m_hWnd ? m_list.GetSelCount() : 0;
    if (count <= 0)
        return 0;
    std::vector<int> rows(static_cast<size_t>(count));
    m_list.GetSelItems(count, rows.data());
    int n = 0;
    for (int row : rows)
        if (CNewsgroup* g = m_list.GroupAt(row)) {
            // The comma goes before each name but the first: two groups a and b give "a,b" and the
            // result 2. Rows without a group are not counted.
            names += (n++ ? "," : "") + g->m_strName;
        }
    return n;
}

namespace {

void RowNames(CGroupListBox& list, BOOL local, CStringArray& names)
{
    for (int i = 0; i < list.GetCount(); i++)
        if (CNewsgroup* g = list.GroupAt(i))
            if (!g->m_bDownload == !local)
                names.Add(g->m_strName);
}

}  // namespace

void CGroupView::GetServerGroupNames(CStringArray& names) { RowNames(m_list, FALSE, names); }

void CGroupView::GetLocalGroupNames(CStringArray& names) { RowNames(m_list, TRUE, names); }
