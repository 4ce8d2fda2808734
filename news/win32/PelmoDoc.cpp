// The news document: settings, subscriptions, the shared connection and the sessions of
// the windows.
#include "PelmoDoc.h"

#include <vector>

#include "ArticleView.h"
#include "ArtTextView.h"
#include "Blocking.h"
#include "ConnectionState.h"
#include "GroupView.h"
#include "NewsBox.h"
#include "NewsProfile.h"
#include "NntpSession.h"
#include "platform/profile/PrivateProfile.h"
#include "SessionOwner.h"
#include "SharedConnection.h"
#include "Subscriptions.h"
#include "suite/framework/WordString.h"
#include "NewsFiles.h"
#include "suite/framework/win32/HostEntry.h"

// Keeps what the reader's windows share and moves it between the profile files and the panes.
// Construction reads the settings and points the application's profile at the same INI file;
// DeleteContents writes subscriptions and options back, and destruction writes the posting
// identity. Sessions live in the windows and are only borrowed here: m_sessions holds pointers,
// and OnNewDocument asks the windows for their sessions to disconnect them. Deferred posts are not
// cached; each call goes to the INI section again.
IMPLEMENT_DYNCREATE(CPelmoDoc, CDocument)

namespace {

// The section's keys are the deferred files' names and their values stay empty, so the key list
// alone is the list of posts.
const char kDeferred[] = "Deferred Posts";

CString SystemHostName()
{
    // A failed lookup gives an empty string. The function itself is handed to Read, which can call
    // it when it needs a host name.
    CHostEntry entry;
    return entry.GetHostName() ? entry.m_strName : CString();
}

void CopyList(CStringArray& to, const CStringArray& from)
{
    // Without this test, copying a list onto itself would empty it at RemoveAll before anything
    // was read.
    if (&to == &from)
        return;
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); i++)
        to.Add(from[i]);
}

void AddOwner(std::vector<const CSessionOwner*>& owners, CWnd* wnd)
{
    // The cast gives null both for a null window and for one that owns no sessions, so callers
    // need not test first.
    const CSessionOwner* owner = dynamic_cast<const CSessionOwner*>(wnd);
    if (!owner)
        return;
    // Panes can share a parent frame, and that frame can be the main window too. One entry per
    // owner keeps its sessions from being listed twice.
    for (const CSessionOwner* known : owners)
        if (known == owner)
            return;
    owners.push_back(owner);
}

}  // namespace

CPelmoDoc::CPelmoDoc() : m_pActivePane(nullptr), m_bSubscriptionsLoaded(FALSE)
{
    // Read may switch the INI file, so the name is taken before it and compared afterwards; the
    // application's profile is changed only if the two differ.
    CString before = GetNewsIniFile();
    Read(SystemHostName);
    // Window places and fonts go to the connection's file too.
    CWinApp* app = AfxGetApp();
    if (app && GetNewsIniFile() != before)
        app->SetProfileName(GetNewsIniFile());
}

CPelmoDoc::~CPelmoDoc()
{
    // The posting keys are written only here, not in DeleteContents, so they reach the file when
    // the document goes, not at each new connection.
    WritePosting();
    m_subscriptions.RemoveAll();
}

void CPelmoDoc::DeleteContents()
{
    // Only what was read is written back: a close before the load keeps the files.
    if (m_bSubscriptionsLoaded)
        SaveSubscriptions(m_strSubscriptionFile, m_subscriptions);
    // Cleared together with the list: a second call before the next load must not write the
    // emptied list over the saved one.
    m_bSubscriptionsLoaded = FALSE;
    m_subscriptions.RemoveAll();
    WriteOptions();
    // Drops the pointers only; the sessions belong to the windows and live on.
    m_sessions.RemoveAll();
}

BOOL CPelmoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // The sessions are asked of their owners and not taken from m_sessions, because DeleteContents
    // empties that list.
    std::vector<const CSessionOwner*> owners;
    AddOwner(owners, AfxGetMainWnd());
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        AddOwner(owners, view);
        AddOwner(owners, view->GetParentFrame());
    }
    CObList sessions;
    for (const CSessionOwner* owner : owners)
        owner->GetSessions(sessions);
    for (POSITION pos = sessions.GetHeadPosition(); pos;) {
        // The cast is unchecked, so every GetSessions may add nothing but CNntpSession objects.
        CNntpSession* session = static_cast<CNntpSession*>(sessions.GetNext(pos));
        if (session->IsStarted())
            session->Disconnect();
    }
    return TRUE;
}

BOOL CPelmoDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    CArtTextView* text = FindTextView();
    CString loaded;
    // The save is a plain copy of the loaded article's file; the base class's own saving is not
    // called.
    if (text && text->GetArticleFileName(loaded)) {
        m_strSavePath = lpszPathName;
        if (FileCopy(loaded, lpszPathName, TRUE))
            return TRUE;
        NewsBox_Show(text->m_hWnd, "An error occurred while copying this article", "Copy Error", kBoxOk);
        return FALSE;
    }
    NewsBox_Show(text ? text->m_hWnd : nullptr, "An article must be currently loaded in order to be saved.",
                 "Article cannot be saved", kBoxOk);
    return FALSE;
}

void CPelmoDoc::LoadSubscriptions(const char* path, CNewsgroupList& list)
{
    ::LoadSubscriptions(path, list);
    m_bSubscriptionsLoaded = TRUE;
}

void CPelmoDoc::SaveSubscriptions(const char* path, const CNewsgroupList& list) { ::SaveSubscriptions(path, list); }

BOOL CPelmoDoc::AcquireConnection(CNntpSession* session)
{
    return AcquireSharedConnection(m_sessions, session, m_strServer);
}

int CPelmoDoc::GetConnectionState() const
{
    std::vector<SessionFlags> flags;
    for (POSITION pos = m_sessions.GetHeadPosition(); pos;) {
        const CNntpSession* s = static_cast<const CNntpSession*>(m_sessions.GetNext(pos));
        // The comparisons turn each BOOL into a bool, since a braced list does not accept a
        // narrowing from int.
        flags.push_back({s->IsGreeted() != FALSE, s->IsBusy() != FALSE});
    }
    return ConnectionState(flags);
}

CString CPelmoDoc::GetAttribution(const CArticleInfo& article) const { return article.m_strFrom + " writes:"; }

BOOL CPelmoDoc::IsBlocked(const CArticleInfo& article) const
{
    return IsBlockedSubject(article) || IsBlockedAuthor(article);
}

BOOL CPelmoDoc::IsBlockedSubject(const CArticleInfo& article) const
{
    // The leading colons reach the free function; without them the name would find this member,
    // whose parameters differ.
    return ::IsBlockedSubject(article.m_strSubject, m_blockedSubjects);
}

BOOL CPelmoDoc::IsBlockedAuthor(const CArticleInfo& article) const
{
    return ::IsBlockedAuthor(article.m_strFrom, m_blockedAuthors);
}

void CPelmoDoc::GetBlockedSubjects(CStringArray& list) const { CopyList(list, m_blockedSubjects); }
void CPelmoDoc::SetBlockedSubjects(const CStringArray& list) { CopyList(m_blockedSubjects, list); }
void CPelmoDoc::GetBlockedAuthors(CStringArray& list) const { CopyList(list, m_blockedAuthors); }
void CPelmoDoc::SetBlockedAuthors(const CStringArray& list) { CopyList(m_blockedAuthors, list); }

int CPelmoDoc::ReadDeferredPosts(CStringList& list) const
{
    // The list may already hold entries, so only the growth is returned: with 2 entries before and
    // 3 keys in the section, the list ends with 5 and the result is 3.
    int before = static_cast<int>(list.GetCount());
    ReadSectionKeys(kDeferred, list);
    return static_cast<int>(list.GetCount()) - before;
}

void CPelmoDoc::WriteDeferredPosts(const CStringList& list) { WriteSectionKeys(kDeferred, list); }

void CPelmoDoc::AddDeferredPost(const char* fileName)
{
    Profile_WriteString(kDeferred, fileName, "", GetNewsIniFile());
}

void CPelmoDoc::RemoveDeferredPost(const char* fileName)
{
    CStringList entries, kept;
    ReadDeferredPosts(entries);
    bool found = false;
    for (POSITION pos = entries.GetHeadPosition(); pos;) {
        const CString& entry = entries.GetNext(pos);
        // The case is ignored, as Windows does for file names.
        if (entry.CompareNoCase(fileName) == 0)
            found = true;
        else
            kept.AddTail(entry);
    }
    // The section is rewritten only when the name was in it, so the call does nothing for a post
    // that was never deferred.
    if (found)
        WriteDeferredPosts(kept);
}

void CPelmoDoc::SetServerName(const char* name)
{
    // Null counts as an empty name. AcquireConnection passes this string on as it stands, so the
    // stripping has to happen here.
    m_strServer = CWordString(name ? name : "").Strip('B', " \t\r\n");
}

CGroupView* CPelmoDoc::FindGroupView() const
{
    // Returns the first view of the type in the document's view order; the two finders below work
    // the same way.
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CGroupView* view = dynamic_cast<CGroupView*>(GetNextView(pos)))
            return view;
    return nullptr;
}

CArticleView* CPelmoDoc::FindArticleView() const
{
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CArticleView* view = dynamic_cast<CArticleView*>(GetNextView(pos)))
            return view;
    return nullptr;
}

CArtTextView* CPelmoDoc::FindTextView() const
{
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CArtTextView* view = dynamic_cast<CArtTextView*>(GetNextView(pos)))
            return view;
    return nullptr;
}
