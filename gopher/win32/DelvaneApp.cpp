// The gopher application: start-up and exit, the dispatch of prepared requests, and the
// services the gopher core asks for.
#include "DelvaneApp.h"

#include "BookmarkChain.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "DelvaneTestLog.h"
#include "DownloadDocument.h"
#include "DvMDIChildWnd.h"
#include "FetchDocument.h"
#include "GopherStrings.h"
#include "ItemDialogs.h"
#include "ItemTypes.h"
#include "ListDocuments.h"
#include "MainFrame.h"
#include "RowView.h"
#include "TelnetStart.h"
#include "TextDocument.h"
#include "ViewerExec.h"
#include "ViewerItem.h"
#include "platform/classlib/win32/LiveObjects.h"
#include "platform/win32/Presenter.h"

// Runs the gopher program from start-up to exit and serves the gopher core's requests for dialogs,
// files, history and bookmarks. InitInstance installs the services, registers the document
// templates, makes the main window and the two list documents, and then opens the start bookmarks
// and the home item. OpenItem takes over each item it is given and lets one dispatch run at a
// time; Dispatch starts telnet programs or passes the item to OpenDocument. Connecting can let
// window messages through, so windows, documents and m_pMainWnd may be gone when a call returns.
// The history and bookmark lists own their items.
IMPLEMENT_DYNAMIC(CDelvaneApp, CNetApp)

BEGIN_MESSAGE_MAP(CDelvaneApp, CNetApp)
    ON_COMMAND(ID_GOPHER_NEW, OnNewItem)
    ON_COMMAND(ID_GOPHER_MENU_FONTS, OnMenuFonts)
    ON_COMMAND(ID_GOPHER_TEXT_FONTS, OnTextFonts)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_HELP_GETTING_STARTED, OnHelpGettingStarted)
    ON_COMMAND(ID_HELP_TOPIC_SEARCH, OnHelpTopicSearch)
    ON_COMMAND(ID_HELP, OnHelpF1)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_GOPHER_PRESET_1, OnPresetServer1)
    ON_COMMAND(ID_GOPHER_PRESET_2, OnPresetServer2)
    ON_COMMAND(ID_GOPHER_PRESET_3, OnPresetServer3)
    ON_COMMAND(ID_GOPHER_SET_HOME, OnSetHome)
    ON_COMMAND(ID_GOPHER_GO_HOME, OnGoHome)
    ON_UPDATE_COMMAND_UI(ID_GOPHER_GO_HOME, OnUpdateGoHome)
    ON_COMMAND(ID_GOPHER_BOOKMARK_WINDOW, OnBookmarkWindow)
    ON_COMMAND(ID_GOPHER_HISTORY_WINDOW, OnHistoryWindow)
    ON_COMMAND(ID_GOPHER_VIEWERS, OnViewers)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

// Public gopher servers of today.
const PresetServer kPresetServers[3] = {
    {ID_GOPHER_PRESET_1, "&Floodgap Systems", "Floodgap Systems", "gopher.floodgap.com"},
    {ID_GOPHER_PRESET_2, "&Quux.org", "Quux.org", "gopher.quux.org"},
    {ID_GOPHER_PRESET_3, "&SDF Public Access UNIX System", "SDF Public Access UNIX System", "sdf.org"},
};

// Null when there is no application object yet or it is of another class, so callers have to test
// the result.
CDelvaneApp* GetDelvaneApp()
{
    CWinApp* app = AfxGetApp();
    // The class is checked first because static_cast itself checks nothing.
    return app && app->IsKindOf(RUNTIME_CLASS(CDelvaneApp)) ? static_cast<CDelvaneApp*>(app) : nullptr;
}

namespace {

// The list holds bare pointers, so each item is deleted as it leaves the list.
void DeleteItems(CObList& list)
{
    while (!list.IsEmpty())
        delete static_cast<CGopherItem*>(list.RemoveHead());
}

// The history's length: the 51st entry pushes out the oldest.
const unsigned kHistoryKept = 50;

}  // namespace

CDelvaneApp::CDelvaneApp()
    : CNetApp(-1), m_pHomeItem(nullptr), m_pBookmarkDoc(nullptr), m_pBookmarkTemplate(nullptr),
      m_pHistoryDoc(nullptr), m_pHistoryTemplate(nullptr), m_pDirectoryLogFont(nullptr), m_pTextLogFont(nullptr),
      m_fontDialogKind(0), m_busy(FALSE), m_bookmarkList(10), m_historyList(10)
{
}

CDelvaneApp::~CDelvaneApp()
{
    // Another object may have been installed as the services since; only this one's own
    // registration is taken back.
    if (GetGopherServices() == this)
        SetGopherServices(nullptr);
    // The cache is a member, so the core has to let go of it before it is destroyed.
    SetGopherHostCache(nullptr);
    DeleteItems(m_historyList);
    DeleteItems(m_bookmarkList);
    delete m_pHomeItem;
    delete m_pDirectoryLogFont;
    delete m_pTextLogFont;
}

// The order matters: services, host cache and INI file name come before anything that reads
// settings, and the main window comes before the items that open windows in it. FALSE ends the
// program at start.
BOOL CDelvaneApp::InitInstance()
{
    CNetApp::InitInstance();
    SetGopherServices(this);
    SetGopherHostCache(&m_hostCache);
    // Viewer records read this file in their constructors, so the name is set before the first one
    // can be made.
    SetViewerProfileFile(m_pszProfileName);
    InstallDelvaneTestLog();
    LoadStdProfileSettings();

    // Dispatch later finds a template by its document name, not by its position here. The two list
    // templates are kept in members as well, because OpenListDocuments creates documents straight
    // from them.
    AddDocTemplate(new CMultiDocTemplate(IDR_DELVD, RUNTIME_CLASS(CDelvaneDoc), RUNTIME_CLASS(CDvMDIChildWnd),
                                         RUNTIME_CLASS(CDirView)));
    AddDocTemplate(new CMultiDocTemplate(IDR_WTEXTD, RUNTIME_CLASS(CDvTextDoc), RUNTIME_CLASS(CDvMDIChildWnd),
                                         RUNTIME_CLASS(CDvTextVw)));
    AddDocTemplate(new CMultiDocTemplate(IDR_WCSOD, RUNTIME_CLASS(CDvCSODoc), RUNTIME_CLASS(CDvMDIChildWnd),
                                         RUNTIME_CLASS(CDvCSOView)));
    AddDocTemplate(new CMultiDocTemplate(IDR_WDLOAD, RUNTIME_CLASS(CDvDloadDoc), RUNTIME_CLASS(CDvMDIChildWnd),
                                         RUNTIME_CLASS(CDvDload)));
    m_pBookmarkTemplate = new CMultiDocTemplate(IDR_WBOOKD, RUNTIME_CLASS(CDvBookmarkDoc),
                                                RUNTIME_CLASS(CDvMDIChildWnd), RUNTIME_CLASS(CBookView));
    AddDocTemplate(m_pBookmarkTemplate);
    m_pHistoryTemplate = new CMultiDocTemplate(IDR_WHISTD, RUNTIME_CLASS(CDvHistoryDoc),
                                               RUNTIME_CLASS(CDvMDIChildWnd), RUNTIME_CLASS(CHistoryView));
    AddDocTemplate(m_pHistoryTemplate);

    CMainFrame* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_DELVANE, WS_OVERLAPPEDWINDOW)) {
        delete frame;   // nothing of it was made
        return FALSE;
    }
    m_pMainWnd = frame;
    CreateFonts();
    frame->SetWindowText(CString("ORV") + GopherString(IDS_GOPHER_NAME));
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();

    // The list documents come before the start items, so that history entries and bookmarks read
    // next already have a document to refresh.
    if (!OpenListDocuments())
        return FALSE;
    OpenStartBookmarks();
    if (LoadHomeItem()) {
        // OpenItem deletes or hands on what it gets, so it receives a copy and m_pHomeItem stays
        // with the application.
        CGopherItem* copy = CopyHomeItem();
        if (copy && !copy->GetHost().IsEmpty()) {
            OpenItem(copy);
        } else {
            // A home item without a host cannot be opened; its Activate mark is cleared and the
            // copy is dropped here, as OpenItem never took it.
            if (m_pHomeItem)
                m_pHomeItem->SetActivate(0);
            delete copy;
        }
    }
    // Opening the start items can let messages through, and the user may have closed the main
    // window meanwhile; the start then counts as failed.
    return m_pMainWnd != nullptr;
}

int CDelvaneApp::ExitInstance()
{
    // Saving comes first, while the home item, the lists and their documents still exist.
    SaveSettings();
    DropHomeItem();
    // A list document whose window was opened outlives the close of all documents.
    delete m_pHistoryDoc;
    // ForgetDocument nulls these members for a document that has gone, and deleting null does
    // nothing.
    delete m_pBookmarkDoc;
    return CNetApp::ExitInstance();
}

// Makes both list documents without a frame, so they exist before their windows are asked for.
// FALSE at the first failure, and a document made before it stays in its member.
BOOL CDelvaneApp::OpenListDocuments()
{
    struct {
        CDocTemplate* tmpl;
        const char* title;
        CObList* list;
    } lists[] = {
        {m_pHistoryTemplate, "History Window", &m_historyList},
        {m_pBookmarkTemplate, "Bookmark Window", &m_bookmarkList},
    };
    for (auto& l : lists) {
        CDocument* doc = l.tmpl ? l.tmpl->CreateNewDocument() : nullptr;
        if (!doc || !doc->OnNewDocument()) {
            delete doc;
            AfxReportCannotCreateDocument();
            return FALSE;
        }
        doc->SetTitle(l.title);
        // The document gets a pointer to the application's own list, so the list has to outlive
        // it; ExitInstance deletes the documents before the destructor empties the lists.
        static_cast<CGopherListDoc*>(doc)->SetList(l.list);
        if (l.list == &m_historyList)
            m_pHistoryDoc = static_cast<CDvHistoryDoc*>(doc);
        else
            m_pBookmarkDoc = static_cast<CDvBookmarkDoc*>(doc);
    }
    return TRUE;
}

// Reads the bookmarks into m_bookmarkList and opens the ones collected in startList. The views are
// refreshed before the first request, which may take a while.
void CDelvaneApp::OpenStartBookmarks()
{
    CObList startList;
    ReadBookmarkChain(m_pszProfileName, m_bookmarkList, startList);
    if (m_pBookmarkDoc)
        m_pBookmarkDoc->UpdateAllViews(nullptr, 0);
    while (!startList.IsEmpty()) {
        CGopherItem* copy = static_cast<CGopherItem*>(startList.RemoveHead());
        // An earlier request may have let the main window close; the remaining copies are then
        // only deleted.
        if (m_pMainWnd)
            copy->PrepareRequest();
        delete copy;
    }
}

// Clears the pointer kept to a list document, so that later refreshes and ExitInstance do not
// touch it. The argument is only compared, never followed, so a document may pass itself while it
// is being destroyed.
void CDelvaneApp::ForgetDocument(CDocument* doc)
{
    if (doc == m_pHistoryDoc)
        m_pHistoryDoc = nullptr;
    if (doc == m_pBookmarkDoc)
        m_pBookmarkDoc = nullptr;
}

// Dispatch.

void CDelvaneApp::OpenItem(CGopherItem* item)
{
    if (!item)
        return;
    // A lookup lets messages through, so a second item can arrive while the first is still being
    // opened. It is turned away with a box and deleted here, because the caller has already given
    // it up.
    if (m_busy) {
        HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        Present_MessageBox(owner, GopherString(IDS_GOPHER_BUSY), GopherString(IDS_GOPHER_WARNING),
                           MB_TASKMODAL | MB_ICONSTOP);
        delete item;
        return;
    }
    m_busy = TRUE;
    Dispatch(item);
    m_busy = FALSE;
    // A lookup's message pump may have taken the quit that the main window's end posted.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
}

// Compares with the document name in each template's string; null when the name is null or no
// template carries it.
CDocTemplate* CDelvaneApp::FindTemplate(const char* docName) const
{
    if (!docName)
        return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString name;
        if (t->GetDocString(name, CDocTemplate::docName) && name == docName)
            return t;
    }
    return nullptr;
}

// Owns the item from here: each path either deletes it or passes it to one of the Open methods.
void CDelvaneApp::Dispatch(CGopherItem* item)
{
    if (!GetFirstDocTemplatePosition()) {
        AfxReportCannotCreateDocument();
        delete item;
        return;
    }
    char type = item->GetType();
    // There is no return after the telnet start: the template search still follows, and it frees
    // the item when it finds none.
    if (type == '8' || type == 'T')
        StartTelnet(*item);
    bool builtInText = false;
    if (type == '0') {
        // The record is read anew for each text item, so a changed setting counts from the next
        // item on. The same flag picks the template and, further down, the opening method, which
        // keeps the two in step.
        CGopherViewerItem record('0');
        builtInText = record.GetUseViewer() != 0;
    }
    CDocTemplate* tmpl = FindTemplate(GopherItemTypes::DocumentName(type, builtInText));
    // The type has no document of its own, or its template is not registered; nothing opens.
    if (!tmpl) {
        delete item;
        return;
    }
    switch (type) {
    case '1':
    case '7':
    case '+':
        OpenMenuDocument(item, tmpl);
        break;
    case '2':
        OpenCSODocument(item, tmpl);
        break;
    case '0':
        if (builtInText)
            OpenTextDocument(item, tmpl);
        else
            OpenDownloadDocument(item, tmpl);
        break;
    default:
        OpenDownloadDocument(item, tmpl);
        break;
    }
}

// Works on a reference and leaves the item to Dispatch. The history entry is made before the plan,
// so an item is recorded even when its host is refused or its record starts nothing.
void CDelvaneApp::StartTelnet(const CGopherItem& item)
{
    CGopherViewerItem record(item.GetType());
    AddToHistory(item);
    TelnetStartPlan plan =
        PlanTelnetStart(record.GetRunViewer(), record.GetProg(), record.GetPar(), item.GetHost(), item.GetPort());
    if (plan.action == TelnetStartAction::kRefuseHost) {
        HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        Present_MessageBox(owner, plan.refusal, GopherString(IDS_GOPHER_EXEC_ERROR), MB_TASKMODAL | MB_ICONSTOP);
    } else if (plan.action == TelnetStartAction::kStart) {
        UINT result = RunProgram(plan.commandLine);
        // WinExec returns a value above 31 on success; smaller ones are error codes.
        if (result < 32)
            ShowViewerExecError(result);
    }
}

UINT CDelvaneApp::RunProgram(const CString& commandLine) { return ::WinExec(commandLine, SW_SHOWNORMAL); }

// The four Open methods share one path, and the template alone decides which document, frame and
// view are made.
BOOL CDelvaneApp::OpenMenuDocument(CGopherItem* item, CDocTemplate* pTemplate) { return OpenDocument(item, pTemplate); }
BOOL CDelvaneApp::OpenCSODocument(CGopherItem* item, CDocTemplate* pTemplate) { return OpenDocument(item, pTemplate); }
BOOL CDelvaneApp::OpenTextDocument(CGopherItem* item, CDocTemplate* pTemplate) { return OpenDocument(item, pTemplate); }
BOOL CDelvaneApp::OpenDownloadDocument(CGopherItem* item, CDocTemplate* pTemplate)
{
    return OpenDocument(item, pTemplate);
}

// The item is this method's to delete until LoadItem returns TRUE; after that no path here deletes
// it. TRUE means that the connection was opened, FALSE that the window did not stay or never came
// up.
BOOL CDelvaneApp::OpenDocument(CGopherItem* item, CDocTemplate* pTemplate)
{
    CDocument* doc = pTemplate->CreateNewDocument();
    // The cast gives null for a null document and for one that is not a fetch document, so one
    // branch covers both; deleting a null document is harmless.
    GopherFetchDocument* fetch = dynamic_cast<GopherFetchDocument*>(doc);
    if (!doc || !fetch) {
        AfxReportCannotCreateDocument();
        delete doc;
        delete item;
        return FALSE;
    }
    BOOL autoDelete = doc->m_bAutoDelete;
    // While the frame is being made, a failure would close the view and let an auto-deleting
    // document delete itself; the delete below would then free it twice.
    doc->m_bAutoDelete = FALSE;
    if (!m_pMainWnd) {
        delete doc;
        delete item;
        return FALSE;
    }
    CFrameWnd* frame = pTemplate->CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxReportCannotCreateDocument();
        delete doc;
        delete item;
        return FALSE;
    }
    doc->SetTitle(item->GetDisplay());
    // The item is loaded before the first update of the views, so they start with a document that
    // knows its request.
    if (!fetch->LoadItem(item)) {
        delete item;
        frame->DestroyWindow();   // the document goes with its last view
        return FALSE;
    }
    // The window shows before the connection is opened, so the user sees it during the lookup.
    pTemplate->InitialUpdateFrame(frame, doc, TRUE);
    if (fetch->OpenConnection())
        return TRUE;
    // The lookup lets messages through: the frame (and the whole program) may be gone.
    if (AfxIsLiveFrame(frame)) {
        // The frame survived the lookup, so closing it also takes its view and document away.
        frame->DestroyWindow();
    } else if (doc->GetFirstViewPosition() == nullptr) {
        // OnCloseDocument deletes a document only with this flag on. Without a view left, no
        // window would bring about that close.
        doc->m_bAutoDelete = TRUE;
        doc->OnCloseDocument();   // its close waited for the lookup to end
    }
    return FALSE;
}

// Services.

void CDelvaneApp::AddToHistory(const CGopherItem& item)
{
    // The list gets its own copy, so the caller's item can be deleted or changed freely.
    m_historyList.AddTail(new CGopherItem(item));
    // The newest entry is at the tail and the oldest at the head: with 51 entries the head goes
    // and 50 remain. The views are refreshed after the cut, so they read the final list.
    if (static_cast<unsigned>(m_historyList.GetCount()) > kHistoryKept)
        delete static_cast<CGopherItem*>(m_historyList.RemoveHead());
    if (m_pHistoryDoc)
        m_pHistoryDoc->UpdateAllViews(nullptr, 0);
}

void CDelvaneApp::AddBookmark(const CGopherItem& item)
{
    // The home item and start bookmarks carry Activate 1: their copies would open twice at
    // every start. A new bookmark opens at start only once the user marks it so.
    CGopherItem* copy = new CGopherItem(item);
    copy->SetActivate(0);
    m_bookmarkList.AddTail(copy);
    if (m_pBookmarkDoc)
        m_pBookmarkDoc->UpdateAllViews(nullptr, 0);
}

void CDelvaneApp::DeleteBookmark(CGopherItem* item)
{
    // The search compares pointers, so the item must be the listed object itself; a copy or null
    // is ignored and not deleted.
    POSITION pos = item ? m_bookmarkList.Find(item) : nullptr;
    if (!pos)
        return;
    // The item leaves the list before it is deleted, and the views are told last, so they do not
    // find a freed item in the list.
    m_bookmarkList.RemoveAt(pos);
    delete item;
    if (m_pBookmarkDoc)
        m_pBookmarkDoc->UpdateAllViews(nullptr, 0);
}

BOOL CDelvaneApp::IsDownloadFileInUse(const CString& path)
{
    CDocTemplate* tmpl = FindTemplate("Wdload");
    // Looks through the open download documents; without the template there are none, and the
    // answer is FALSE.
    for (POSITION pos = tmpl ? tmpl->GetFirstDocPosition() : nullptr; pos;) {
        GopherFetchDocument* fetch = dynamic_cast<GopherFetchDocument*>(tmpl->GetNextDoc(pos));
        CGopherItem* item = fetch ? fetch->GetRequestedItem() : nullptr;
        // Windows file names ignore case, so C:\T\A.GIF and c:\t\a.gif are the same file. A
        // download that has no file name yet is skipped.
        if (item && !item->GetFileName().IsEmpty() && item->GetFileName().CompareNoCase(path) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CDelvaneApp::GetViewerRecord(char type, GopherViewerRecord& record)
{
    // Reads the settings from the INI file at each call, so the core gets what was last saved, not
    // what an open dialog is still editing.
    CGopherViewerItem viewer(type);
    record.dir = viewer.GetDir();
    record.ext = viewer.GetExt();
    record.prompt = viewer.GetPrompt() != 0;
    record.useViewer = viewer.GetUseViewer() != 0;
    return TRUE;
}

BOOL CDelvaneApp::DirectoryExists(const CString& path) { return CGopherViewerItem::DirectoryExists(path); }

BOOL CDelvaneApp::FileExists(const CString& path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    // A directory of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CDelvaneApp::CanOpenExclusive(const CString& path)
{
    // Share mode 0 makes the open fail while another handle to the file is open, and OPEN_EXISTING
    // makes it fail for a missing file instead of creating one. The handle is closed at once, so
    // the answer holds only for that moment.
    HANDLE h = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(h);
    return TRUE;
}

BOOL CDelvaneApp::ChooseFile(const CString& title, const CString& startDir, const CString& proposedName,
                             const CString& filter, CString& path, CString& fileTitle)
{
    CFileDialog dlg(TRUE, nullptr, proposedName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, m_pMainWnd);
    // The dialog structure keeps only the pointers; title and startDir belong to the caller and
    // last until DoModal returns. Empty texts leave the dialog's own title and directory.
    if (!title.IsEmpty())
        dlg.m_ofn.lpstrTitle = title;
    if (!startDir.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = startDir;
    // On Cancel path and fileTitle stay as the caller passed them.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    fileTitle = dlg.GetFileTitle();
    return TRUE;
}

BOOL CDelvaneApp::PromptCsoQuery(GopherCsoFields& fields)
{
    CCSOQueryDlg dlg(m_pMainWnd);
    // On Cancel the caller's fields stay unchanged.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fields.name = dlg.m_name;
    fields.email = dlg.m_email;
    fields.address = dlg.m_address;
    fields.phone = dlg.m_phone;
    return TRUE;
}

BOOL CDelvaneApp::PromptSearchWords(CString& words)
{
    CGopherSearchDlg dlg(m_pMainWnd);
    // The words of the last confirmed search are proposed again; Cancel changes neither them nor
    // the caller's words.
    dlg.m_words = m_lastSearchWords;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    m_lastSearchWords = dlg.m_words;
    words = dlg.m_words;
    return TRUE;
}

int CDelvaneApp::MessageBox(const CString& text, const CString& caption, unsigned type)
{
    // Without a main window, as early at start or late at exit, the box has no owner.
    return Present_MessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, text, caption, type);
}
