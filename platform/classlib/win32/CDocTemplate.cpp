// Single- and multi-document templates: making documents, frames and views together.
#include "CDocTemplate.h"

#include <cstdio>

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "LiveObjects.h"
#include "Report.h"
#include "StandardIds.h"

// Ties document, frame and view classes to one resource id and builds them as a set.
// OpenDocumentFile makes the document, then a frame whose creation context carries the view class,
// then runs OnNewDocument or OnOpenDocument, and lastly InitialUpdateFrame. The single template
// reuses its one document and that document's frame, while the multi template builds a new set on
// each call. Template and document point at each other through AddDocument and RemoveDocument, so
// whichever goes first has to clear the other's pointer. The document's auto-delete is switched
// off wherever a failing frame could take the document with it.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

void AfxReportCannotCreateDocument()
{
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_ICONEXCLAMATION);
}

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() {}

void CDocTemplate::LoadTemplate()
{
    // Loaded once: later calls find the string filled and leave it alone.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings = AfxLoadString(m_nIDResource);
}

// Field n starts after the nth newline. In "App\nDoc\nNew", docName (1) skips one newline, stops
// at the next and gives "Doc"; fileNewName (2) finds no closing newline and takes the rest, "New";
// filterName (3) runs out of newlines and returns FALSE with rString empty. An empty field that is
// present still returns TRUE, so callers test for both.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    const char* p = m_strDocStrings;
    for (int i = 0; i < index; i++) {
        p = std::strchr(p, '\n');
        if (!p)
            return FALSE;
        p++;
    }
    const char* end = std::strchr(p, '\n');
    rString = end ? CString(p).Left(static_cast<int>(end - p)) : CString(p);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that has since joined another template keeps that link.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    if (!object)
        return nullptr;
    // The class comes from the program, so its kind is checked before the static_cast relies on
    // it.
    if (!object->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete object;
        return nullptr;
    }
    CDocument* doc = static_cast<CDocument*>(object);
    // The virtual call lets the derived template record the document too. Deleting the document
    // undoes this, as its destructor calls RemoveDocument.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    if (!object)
        return nullptr;
    if (!object->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete object;
        return nullptr;
    }
    CFrameWnd* frame = static_cast<CFrameWnd*>(object);
    // The context hands the document and view class on to the frame's client creation, where the
    // views are made.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    // An MDI child has to be a child window of the MDI client area, so WS_CHILD joins the usual
    // frame style.
    if (frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        style |= WS_CHILD;
    if (!frame->LoadFrame(m_nIDResource, style, nullptr, &context)) {
        // A window that was made deleted its object as it went; one never made did not.
        if (AfxIsLiveFrame(frame))
            delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified fails or is cancelled; those asked before it stay
// saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();   // pos stays valid: it was taken before the document went
    }
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(nullptr)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document may outlive its template, and its destructor would otherwise call
    // RemoveDocument through a dangling pointer.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The address of m_pOnlyDoc serves as a non-null token. GetNextDoc only tests it and then
    // clears it, so a loop over the documents runs once.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(const_cast<CDocument**>(&m_pOnlyDoc)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = "Untitled";
    pDocument->SetTitle(name);
}

// With a document present, its changes are settled first and its frame is reused; if the open then
// fails, both stay. Only a document made by this call is deleted on failure, which is what created
// records.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    BOOL created = FALSE;
    if (doc) {
        if (!doc->SaveModified())
            return nullptr;
        // A document without views has no frame to reuse, so frame stays null and one is made
        // below.
        POSITION pos = doc->GetFirstViewPosition();
        if (pos)
            frame = doc->GetNextView(pos)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            AfxReportCannotCreateDocument();
            return nullptr;
        }
        created = TRUE;
    }
    if (!frame) {
        // Something failing while the frame is made must not take the document with it.
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxReportCannotCreateDocument();
            if (created)
                delete doc;
            return nullptr;
        }
    }
    BOOL ok;
    if (!lpszPathName) {
        // The title goes in first, so an OnNewDocument override can still replace it.
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        // The wait cursor is counted, so the +1 here needs the -1 after the open.
        AfxGetApp()->DoWaitCursor(1);
        ok = doc->OnOpenDocument(lpszPathName);
        AfxGetApp()->DoWaitCursor(-1);
        if (ok)
            doc->SetPathName(lpszPathName);
    }
    if (!ok) {
        if (created) {
            // The frame takes its views, and so the document, with it.
            BOOL autoDelete = doc->m_bAutoDelete;
            doc->m_bAutoDelete = FALSE;
            frame->DestroyWindow();
            // A frame may delete itself as its window goes; only one still on the live list is
            // deleted here.
            if (AfxIsLiveFrame(frame))
                delete frame;
            doc->m_bAutoDelete = autoDelete;
            delete doc;
        }
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame becomes the main window unless the program has already chosen one.
    if (created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr),
      m_hAccelTable(nullptr), m_nUntitledCount(0)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // As in the single template, documents that remain must not call back into a template that is
    // gone.
    for (POSITION pos = m_docList.GetHeadPosition(); pos;)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
    // A menu attached to no window is not freed by the system, unlike an accelerator table loaded
    // from resources, which needs no such call.
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE inst = AfxGetResourceHandle();
    LPCSTR name = MAKEINTRESOURCEA(m_nIDResource);
    // Each resource is optional: a missing one leaves its handle null, and a loaded one is not
    // loaded again.
    if (!m_hMenuShared && ::FindResourceA(inst, name, reinterpret_cast<LPCSTR>(RT_MENU)))
        m_hMenuShared = ::LoadMenuA(inst, name);
    if (!m_hAccelTable && ::FindResourceA(inst, name, reinterpret_cast<LPCSTR>(RT_ACCELERATOR)))
        m_hAccelTable = ::LoadAcceleratorsA(inst, name);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    // Adding a document twice must not list it twice, since RemoveDocument takes out one entry.
    if (!m_docList.Find(pDoc))
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = "Untitled";
    char number[16];
    // With no document name, the first two titles are "Untitled1" and "Untitled2". The count only
    // goes up, so closing a document does not free its number.
    std::snprintf(number, sizeof number, "%u", ++m_nUntitledCount);
    pDocument->SetTitle(name + number);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxReportCannotCreateDocument();
        return nullptr;
    }
    // Were the frame to fail with auto-delete on, its last view's going would delete the document,
    // and the delete below would be a second one.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxReportCannotCreateDocument();
        delete doc;
        return nullptr;
    }
    BOOL ok;
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        AfxGetApp()->DoWaitCursor(1);
        ok = doc->OnOpenDocument(lpszPathName);
        AfxGetApp()->DoWaitCursor(-1);
        if (ok)
            doc->SetPathName(lpszPathName);
    }
    if (!ok) {
        // Off again, so that the document survives the loss of its views and is deleted once, just
        // below.
        doc->m_bAutoDelete = FALSE;
        frame->DestroyWindow();
        delete doc;
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
