// The menu document: loading the requested item, the items as they are parsed, the
// status texts and the close that first cancels a pending lookup.
#include "DelvaneDoc.h"

#include "GopherServices.h"
#include "GopherStrings.h"
#include "suite/framework/ConnectionProfile.h"
#include "suite/framework/win32/NetApp.h"

IMPLEMENT_DYNCREATE(CDelvaneDoc, CDocument)

BEGIN_MESSAGE_MAP(CDelvaneDoc, CDocument)
    ON_COMMAND(ID_GOPHER_BOOKMARK_MENU, OnBookmarkMenu)
END_MESSAGE_MAP()

const char kBuiltInGopherHost[] = "localhost";

namespace {
GopherStatusObserver* gObserver = nullptr;
}

GopherStatusObserver* SetGopherStatusObserver(GopherStatusObserver* observer)
{
    GopherStatusObserver* previous = gObserver;
    gObserver = observer;
    return previous;
}

CDelvaneDoc::CDelvaneDoc() : m_items(10), m_cursor(nullptr), m_cursorIndex(-1) { m_sink.doc = this; }

CDelvaneDoc::~CDelvaneDoc() { DeleteItems(); }

void CDelvaneDoc::DeleteItems()
{
    m_cursor = nullptr;
    m_cursorIndex = -1;
    while (!m_items.IsEmpty())
        delete static_cast<CGopherItem*>(m_items.RemoveHead());
}

BOOL CDelvaneDoc::OnNewDocument()
{
    CGopherItem* home = new CGopherItem;
    home->SetType('1');
    home->SetDisplay("Home Gopher Server");
    CString host;
    if (!GetConnDefaultGopher(host) || host.IsEmpty())
        host = kBuiltInGopherHost;
    home->SetHost(host);
    home->SetPort(70);
    if (LoadItem(home))
        return TRUE;
    delete home;
    return FALSE;
}

BOOL CDelvaneDoc::LoadItem(CGopherItem* item)
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_parser.Reset();
    m_connection.SetItem(item);
    m_connection.SetOwner(this);
    return TRUE;
}

void CDelvaneDoc::OnCloseDocument()
{
    // The connection's Open is still running the lookup below us: deleting now would pull
    // the document from under it. Open returns FALSE and the opener closes the window.
    if (m_connection.IsResolving()) {
        m_connection.CancelLookup();
        return;
    }
    m_bAutoDelete = TRUE;
    m_connection.Stop();
    DeleteItems();
    CDocument::OnCloseDocument();
}

CGopherItem* CDelvaneDoc::GetItem(int index) const
{
    if (index < 0 || index >= m_items.GetCount())
        return nullptr;
    // The views read the rows in order (drawing, copying, finding): walk on from the
    // last one asked for rather than from the head each time.
    if (m_cursorIndex < 0 || index < m_cursorIndex) {
        m_cursor = m_items.FindIndex(index);
        m_cursorIndex = index;
    }
    while (m_cursorIndex < index) {
        m_items.GetNext(m_cursor);
        m_cursorIndex++;
    }
    return static_cast<CGopherItem*>(m_items.GetAt(m_cursor));
}

void ShowDocumentStatus(CDocument* document, const CString& text)
{
    for (POSITION pos = document->GetFirstViewPosition(); pos;) {
        CFrameWnd* frame = document->GetNextView(pos)->GetParentFrame();
        if (!frame || !frame->m_hWnd)
            continue;
        frame->SetMessageText(text);
        // A lookup blocks the message loop: paint now, or the text never shows.
        if (CWnd* bar = frame->GetMessageBar())
            bar->UpdateWindow();
    }
    if (gObserver)
        gObserver->OnStatusText(document, text);
}

void CloseDocumentViews(CDocument* document)
{
    for (POSITION pos = document->GetFirstViewPosition(); pos;) {
        CView* view = document->GetNextView(pos);
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->PostMessage(WM_CLOSE);
    }
}

void CDelvaneDoc::SetStatusText(const CString& text) { ShowDocumentStatus(this, text); }

void CDelvaneDoc::CloseViews() { CloseDocumentViews(this); }

void CDelvaneDoc::ParseMenu(const CString& data) { m_parser.Feed(data, m_sink); }

void CDelvaneDoc::OnErrorEnd(int error)
{
    m_parser.Finish();
    UpdateAllViews(nullptr, 0);
    SetStatusText(CString(GopherString(IDS_GOPHER_ERROR)) + ": " + WinSockErrorText(error));
}

CGopherItem* CDelvaneDoc::AddMenuItem(char type, const CString& display, const CString& selector,
                                      const CString& host, unsigned short port)
{
    CGopherItem* item = new CGopherItem;
    item->SetType(type);
    item->SetDisplay(display);
    item->SetSelector(selector);
    item->SetHost(host);
    item->SetPort(port);
    m_items.AddTail(item);
    return item;
}

void CDelvaneDoc::OnBookmarkMenu()
{
    GopherServices* services = GetGopherServices();
    if (services && m_connection.GetItem())
        services->AddBookmark(*m_connection.GetItem());
}
