// The construction rules of the news document's settings and the two sets it writes.
#include "NewsSettings.h"

#include <cstdio>

#include "NewsProfile.h"
#include "NewsText.h"
#include "platform/profile/PrivateProfile.h"
#include "suite/framework/ConnectionProfile.h"
#include "suite/framework/WordString.h"

namespace {

// Loads the news configuration from several sources and writes it back in two sets. The table
// kSettings drives both directions: Read takes its plain rows as they are and works out the others
// by hand, and WriteRows picks the rows of one writer. Read may also switch the shared news INI
// file to the user's copy, and since the helpers ask for that path at each call, later reads and
// writes follow the switch. The block lists are kept as sections whose keys are the entries.
const char kPosting[] = "Posting";
const char kDownload[] = "Download Options";
const char kOptions[] = "Options";
const char kBlockedSubjects[] = "Blocked Subjects";
const char kBlockedAuthors[] = "Blocked Authors";

// The settings the two writers write back ("%d" for the numbers). Rows read plainly take
// the key's default; the others have fallbacks of their own (NewsSettings::Read).
enum Writer { kByOptions, kByPosting };
// kPlain rows are filled by the loop at the end of Read. kWithFallbacks rows are skipped there,
// because Read has already set them from several sources.
enum Reading { kPlain, kWithFallbacks };
// One setting and its place in the INI file. Exactly one of number and text is set, and a null
// number marks a text row, so a new row must keep to that.
struct SettingRow {
    const char* section;
    const char* key;
    int NewsSettings::*number;     // or
    CString NewsSettings::*text;
    int fallback;                  // a number's default
    const char* fallbackText;      // a text's default; null: the ETC directory
    Reading reading;
    Writer writer;
};

// The number defaults repeat the values of the NewsSettings constructor, so a change belongs in
// both places. The fallbackText of a kWithFallbacks row is not consulted.
const SettingRow kSettings[] = {
    {kPosting, "Use Signature File", &NewsSettings::m_bUseSignature, nullptr, 1, "", kPlain, kByPosting},
    {kPosting, "Signature File", nullptr, &NewsSettings::m_strSignatureFile, 0, "", kWithFallbacks, kByPosting},
    {kPosting, "From Name", nullptr, &NewsSettings::m_strFromName, 0, "", kWithFallbacks, kByPosting},
    {kPosting, "Reply-To", nullptr, &NewsSettings::m_strReplyTo, 0, "", kWithFallbacks, kByPosting},
    {kPosting, "Organization", nullptr, &NewsSettings::m_strOrganization, 0, "", kWithFallbacks, kByPosting},
    {kPosting, "Use External Editor", &NewsSettings::m_bUseExternalEditor, nullptr, 0, "", kPlain, kByPosting},
    {kPosting, "Editor", nullptr, &NewsSettings::m_strEditor, 0, "NOTEPAD.EXE", kPlain, kByPosting},
    {kDownload, "Automatic", &NewsSettings::m_bAutomaticDownload, nullptr, 1, "", kPlain, kByOptions},
    {kDownload, "DownloadPath", nullptr, &NewsSettings::m_strDownloadPath, 0, nullptr, kPlain, kByOptions},
    {kOptions, "Full Headers", &NewsSettings::m_bFullHeaders, nullptr, 0, "", kPlain, kByOptions},
    {kOptions, "Sort Key", &NewsSettings::m_nSortKey, nullptr, 3, "", kPlain, kByOptions},
    {kOptions, "Rot13", &NewsSettings::m_bRot13, nullptr, 0, "", kPlain, kByOptions},
    {kOptions, "Toolbar", &NewsSettings::m_bToolBar, nullptr, 1, "", kPlain, kByOptions},
    {kOptions, "Statusbar", &NewsSettings::m_bStatusBar, nullptr, 1, "", kPlain, kByOptions},
    {kOptions, "RetrieveSize", &NewsSettings::m_nRetrieveSize, nullptr, 100, "", kPlain, kByOptions},
};

CString Stripped(const CString& text) { return CWordString(text).Strip('B', " \t\r\n"); }

// Asks for the INI path at each call, so it reads the user's file once Read has switched to it.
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
    // An int needs at most 11 characters and the NUL, as in -2147483648.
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
    // Room for 80 characters and the NUL.
    char value[81];
    Profile_GetString("SMTP Options", key, fallback, value, sizeof value, GetVemraIniPath());
    return CString(value);
}

// Writes the current value of each row that belongs to the given writer, whether or not it changed
// since it was read.
void WriteRows(const NewsSettings& settings, Writer writer)
{
    for (const SettingRow& row : kSettings) {
        if (row.writer != writer)
            continue;
        if (row.number)
            WriteNumber(row.section, row.key, settings.*row.number);
        else
            WriteText(row.section, row.key, settings.*row.text);
    }
}

void ReadList(const char* section, CStringArray& list)
{
    // A fresh list, because ReadSectionKeys appends. The array is then replaced as a whole, so a
    // missing section leaves it empty.
    CStringList keys;
    ReadSectionKeys(section, keys);
    list.RemoveAll();
    POSITION pos = keys.GetHeadPosition();
    while (pos)
        list.Add(keys.GetNext(pos));
}

// An empty array ends with the section deleted, which ReadList reads back as an empty array.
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
    // GetEtcPath already ends in a backslash when it is not empty, so the name can simply be
    // added.
    return (etc.IsEmpty() ? CString(".\\") : etc) + "VEMRA.INI";
}

// Gives the numbers usable values before Read is called; the texts and block lists start empty.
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
    // The name is fetched only when a connection is current. If fetching fails, m_bConnection is
    // FALSE and the settings without a connection apply.
    m_bConnection = HasCurrentConnection() && GetCurrentConnection(m_strConnection);
    m_strHostName.Empty();
    if (m_bConnection) {
        CString user;
        // Must come before the first Text call below, or the posting values would be read from the
        // program's file. Without a user file the path stays as it was. The switch outlasts Read,
        // so both writers use the new file too.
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
        // An empty value counts as missing, so clearing the key brings the provider's name back.
        if (m_strOrganization.IsEmpty())
            GetConnProvider(m_strOrganization);
        m_strReplyTo = Text(kPosting, "Reply-To");
        if (m_strReplyTo.IsEmpty())
            m_strReplyTo = ConnectionReplyTo();
        // With a connection the sender is its login id; the "From Name" key is read only in the
        // other branch.
        GetConnLoginId(m_strFromName);
        if (m_strFromName.IsEmpty())
            m_strFromName = "pcuser";
        GetConnHostName(m_strHostName);
        CString domain;
        GetConnDomainName(domain);
        // Host "pc1" and domain "example.com" give pc1.example.com. A domain without a host name
        // is dropped, and the system's name is tried below.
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
        // Without a connection the mail program's settings stand in for missing posting values.
        if (m_strReplyTo.IsEmpty())
            m_strReplyTo = Vemra("ReplyTo", "");
        m_strOrganization = Text(kPosting, "Organization");
        m_strFromName = Text(kPosting, "From Name");
        if (m_strFromName.IsEmpty())
            m_strFromName = Vemra("SMTPSender", "pcuser");
    }
    // Reached with an empty name whenever no connection is current. A null function is allowed and
    // leaves the name empty.
    if (m_strHostName.IsEmpty() && systemHostName)
        m_strHostName = systemHostName();
    m_strPostingTextFile = etc + "PSTARTCL.TXT";
    m_strArticleTextFile = etc + "ARTICLE.TXT";
    for (const SettingRow& row : kSettings) {
        // Reading these rows again would overwrite the fallbacks found above with the bare key
        // value.
        if (row.reading != kPlain)
            continue;
        if (row.number)
            this->*row.number = Number(row.section, row.key, row.fallback);
        else
            this->*row.text = Text(row.section, row.key, row.fallbackText ? row.fallbackText : static_cast<const char*>(etc));
    }
    ReadList(kBlockedSubjects, m_blockedSubjects);
    ReadList(kBlockedAuthors, m_blockedAuthors);
}

void NewsSettings::WriteOptions() const
{
    WriteRows(*this, kByOptions);
    // Asks for the connection at the time of writing, not the m_bConnection noted by Read.
    if (HasCurrentConnection())
        SetConnNewsServer(m_strServer);
    else
        WriteText("Servers", "Server1", m_strServer);
    WriteList(kBlockedSubjects, m_blockedSubjects);
    WriteList(kBlockedAuthors, m_blockedAuthors);
}

// Since fallbacks are written too, a provider's name used as organization is stored under
// [Posting], and the next Read finds it there and no longer asks the provider.
void NewsSettings::WritePosting() const { WriteRows(*this, kByPosting); }
