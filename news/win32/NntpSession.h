// CNntpSession: the news reader's conversation with one NNTP server over the framework's
// line client. It resolves and connects on the first command, waits for the greeting,
// sends one command at a time and hands every reply to a handler of that command's kind;
// the concrete sessions override the handlers they need.
#pragma once
#include "Newsgroup.h"
#include "NntpFraming.h"
#include "platform/classlib/core/CFile.h"
#include "PostingSource.h"
#include "suite/framework/win32/WinClient.h"

// The main frame's close-pending flag, as the session sees it: set when the user closed
// the window while a host lookup blocked; the session carries the close out afterwards.
class CClosePending {
public:
    virtual BOOL IsClosePending() const = 0;
    virtual void ClearClosePending() = 0;
    virtual void PostClose() = 0;   // WM_CLOSE to the main window
    virtual ~CClosePending() = default;
};
// The frame registers itself (null: none).
void NntpSession_SetClosePending(CClosePending* flag);

// Texts of the base's own failures, given with code 400.
extern const char kNntpUnresolved[];       // "Unable to resolve host name %s"
extern const char kNntpConnectFailed[];    // "Connection attempt to news server failed."
extern const char kNntpConnectionLost[];   // "Remote host closed the connection"
extern const char kNntpUnsafeCommand[];    // "Command not sent: invalid characters"
extern const char kNntpLineTooLong[];      // "Reply line too long"
extern const char kNntpPostUnreadable[];   // "The posting file could not be read."

class CNntpSession : public CWinClient {
    DECLARE_DYNAMIC(CNntpSession)
public:
    CNntpSession();
    ~CNntpSession() override;

    BOOL SendCommand(const CString& line);
    BOOL Open() override;
    BOOL Abort() override;
    void OnOpen(BOOL ok) override;
    void OnLine(CString& line) override;
    void OnLineOverflow(CString& text) override { (void)text; }
    void OnData(CString& chunk) override;
    void OnDataSent(CString& output) override;
    void OnLineSent() override;

    virtual NntpGroupReply* OnGroupReply(int code, const CString& line);
    virtual long OnNextReply(int code, const CString& line);
    virtual BOOL OnHeadStatus(int code, const CString& line);
    virtual BOOL OnListStatus(int code, const CString& line) { (void)line; return code == 215; }
    virtual BOOL OnBodyStatus(int code, const CString& line) { (void)code; (void)line; return FALSE; }
    virtual BOOL OnXhdrStatus(int code, const CString& line) { (void)line; return code == 221; }
    virtual BOOL OnArticleStatus(int code, const CString& line);
    virtual void OnHeadLine(const CString& line) { ApplyHeadLine(line); }
    virtual NntpGroupReply* OnListLine(const CString& line);
    virtual void OnBodyLine(const CString& line) { (void)line; }
    virtual long OnXhdrLine(const CString& line);
    virtual void OnArticleLine(const CString& line);
    virtual CArticleInfo* OnHeadEnd(int code, const CString& line) { (void)line; return code == 0 ? &m_article : nullptr; }
    virtual BOOL OnListEnd(int code, const CString& line) { (void)line; return code == 0; }
    virtual void OnBodyEnd(int code, const CString& line) { (void)code; (void)line; }
    virtual int OnPostReply(int code, const CString& line);
    virtual BOOL OnXhdrEnd(int code, const CString& line) { (void)line; return code == 0; }
    virtual const CString* OnArticleEnd(int code, const CString& line);
    virtual BOOL Cancel() { return TRUE; }
    virtual void SetServer(const char* name);
    // Sends the posting file as the article (CPostingFileSource). A file that cannot be
    // read closes the connection before the end line, so the server drops what it got,
    // and fails the POST with 400.
    virtual void PostFile(const char* fileName);
    virtual void OnDataLine(CString& line);
    virtual void OnDataEnd();

    // Starts data mode with an empty output, so the first piece is read when the socket
    // can take it. The session owns the source.
    void PostSource(CPostingSource* source);
    BOOL HasServer() const { return !m_strServer.IsEmpty(); }
    void Disconnect();
    void Reset();
    void ReportError(int kind, int code, const CString& text);
    // The whole live state of the two sessions, the connection's included, exchanged
    // member by member: each socket, posting source and article file keeps one owner.
    void SwapState(CNntpSession& other);

    int PendingKind() const { return NntpClassify(m_strCommand); }
    BOOL IsBusy() const { return m_bBusy; }
    BOOL IsGreeted() const { return m_bGreeted; }
    BOOL IsArticleFileOpen() const { return m_pArticleFile != nullptr; }
    const CString& GetServer() const { return m_strServer; }

    BOOL m_bBusy;
    BOOL m_bGreeted;
    CString m_strArticleFile;   // empty: a temporary file is made
    CString m_strServer;
    u_long m_nServerAddress;
    BOOL m_bStatusSeen;
    NntpGroupReply m_group;
    CArticleInfo m_article;
    NntpDataLines m_dataLines;
    CString m_strCommand;
    CPostingSource* m_pPostingSource;
    CFile* m_pArticleFile;      // open while an ARTICLE reply is written; owned
    // Why the last ARTICLE status was refused although the server sent 220: the cause of
    // the article file's failed open (none when it opened or was not tried).
    int m_nArticleOpenCause;
    BOOL m_bArticleWriteFailed;   // a write failed; the reply's rest was dropped

protected:
    void ApplyHeadLine(const CString& line);
    // The text the end handler gets when a status handler refused a multi-line status: the
    // refused reply's lines are dropped up to its end line, then the end handler is called
    // with 400 and this text (the status line when empty).
    CString m_strRefusal;

private:
    BOOL m_bAwaitingReply;   // a command was given and its reply has not been handed on
    BOOL m_bCommandSent;
    BOOL m_bDraining;        // dropping the lines of a refused 2xx reply
    CString m_strDrainText;
    CString m_strWaiting;    // a command given while draining, sent once the reply is over

    void AttachDataLines();
    void SendPending();
    void CloseArticleFile();
    // The reply or end handler of that kind, as ReportError chooses it.
    void Deliver(int kind, int code, const CString& line);
    void LoseConnection(const char* text);
    void SendWaiting(const CString& waiting);
};
