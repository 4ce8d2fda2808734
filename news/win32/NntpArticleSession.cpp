// One article into a file.
#include "NntpArticleSession.h"

#include <cstdio>

#include "NewsApp.h"
#include "NewsFiles.h"
#include "SessionReports.h"

IMPLEMENT_DYNAMIC(CNntpArticleSession, CNntpSession)

CNntpArticleSession::CNntpArticleSession()
    : m_pOwner(nullptr), m_nBytes(0), m_pProgress(nullptr), m_bFileRefused(FALSE), m_bLoading(FALSE)
{
}

CNntpArticleSession::~CNntpArticleSession() { EndProgress(m_pProgress); }

BOOL CNntpArticleSession::LoadArticle(const char* spec, const char* fileName, CWnd* owner)
{
    m_pOwner = owner;
    m_strSpec = spec ? spec : "";
    m_nBytes = 0;
    m_strArticleFile = fileName ? fileName : "";
    if (!m_strArticleFile.IsEmpty())
        ::DeleteFileA(m_strArticleFile);
    EndProgress(m_pProgress);
    m_pProgress = CNewsApp::CreateProgress(this, owner);
    if (m_pProgress) {
        m_pProgress->SetCaption("Retrieving article");
        m_pProgress->SetText("...Loading article...");
    }
    // Busy while it loads: a second request is refused rather than cutting into this reply.
    m_bLoading = TRUE;
    m_bBusy = TRUE;
    if (SendCommand("ARTICLE " + m_strSpec + "\r\n"))
        return TRUE;
    // Not even started (no server, and no report from the base): the pane still hears of it.
    if (m_bLoading)
        Finish(TRUE);
    return FALSE;
}

BOOL CNntpArticleSession::OnArticleStatus(int code, const CString& line)
{
    m_bFileRefused = FALSE;
    if (CNntpSession::OnArticleStatus(code, line))
        return TRUE;
    Finish(TRUE);
    if (code == 220 && m_nArticleOpenCause != CFileException::none) {
        // The server is not to blame: one box names the file.
        m_bFileRefused = TRUE;
        ShowFileError(CFileException(m_nArticleOpenCause), m_strArticleFile, nullptr);
    } else {
        ServerErrorBox(nullptr, "The server cannot find the article requested.", kBoxIconError);
    }
    return FALSE;
}

void CNntpArticleSession::OnArticleLine(const CString& line)
{
    m_nBytes += line.GetLength();
    if (m_pProgress) {
        char text[48];
        std::snprintf(text, sizeof text, "%ld bytes transferred", m_nBytes);
        m_pProgress->SetText(text);
    }
    CNntpSession::OnArticleLine(line);
}

const CString* CNntpArticleSession::OnArticleEnd(int code, const CString& line)
{
    const CString* name = CNntpSession::OnArticleEnd(code, line);
    if (name) {
        Finish(FALSE);
        return name;
    }
    Finish(TRUE);
    // A file that would not open or be written has had its box.
    if (code != 0 && !m_bFileRefused)
        ServerErrorBox(nullptr, line);
    m_bFileRefused = FALSE;
    return nullptr;
}

void CNntpArticleSession::Finish(BOOL failed)
{
    m_bLoading = FALSE;
    m_bBusy = FALSE;
    EndProgress(m_pProgress);
    PostToOwner(m_pOwner, WM_NEWS_LOADED, failed ? 1 : 0, reinterpret_cast<LPARAM>(&m_strArticleFile));
}

BOOL CNntpArticleSession::Cancel()
{
    Disconnect();
    m_bBusy = FALSE;
    PostToOwner(m_pOwner, WM_NEWS_LOADED, 1, reinterpret_cast<LPARAM>(&m_strArticleFile));
    return TRUE;
}
