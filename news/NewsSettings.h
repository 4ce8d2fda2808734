// What the news document keeps of its configuration: the per-connection files, the news
// server, the posting identity, the reading and download options and the block lists,
// read from NETRIG.INI, the program's (or the user's) INI file and the mail program's
// VEMRA.INI, and written back by the document.
#pragma once
#include "platform/classlib/core/CArray.h"
#include "platform/classlib/core/CString.h"

// The computer's own host name; empty when the system does not know it.
typedef CString (*SystemHostNameSource)();

class NewsSettings {
public:
    NewsSettings();

    // Reads everything. With a current connection the news helpers' INI file first becomes
    // the connection's own copy (GetUserIniFile), and the settings come from there.
    void Read(SystemHostNameSource systemHostName);
    // The settings the document writes when its contents go: [Download Options],
    // [Options], the block lists and the server (the connection's NEWS while one is
    // current, else [Servers] Server1).
    void WriteOptions() const;
    // The seven [Posting] keys with their current values, fallbacks included, as the
    // document writes them when it is destroyed.
    void WritePosting() const;

    BOOL m_bConnection;           // a NETRIG.INI connection was current when read
    CString m_strConnection;
    CString m_strGroupListFile;
    CString m_strSubscriptionFile;
    CString m_strPostingTextFile;
    CString m_strArticleTextFile;
    CString m_strSignatureFile;
    CString m_strServer;          // blanks, tabs, CR and LF stripped at both ends
    CString m_strFromName;
    CString m_strHostName;
    CString m_strReplyTo;
    CString m_strOrganization;
    CString m_strEditor;
    CString m_strDownloadPath;
    CStringArray m_blockedSubjects;
    CStringArray m_blockedAuthors;
    BOOL m_bAutomaticDownload;
    BOOL m_bUseSignature;
    BOOL m_bUseExternalEditor;
    BOOL m_bFullHeaders;
    BOOL m_bRot13;
    BOOL m_bToolBar;
    BOOL m_bStatusBar;
    int m_nRetrieveSize;
    int m_nSortKey;
};

// The mail program's settings file, VEMRA.INI in ETC (in the current directory without
// ETC: the profile calls would look for a bare name in the Windows directory).
CString GetVemraIniPath();
