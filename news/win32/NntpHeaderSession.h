// CNntpHeaderSession: selects a group and lists one header field over a range of article
// numbers with XHDR, storing the values in the group's records. The base of the article
// list and of the download.
#pragma once
#include "NntpSession.h"

class CNntpHeaderSession : public CNntpSession {
    DECLARE_DYNAMIC(CNntpHeaderSession)
public:
    CNntpHeaderSession();

    // Stores the three and selects the group (GROUP).
    BOOL Start(CNewsgroup* group, CWnd* owner, int kind);
    // 211 with articles lists the kind over the reply's range; no articles goes to
    // OnEmptyGroup; a refusal finishes as failed and shows the server's line.
    NntpGroupReply* OnGroupReply(int code, const CString& line) override;
    // A group without articles: finishes.
    virtual void OnEmptyGroup() { Finish(FALSE); }
    // Stores the line in the group's records (XhdrKinds.h); the number, or -1 when the line
    // was left out.
    long OnXhdrLine(const CString& line) override;
    // Ends an operation: the derived sessions close their display, clear busy and report.
    virtual void Finish(BOOL failed) { (void)failed; }

    CNewsgroup* m_pGroup;   // not owned
    CWnd* m_pOwner;         // receives the reports and owns the boxes
    int m_nHeaderKind;

protected:
    // "XHDR kind first-last"; lines outside that range are left out.
    BOOL SendXhdr(int kind, long first, long last);
    // The command; when it cannot even be given (no server) a busy session finishes failed.
    BOOL Send(const CString& line);

    long m_nXhdrFirst;
    long m_nXhdrLast;
};
