// The construction rules of the news document's settings and the two sets it writes.
#include "NewsSettings.h"

#include <cstdio>

#include "NewsProfile.h"
#include "NewsText.h"
#include "platform/profile/PrivateProfile.h"
#include "suite/framework/ConnectionProfile.h"
#include "suite/framework/WordString.h"

namespace {

const char kPosting[] = "Posting";
const char kDownload[] = "Download Options";
const char kOptions[] = "Options";
const char kBlockedSubjects[] = "Blocked Subjects";
const char kBlockedAuthors[] = "Blocked Authors";

CString Stripped(const CString& text) { return CWordString(text).Strip('B', " \t\r\n"); }

CString Text(const char* section, const char* key, const char* fallback = "")
{
    return GetProfileText(section, key, fallback, GetNewsIniFile());
}

int Number(const char* section, const char* key, int fallback)
{
    return static_cast<int>(Profile_GetInt(section, key, fallback, GetNewsIniFile()));
}

void WriteNumber(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Profile_WriteString(section, key, text, GetNewsIniFile());
}

void WriteText(const char* section, const char* key, const CString& value)
{
    Profile_WriteString(section, key, value, GetNewsIniFile());
}

// The mail program keeps its values in 80 characters.
CString Vemra(const char* key, const char* fallback)
{
    char value[81];
    Profile_GetString("SMTP Options", key, fallback, value, sizeof value, GetVemraIniPath());
    return CString(value);
}

void ReadList(const char* section, CStringArray& list)
{
    CStringList keys;
    ReadSectionKeys(section, keys);
    list.RemoveAll();
    POSITION pos = keys.GetHeadPosition();
    while (pos)
        list.Add(keys.GetNext(pos));
}

void WriteList(const char* section, const CStringArray& list)
{
    CStringList keys;
    for (int i = 0; i < list.GetSize(); i++)
        keys.AddTail(list[i]);
    WriteSectionKeys(section, keys);
}

CString ConnectionReplyTo()
{
    CString id, domain;
    GetConnReplyId(id);
    GetConnReplyDomain(domain);
    if (id.IsEmpty())
        return domain;
    return domain.IsEmpty() ? id : id + "@" + domain;
}

}  // namespace

CString GetVemraIniPath()
{
    CString etc = GetEtcPath();
    return (etc.IsEmpty() ? CString(".\\") : etc) + "VEMRA.INI";
}

NewsSettings::NewsSettings()
    : m_bConnection(FALSE), m_bAutomaticDownload(TRUE), m_bUseSignature(TRUE), m_bUseExternalEditor(FALSE),
      m_bFullHeaders(FALSE), m_bRot13(FALSE), m_bToolBar(TRUE), m_bStatusBar(TRUE), m_nRetrieveSize(100),
      m_nSortKey(3)
{
}

void NewsSettings::Read(SystemHostNameSource systemHostName)
{
    const CString etc = GetEtcPath();
    m_strConnection.Empty();
    m_bConnection = HasCurrentConnection() && GetCurrentConnection(m_strConnection);
    m_strHostName.Empty();
    if (m_bConnection) {
        CString user;
        if (GetUserIniFile(user, GetNewsIniFile()))
            SetNewsIniFile(user);
        m_strGroupListFile = etc + m_strConnection + ".GRP";
        m_strSubscriptionFile = etc + m_strConnection + ".RC";
        m_strSignatureFile = Text(kPosting, "Signature File");
        if (m_strSignatureFile.IsEmpty())
            m_strSignatureFile = etc + m_strConnection + ".SG2";
        CString server;
        GetConnNewsServer(server);
        m_strServer = Stripped(server);
        m_strOrganization = Text(kPosting, "Organization");
        if (m_strOrganization.IsEmpty())
            GetConnProvider(m_strOrganization);
        m_strReplyTo = Text(kPosting, "Reply-To");
        if (m_strReplyTo.IsEmpty())
            m_strReplyTo = ConnectionReplyTo();
        GetConnLoginId(m_strFromName);
        if (m_strFromName.IsEmpty())
            m_strFromName = "pcuser";
        GetConnHostName(m_strHostName);
        CString domain;
        GetConnDomainName(domain);
        if (!m_strHostName.IsEmpty() && !domain.IsEmpty())
            m_strHostName += "." + domain;
    } else {
        m_strGroupListFile = etc + "NEWS.GRP";
        m_strSubscriptionFile = etc + "NEWS.RC";
        m_strSignatureFile = Text(kPosting, "Signature File");
        if (m_strSignatureFile.IsEmpty())
            m_strSignatureFile = etc + "PELMO.SIG";
        m_strServer = Stripped(Text("Servers", "Server1"));
        m_strReplyTo = Text(kPosting, "Reply-To");
        if (m_strReplyTo.IsEmpty())
            m_strReplyTo = Vemra("ReplyTo", "");
        m_strOrganization = Text(kPosting, "Organization");
        m_strFromName = Text(kPosting, "From Name");
        if (m_strFromName.IsEmpty())
            m_strFromName = Vemra("SMTPSender", "pcuser");
    }
    if (m_strHostName.IsEmpty() && systemHostName)
        m_strHostName = systemHostName();
    m_strPostingTextFile = etc + "PSTARTCL.TXT";
    m_strArticleTextFile = etc + "ARTICLE.TXT";
    m_bUseSignature = Number(kPosting, "Use Signature File", 1);
    m_bUseExternalEditor = Number(kPosting, "Use External Editor", 0);
    m_strEditor = Text(kPosting, "Editor", "NOTEPAD.EXE");
    m_bAutomaticDownload = Number(kDownload, "Automatic", 1);
    m_strDownloadPath = Text(kDownload, "DownloadPath", etc);
    m_bFullHeaders = Number(kOptions, "Full Headers", 0);
    m_nSortKey = Number(kOptions, "Sort Key", 3);
    m_bRot13 = Number(kOptions, "Rot13", 0);
    m_bToolBar = Number(kOptions, "Toolbar", 1);
    m_bStatusBar = Number(kOptions, "Statusbar", 1);
    m_nRetrieveSize = Number(kOptions, "RetrieveSize", 100);
    ReadList(kBlockedSubjects, m_blockedSubjects);
    ReadList(kBlockedAuthors, m_blockedAuthors);
}

void NewsSettings::WriteOptions() const
{
    WriteNumber(kDownload, "Automatic", m_bAutomaticDownload);
    WriteText(kDownload, "DownloadPath", m_strDownloadPath);
    WriteNumber(kOptions, "Full Headers", m_bFullHeaders);
    WriteNumber(kOptions, "Sort Key", m_nSortKey);
    WriteNumber(kOptions, "Rot13", m_bRot13);
    WriteNumber(kOptions, "Toolbar", m_bToolBar);
    WriteNumber(kOptions, "Statusbar", m_bStatusBar);
    WriteNumber(kOptions, "RetrieveSize", m_nRetrieveSize);
    if (HasCurrentConnection())
        SetConnNewsServer(m_strServer);
    else
        WriteText("Servers", "Server1", m_strServer);
    WriteList(kBlockedSubjects, m_blockedSubjects);
    WriteList(kBlockedAuthors, m_blockedAuthors);
}

void NewsSettings::WritePosting() const
{
    WriteNumber(kPosting, "Use Signature File", m_bUseSignature);
    WriteText(kPosting, "Signature File", m_strSignatureFile);
    WriteText(kPosting, "From Name", m_strFromName);
    WriteText(kPosting, "Reply-To", m_strReplyTo);
    WriteText(kPosting, "Organization", m_strOrganization);
    WriteNumber(kPosting, "Use External Editor", m_bUseExternalEditor);
    WriteText(kPosting, "Editor", m_strEditor);
}
