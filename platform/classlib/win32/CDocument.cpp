// Documents: their views, titles, change notices and the file commands.
#include "CDocument.h"

#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CommonDialogs.h"
#include "CView.h"
#include "CWinApp.h"
#include "MessageMap.h"
#include "platform/classlib/core/CFile.h"
#include "platform/classlib/core/CFileException.h"
#include "Report.h"
#include "StandardIds.h"

// Keeps a document's list of views, its title, path and modified flag, and drives saving and
// closing. AddView and RemoveView keep the list and each view's m_pDocument in step, then call
// OnChangedViewList, which closes an auto-delete document once its last view has left. The file
// commands go through SaveModified and DoSave to OnSaveDocument, the step a derived class
// overrides to write its data. Closing can delete the object, so code that calls OnCloseDocument
// or RemoveView must not touch the document afterwards unless auto-delete is off.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bModified(FALSE), m_pDocTemplate(nullptr), m_bClosing(FALSE)
{
}

CDocument::~CDocument()
{
    // Views left behind must not point at a document that is gone.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    // Lets the template drop its pointer, which also makes a plain delete of the document enough
    // for the template's failure paths.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameTitles();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName ? lpszPathName : "";
    // name moves past each separator, so "C:\data\a.txt" ends as "a.txt"; a path without
    // separators is its own title.
    const char* name = m_strPathName;
    for (const char* p = m_strPathName; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    SetTitle(name);
}

void CDocument::UpdateFrameTitles()
{
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::AddView(CView* pView)
{
    if (!pView || pView->m_pDocument == this)
        return;
    // A view belongs to one document at a time. Leaving the old one may close and delete that
    // document if this was its last view.
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();   // may delete this document
}

void CDocument::OnChangedViewList()
{
    if (m_bAutoDelete && !m_bClosing && m_viewList.IsEmpty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameTitles();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // GetNextView has already moved pos on when OnUpdate runs, so the loop does not depend on the
    // current view staying in the list.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException error;
    // The open is tried before DeleteContents, so a file that cannot be opened leaves the present
    // data and modified flag as they were.
    if (!lpszPathName || !file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(CString("Cannot open the file ") + (lpszPathName ? lpszPathName : "") + ".", MB_ICONEXCLAMATION);
        return FALSE;
    }
    file.Close();
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException error;
    if (!lpszPathName || !file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
        AfxMessageBox(CString("Cannot save the file ") + (lpszPathName ? lpszPathName : "") + ".", MB_ICONEXCLAMATION);
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Destroys the frame of the first view until no views are left; one frame may take several views
// with it. m_bClosing turns nested calls away, and auto-delete is put back only after the loop, so
// the delete at the end happens once.
void CDocument::OnCloseDocument()
{
    if (m_bClosing)
        return;
    // The views leave while their frames go; that must not close this document again.
    m_bClosing = TRUE;
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else if (view->m_hWnd)
            view->DestroyWindow();
        // Taking a remaining view out by hand guarantees that each pass shortens the list and the
        // loop ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            RemoveView(view);   // a view that outlived its window
    }
    m_bAutoDelete = autoDelete;
    m_bClosing = FALSE;
    DeleteContents();
    // Nothing may use a member after this.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The box names the full path if there is one, else the title.
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty())
        name = "Untitled";
    switch (AfxMessageBox(CString("Save changes to ") + name + "?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Without a path DoSave shows the save dialog, and cancelling that returns FALSE, so the
        // caller stops as for Cancel.
        return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName));
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame of this document keeps it open: nothing to ask.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame && frame != pFrame)
            return TRUE;
    }
    // This is the last frame, so closing it would lose the changes.
    return SaveModified();
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    // A copy is needed: OnFileSave passes a pointer into m_strPathName, which SetPathName rewrites
    // below.
    CString path = lpszPathName ? lpszPathName : "";
    if (path.IsEmpty()) {
        CString ext, filter;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
            CString name;
            // A filter name "Text" with extension ".txt" gives "Text|*.txt||", a label and pattern
            // pair closed by a double bar.
            if (m_pDocTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() && !ext.IsEmpty())
                filter = name + "|*" + ext + "||";
        }
        CString initial = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        // The default extension is passed without its dot, so ".txt" becomes "txt" by stepping one
        // character in.
        CFileDialog dlg(FALSE, ext.IsEmpty() ? nullptr : static_cast<LPCSTR>(ext) + (ext[0] == '.' ? 1 : 0),
                        initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        filter.IsEmpty() ? nullptr : static_cast<LPCSTR>(filter));
        if (dlg.DoModal() != IDOK)
            return FALSE;
        path = dlg.GetPathName();
    }
    if (!OnSaveDocument(path))
        return FALSE;
    // With bReplace FALSE the file is written as a copy, and the document keeps its own path and
    // title.
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

void CDocument::OnFileSave() { DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName)); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}
