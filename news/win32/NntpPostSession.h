// CNntpPostSession: sends posting files with POST, one after the other, and reports each
// result to its owner window (and in a box), then the end of the batch.
#pragma once
#include "NntpSession.h"
#include "platform/classlib/core/CArray.h"

class CNntpPostSession : public CNntpSession {
    DECLARE_DYNAMIC(CNntpPostSession)
public:
    CNntpPostSession();

    // Copies the names, starts with the first ("POST \r\n").
    BOOL PostFiles(const CStringArray& fileNames, CWnd* owner);
    BOOL PostOne(const char* fileName, CWnd* owner);

    // 340 sends the file; any other code (400 for a lost connection) ends that file: the
    // file is closed, the reply shown, WM_NEWS_POSTED (240 ? 1 : 0, a new CString of the
    // path) posted, and the next file follows on this or a new connection.
    int OnPostReply(int code, const CString& line) override;
    // Clears busy and posts WM_NEWS_POSTED (0, 0).
    void Finish();

    CStringArray m_fileNames;
    int m_nIndex;   // the file being posted
    CWnd* m_pOwner;
    // From the start of a batch to its end; a lost connection clears busy, not this.
    BOOL m_bRunning;

private:
    void SendPost(const char* command);
};
