// Downloading groups for reading off line.
#include "NntpDownloadSession.h"

#include <cstdio>

#include "Blocking.h"
#include "DownloadRules.h"
#include "NewsApp.h"
#include "NewsFiles.h"
#include "NewsProfile.h"
#include "SessionReports.h"
#include "XhdrKinds.h"

// Downloads the articles of the groups marked for it into files, one group and one article at a
// time. For each group the subjects and then the authors are fetched, so that blocked articles can
// be left out; then each ARTICLE reply leads to the next request, and an exhausted group to the
// next group. m_groupPos, m_articlePos and m_markPos hold the place between replies, and
// m_bRunning makes replies after the end harmless to that state. The owner gets WM_NEWS_GROUPS
// with the group after each article and with null at the end.
IMPLEMENT_DYNAMIC(CNntpDownloadSession, CNntpHeaderSession)

namespace {
const char kDownloaded[] = "Downloaded Groups";
}

CNntpDownloadSession::CNntpDownloadSession()
    : m_groupPos(nullptr), m_articlePos(nullptr), m_pCurrent(nullptr), m_pGroups(nullptr), m_pProgress(nullptr),
      m_pSettings(nullptr), m_markPos(nullptr), m_bFileRefused(FALSE), m_bRunning(FALSE)
{
}

CNntpDownloadSession::~CNntpDownloadSession() { EndProgress(m_pProgress); }

// The groups, owner and settings are kept as pointers and used by later replies, so they must
// outlive the download. Null settings block nothing and give an empty directory; null or empty
// groups finish at once.
BOOL CNntpDownloadSession::Download(CNewsgroupList* groups, CWnd* owner, const NewsSettings* settings)
{
    m_pGroups = groups;
    m_pOwner = owner;
    m_pSettings = settings;
    m_groupPos = m_articlePos = m_markPos = nullptr;
    m_pCurrent = nullptr;
    m_pGroup = nullptr;
    m_bBusy = TRUE;
    m_bRunning = TRUE;
    EndProgress(m_pProgress);
    m_pProgress = CNewsApp::CreateProgress(this, owner);
    m_pProgress->SetCaption("Downloading groups");
    if (!groups || groups->GetCount() == 0) {
        Finish(FALSE);
        return TRUE;
    }
    m_groupPos = groups->m_groups.GetHeadPosition();
    NextGroup();
    return TRUE;
}

void CNntpDownloadSession::NextGroup()
{
    m_pCurrent = nullptr;
    while (m_groupPos) {
        // GetNext moves m_groupPos on first, so a skipped or failed group is not tried again in
        // this run.
        CNewsgroup* group = static_cast<CNewsgroup*>(m_pGroups->m_groups.GetNext(m_groupPos));
        // A name that would change the INI file's sections (an old file's) is left alone.
        if (!group->m_bDownload || !IsStorableGroupName(group->m_strName))
            continue;
        // Article numbers are counted per group, so numbers skipped in the last group must not
        // carry over.
        m_skipped.clear();
        if (m_pProgress)
            m_pProgress->SetText("Initializing " + group->m_strName);
        m_bBusy = TRUE;   // again, after a lost connection
        Start(group, m_pOwner, kXhdrSubject);
        return;
    }
    Finish(FALSE);
}

void CNntpDownloadSession::OnEmptyGroup() { NextGroup(); }

BOOL CNntpDownloadSession::OnXhdrEnd(int code, const CString& line)
{
    // A reply that comes after Finish or Cancel must not start another request.
    if (!m_bRunning)
        return FALSE;
    if (code != 0) {
        // A server without XHDR would fail for every group, so the whole download ends; another
        // error costs only this group.
        if (code == 501) {
            ServerErrorBox(m_pOwner, "Remote server does not support XHDR");
            Finish(FALSE);
        } else {
            ServerErrorBox(m_pOwner, line);
            NextGroup();
        }
        return FALSE;
    }
    // The first pass brought the subjects. IsBlocked needs the authors as well, so no article is
    // requested until the second pass is done.
    if (m_nHeaderKind == kXhdrSubject) {
        Start(m_pGroup, m_pOwner, kXhdrFrom);
        return TRUE;
    }
    // This uses the m_nLast of the previous download, so it has to come before MoveHighWater,
    // which may change that value.
    MarkDownloadedUpTo(*m_pGroup, m_pGroup->m_nLast);
    m_markPos = m_pGroup->m_articles.GetHeadPosition();
    MoveHighWater();
    m_articlePos = m_pGroup->m_articles.GetHeadPosition();
    NextArticle();
    return TRUE;
}

bool CNntpDownloadSession::IsBlocked(const CArticleInfo& article) const
{
    return m_pSettings && (IsBlockedSubject(article.m_strSubject, m_pSettings->m_blockedSubjects) ||
                           IsBlockedAuthor(article.m_strFrom, m_pSettings->m_blockedAuthors));
}

// Downloaded, read, blocked and skipped articles count as dealt with. One that failed for another
// reason is none of these through its failure. m_markPos is kept between calls for the group.
void CNntpDownloadSession::MoveHighWater()
{
    long mark = AdvanceHighWater(m_pGroup->m_nLast, *m_pGroup, m_markPos, [this](const CArticleInfo& a) {
        return a.m_bDownloaded || a.m_bRead || IsBlocked(a) || m_skipped.count(a.m_nNumber) > 0;
    });
    // An unchanged mark needs no write to the profile.
    if (mark == m_pGroup->m_nLast)
        return;
    m_pGroup->m_nLast = mark;
    // Kept at once, so that a program that ends now fetches the rest next time.
    WriteProfileLong(kDownloaded, m_pGroup->m_strName, mark);
}

void CNntpDownloadSession::NextArticle()
{
    m_pCurrent = NextDownloadRecord(*m_pGroup, m_articlePos, [this](const CArticleInfo& a) { return IsBlocked(a); });
    if (!m_pCurrent) {
        NextGroup();
        return;
    }
    CString directory = m_pSettings ? m_pSettings->m_strDownloadPath : CString();
    m_strArticleFile = MakeTickFileName(directory, "ART");
    // The record gets the name before the article arrives, so that DropArticleFile can delete the
    // file and clear the name after a failure or a cancel.
    m_pCurrent->m_strFileName = m_strArticleFile;
    char text[64];
    std::snprintf(text, sizeof text, "Retrieving article %ld", m_pCurrent->m_nNumber);
    if (m_pProgress)
        m_pProgress->SetText(text);
    m_bBusy = TRUE;
    std::snprintf(text, sizeof text, "ARTICLE %ld\r\n", m_pCurrent->m_nNumber);
    Send(text);
}

BOOL CNntpDownloadSession::OnArticleStatus(int code, const CString& line)
{
    m_bFileRefused = FALSE;
    if (CNntpSession::OnArticleStatus(code, line))
        return TRUE;
    // 220 means that the server is sending the article, so the fault lies with the local file. The
    // flag keeps OnArticleEnd from showing a second box.
    if (code == 220 && m_nArticleOpenCause != CFileException::none) {
        m_bFileRefused = TRUE;
        NewsBox_Show(OwnerHandle(m_pOwner), "An error occurred while trying to open the download file",
                     "Error opening file", kBoxOk | kBoxIconError);
    }
    return FALSE;
}

const CString* CNntpDownloadSession::OnArticleEnd(int code, const CString& line)
{
    // Read before the base class's handler runs, so that nothing it does to the flag can affect
    // the test below.
    const BOOL writeFailed = m_bArticleWriteFailed;
    const CString* name = CNntpSession::OnArticleEnd(code, line);
    if (!m_bRunning || !m_pCurrent)
        return name;
    CArticleInfo* article = m_pCurrent;
    if (name) {
        // The file name becomes a key in the group's profile section, with the article number as
        // its value, so it must be fit for an INI file.
        if (IsStorableGroupName(*name))
            WriteProfileLong(m_pGroup->m_strName, *name, article->m_nNumber);
        article->m_bDownloaded = TRUE;
        // A negative count is taken as 0: -1 becomes 1, and 4 becomes 5.
        m_pGroup->m_nUnread = (m_pGroup->m_nUnread < 0 ? 0 : m_pGroup->m_nUnread) + 1;
        MoveHighWater();
        PostToOwner(m_pOwner, WM_NEWS_GROUPS, 0, reinterpret_cast<LPARAM>(m_pGroup));
        NextArticle();
        return name;
    }
    // This clears m_pCurrent, which is why the record is held in a local variable for the lines
    // below.
    DropArticleFile();
    // The server no longer has the article, so it is noted as skipped and need not hold back the
    // high-water mark.
    if (code == 423 || code == 430) {
        m_skipped.insert(article->m_nNumber);
        MoveHighWater();
    }
    // A file that would not open or be written has had its box.
    if (!m_bFileRefused && !writeFailed)
        ServerErrorBox(m_pOwner, line);
    m_bFileRefused = FALSE;
    // After a failure the rest of this group is left and the next group begins.
    NextGroup();
    return nullptr;
}

void CNntpDownloadSession::DropArticleFile()
{
    if (!m_pCurrent)
        return;
    if (!m_pCurrent->m_strFileName.IsEmpty())
        ::DeleteFileA(m_pCurrent->m_strFileName);
    m_pCurrent->m_strFileName.Empty();
    // Cleared so that a second call finds nothing to delete.
    m_pCurrent = nullptr;
}

void CNntpDownloadSession::Finish(BOOL failed)
{
    EndProgress(m_pProgress);
    m_bBusy = FALSE;
    m_bRunning = FALSE;
    m_pCurrent = nullptr;
    // The null lParam marks the end of the download; reports on single articles carry their group
    // there.
    PostToOwner(m_pOwner, WM_NEWS_GROUPS, failed ? 1 : 0, 0);
}

BOOL CNntpDownloadSession::Cancel()
{
    // The record is saved and put back around Disconnect, so its partial file is deleted even if
    // m_pCurrent changes meanwhile. m_bRunning goes first, so that a reply handler called during
    // Disconnect does not go on to another article.
    CArticleInfo* fetching = m_pCurrent;
    m_bRunning = FALSE;
    Disconnect();
    m_pCurrent = fetching;
    DropArticleFile();
    PostToOwner(m_pOwner, WM_NEWS_GROUPS, 1, 0);
    return TRUE;
}
