// The article text pane: loading, showing, copying and stepping through articles.
#include "ArtTextView.h"

#include <cstdio>
#include <algorithm>
#include <string>

#include "ArticleView.h"
#include "GroupView.h"
#include "NewsApp.h"
#include "NewsBox.h"
#include "NewsMessages.h"
#include "news/ArticleDisplay.h"
#include "PaneFrames.h"
#include "PelmoDoc.h"
#include "platform/ctl3d/Ctl3d.h"
#include "resource.h"
#include "ScrivaneFrame.h"

// Runs the pane that shows one article, from choosing it to displaying, copying and paging on.
// LoadArticle either shows a downloaded file at once or starts the session, whose finished file
// comes in with WM_NEWS_LOADED; both ways end in ShowArticle. m_pArticle is the article chosen
// last and m_pRequested the one whose file was asked for, and the two differ when a load is
// refused. m_strLoadedFile names the file on show and is empty while there is none.
BEGIN_MESSAGE_MAP(CArticleEdit, CEdit)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CArtTextView, CFormView)
BEGIN_MESSAGE_MAP(CArtTextView, CFormView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(WM_NEWS_LOADED, OnArticleLoaded)
END_MESSAGE_MAP()

namespace {

// Cleared by the first OnInitialUpdate, which hooks the edit control and sets its font. Later
// calls only forget the current article.
BOOL gFirstTextUpdate = TRUE;

void Status(const char* text)
{
    if (CNewsApp* app = GetNewsApp())
        app->SetStatusText(text);
}

}  // namespace

// Without this the dialog keyboard handling would take Tab for itself and OnKeyDown would not see
// it.
UINT CArticleEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// Tab and F6 move the focus to the group pane and are not passed on, so Tab does not reach the
// edit control as a character. Other keys get their normal handling through Default.
void CArticleEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_TAB || nChar == VK_F6) {
        if (m_pOwnerView)
            if (CGroupView* groups = m_pOwnerView->FindGroupView())
                groups->SetFocus();
        return;
    }
    Default();
}

CArtTextView::CArtTextView()
    : CFormView(IDD_TEXT_VIEW), m_pGroup(nullptr), m_pArticle(nullptr), m_nNumber(-1), m_pRequested(nullptr)
{
}

CPelmoDoc* CArtTextView::GetDocument() const { return static_cast<CPelmoDoc*>(m_pDocument); }

void CArtTextView::GetSessions(CObList& sessions) const
{
    // The list gets a pointer to a member of this view: it must not be deleted through the list,
    // nor used after the view is gone. The cast is needed because the list holds non-const
    // pointers.
    sessions.AddTail(const_cast<CNntpArticleSession*>(&m_session));
}

void CArtTextView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (gFirstTextUpdate) {
        Ctl3dSubclassDlg(m_hWnd, CTL3D_ALL);
        if (HWND edit = ::GetDlgItem(m_hWnd, IDC_ARTICLE_TEXT))
            m_edit.SubclassWindow(edit);
        m_edit.m_pOwnerView = this;
        // The font description is allocated for the caller, which deletes it once the font has
        // been made from it.
        if (LOGFONTA* font = CScrivaneFrame::ReadFontSetting(this, "ArticleText")) {
            SetArticleFont(*font);
            delete font;
        }
        gFirstTextUpdate = FALSE;
    } else {
        m_pGroup = nullptr;
        m_pArticle = nullptr;
        m_pRequested = nullptr;
        m_nNumber = -1;
    }
    Clear();
}

void CArtTextView::OnSize(UINT nType, int cx, int cy)
{
    // The null test lets a size message pass while the controls do not exist yet.
    if (CWnd* edit = GetDlgItem(IDC_ARTICLE_TEXT)) {
        CRect r;
        edit->GetWindowRect(&r);
        ScreenToClient(&r);
        // The left gap of the edit control also serves as its right and bottom gap. In a 400 by
        // 300 pane with the control at 8, 60 it becomes 400 - 8 - 8 = 384 wide and 300 - 8 - 60 =
        // 232 high. A pane too small for that gives 0, not a negative size.
        int margin = r.left;
        edit->MoveWindow(r.left, r.top, std::max(0, cx - margin - static_cast<int>(r.left)),
                         std::max(0, cy - margin - static_cast<int>(r.top)));
        for (int id : {IDC_TEXT_SUBJECT, IDC_TEXT_DATE, IDC_TEXT_FRAME})
            if (CWnd* field = GetDlgItem(id)) {
                CRect f;
                field->GetWindowRect(&f);
                ScreenToClient(&f);
                // The frame ends one margin from the edge and the fields inside it two, so they do
                // not run over its border.
                int width = id == IDC_TEXT_FRAME ? cx - margin - f.left : cx - 2 * margin - f.left;
                field->MoveWindow(f.left, f.top, std::max(0, width), f.Height());
            }
    }
    CFormView::OnSize(nType, cx, cy);
}

void CArtTextView::ShowFields(const CArticleInfo* article)
{
    SetDlgItemText(IDC_TEXT_FROM, article ? static_cast<const char*>(article->m_strFrom) : "");
    SetDlgItemText(IDC_TEXT_SUBJECT, article ? static_cast<const char*>(article->m_strSubject) : "");
    SetDlgItemText(IDC_TEXT_DATE, article ? static_cast<const char*>(article->m_strDate) : "");
}

void CArtTextView::LoadArticle(CNewsgroup* group, long number)
{
    m_pGroup = group;
    m_nNumber = number;
    m_pArticle = group ? group->FindArticle(number) : nullptr;
    if (!m_pArticle)
        return;
    m_pArticle->m_bRead = TRUE;
    SetDlgItemText(IDC_TEXT_SUBJECT, m_pArticle->m_strSubject);
    SetDlgItemText(IDC_TEXT_FROM, m_pArticle->m_strFrom);
    m_edit.SetWindowText("Loading " + m_pArticle->m_strMessageId + "...");
    // Until the new text arrives there is no file to offer, so Redisplay and GetArticleFileName
    // fail instead of giving the previous article.
    m_strLoadedFile = "";
    // The text of a downloaded article is already on disk, so no connection is needed.
    if (group->m_bDownload) {
        m_pRequested = m_pArticle;
        ShowArticle(m_pArticle->m_strFileName);
        return;
    }
    Status("Connecting to server...");
    CPelmoDoc* doc = GetDocument();
    if (doc && doc->AcquireConnection(&m_session)) {
        // Set only once the connection is held. If the session is busy, m_pRequested keeps naming
        // the article still on its way, and the strip shows the right fields when its text
        // arrives.
        m_pRequested = m_pArticle;
        m_session.LoadArticle(m_pArticle->m_strMessageId, doc->m_strArticleTextFile, this);
    } else {
        NewsBox_Show(m_hWnd, "Already loading an article", "Article load failed", kBoxOk | kBoxIconWarning);
    }
}

LRESULT CArtTextView::OnArticleLoaded(WPARAM wParam, LPARAM lParam)
{
    // A cancelled load warns first and then still shows the part that was received, if a file came
    // with the message.
    if (wParam == 1)
        NewsBox_Show(m_hWnd, "The loading of this article was cancelled.\nThe text of the article may be incomplete.",
                     "Warning", kBoxOk | kBoxIconWarning);
    const CString* file = reinterpret_cast<const CString*>(lParam);
    if (file)
        ShowArticle(*file);
    return 0;
}

BOOL CArtTextView::ShowArticle(const char* fileName)
{
    // The failures up to here return before anything is changed, so the pane keeps its present
    // text.
    if (!fileName || !*fileName)
        return FALSE;
    FILE* f = std::fopen(fileName, "rb");
    if (!f)
        return FALSE;
    std::string bytes(kArticleReadLimit, '\0');
    // At most kArticleReadLimit bytes are read. The seek to the end then finds the full size, so
    // DisplayArticle gets both the bytes and the length of the whole file.
    size_t got = std::fread(&bytes[0], 1, bytes.size(), f);
    bytes.resize(got);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    CPelmoDoc* doc = GetDocument();
    ArticleDisplay d = DisplayArticle(bytes, size, doc && doc->m_bFullHeaders, doc && doc->m_bRot13);
    // The strip shows the article whose file this is.
    ShowFields(m_pRequested ? m_pRequested : m_pArticle);
    m_edit.SetWindowText(d.text.c_str());
    m_strLoadedFile = fileName;
    for (int i = 0; i < d.beeps; i++)
        AfxMessageBeep(MB_ICONEXCLAMATION);
    Status(d.status);
    return TRUE;
}

// The temporary copy keeps the name alive while ShowArticle assigns m_strLoadedFile. Reading the
// file again lets changed header and ROT13 settings of the document take effect.
BOOL CArtTextView::Redisplay() { return m_strLoadedFile.IsEmpty() ? FALSE : ShowArticle(CString(m_strLoadedFile)); }

void CArtTextView::Clear()
{
    // The edit control may not be attached yet, and then only the fields and the file name are
    // cleared.
    if (m_edit.m_hWnd)
        m_edit.SetWindowText("");
    ShowFields(nullptr);
    m_strLoadedFile = "";
}

BOOL CArtTextView::GetArticleFileName(CString& out) const
{
    if (m_strLoadedFile.IsEmpty())
        return FALSE;
    out = m_strLoadedFile;
    return TRUE;
}

// The font is a member because the edit control does not copy it: it must live as long as the
// control draws with it. The old handle is released first, since a CFont holds one at a time.
void CArtTextView::SetArticleFont(const LOGFONTA& font)
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&font);
    if (m_edit.m_hWnd) {
        m_edit.SetFont(&m_font, TRUE);
        m_edit.Invalidate();
    }
}

void CArtTextView::CopyText(BOOL whole)
{
    if (!m_edit.m_hWnd)
        return;
    if (!whole) {
        m_edit.SendMessage(WM_COPY);
        return;
    }
    // WM_COPY takes only what is selected, so the whole text has to be selected for a moment;
    // drawing is off meanwhile to avoid a flicker.
    m_edit.SetRedraw(FALSE);
    DWORD sel = static_cast<DWORD>(m_edit.SendMessage(EM_GETSEL));
    m_edit.SendMessage(EM_SETSEL, 0, -1);
    m_edit.SendMessage(WM_COPY);
    m_edit.SendMessage(EM_SETSEL, LOWORD(sel), HIWORD(sel));
    m_edit.SetRedraw(TRUE);
    m_edit.Invalidate();
}

void CArtTextView::Next()
{
    CArticleView* articles = FindArticleView();
    if (!articles)
        return;
    CArticleListBox& list = articles->m_list;
    int open = list.GetOpenIndex();
    // Nothing open, or the last row open: with 5 rows, index 4 stops here and index 3 goes on to
    // row 4.
    if (open < 0 || open >= list.GetCount() - 1)
        return;
    CArticleInfo* next = list.ArticleAt(open + 1);
    // The unread state must be looked at before LoadArticle, which marks the article read;
    // afterwards an unread article could no longer be told from a read one.
    if (next && !next->m_bRead)
        if (CGroupView* groups = FindGroupView())
            groups->AdjustOpenGroupUnread(TRUE);
    long number = articles->OpenNext();
    CGroupView* groups = FindGroupView();
    // A number of 0 means that no article was opened, so the pane stays as it is.
    if (number && groups)
        LoadArticle(groups->GetOpenGroup(), number);
}

void CArtTextView::Previous()
{
    CArticleView* articles = FindArticleView();
    if (!articles)
        return;
    CArticleListBox& list = articles->m_list;
    int open = list.GetOpenIndex();
    // Covers both no open article (-1) and the first row (0).
    if (open <= 0)
        return;
    CArticleInfo* previous = list.ArticleAt(open - 1);
    // As in Next, this has to come before LoadArticle sets the read flag.
    if (previous && !previous->m_bRead)
        if (CGroupView* groups = FindGroupView())
            groups->AdjustOpenGroupUnread(TRUE);
    long number = articles->OpenPrevious();
    CGroupView* groups = FindGroupView();
    if (number && groups)
        LoadArticle(groups->GetOpenGroup(), number);
}

CArticleView* CArtTextView::FindArticleView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindArticleView() : nullptr;
}

CGroupView* CArtTextView::FindGroupView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindGroupView() : nullptr;
}

void CArtTextView::OnSetFocus(CWnd*) { PaneTakeFocus(this, GetDocument(), IDC_ARTICLE_TEXT); }

void CArtTextView::OnPaint()
{
    // The base class paints first, so the frame drawn afterwards is not covered by it.
    CFormView::OnPaint();
    PanePaintFrame(this, GetDocument());
}

void CArtTextView::OnWindowPosChanging(WINDOWPOS*)
{
    // This message arrives before the window moves, so the frame is erased while the old position
    // still holds. Default then passes the message on.
    PaneEraseFrame(this);
    Default();
}
