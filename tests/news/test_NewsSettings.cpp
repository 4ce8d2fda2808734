// The news document's settings: the construction rules over NETRIG.INI, the program's
// and the user's INI file and VEMRA.INI, with and without a current connection and ETC;
// the option defaults and values; which of the two writers writes what, and how.
#include <gtest/gtest.h>

#include <string>

#include "news/NewsProfile.h"
#include "news/NewsSettings.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

// Takes the length from the CString, so a zero byte inside a value would not shorten what is
// compared.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

// SystemHost has no parameters, so the row's host name reaches it through this global, which must
// be set before Read.
std::string g_systemHost;
CString SystemHost() { return CString(g_systemHost.c_str()); }

// "{etc}" stands for the ETC directory with its backslash.
std::string Expand(std::string text, const std::string& etc)
{
    // Each search starts at the front again, so the directory put in must not contain "{etc}"
    // itself, or the loop would never end.
    for (size_t at; (at = text.find("{etc}")) != std::string::npos;)
        text.replace(at, 5, etc);
    return text;
}

// Both strings must stay above kRows, which copies them while it is built: such objects in one
// file are initialised from top to bottom.
const std::string k100(100, 'v');
const std::string k80(80, 'v');

// NEWS has blanks around it and differs from DEFAULT_NEWS, so the expected my.news shows both that
// blanks are trimmed and that NEWS is preferred.
const char kHome[] =
    "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=SLIP,COM1\n"
    "[Home]\nLOGIN_ID=jdoe\nPROVIDER=Example Net\nHOSTNAME=pc1\nDOMAIN_NAME=example.org\n"
    "REPLY_ID=john\nREPLY_DOMAIN=mail.example.org\nDEFAULT_NEWS=news.example.org\nNEWS= my.news \n";

// One set of INI files with the settings expected from it. The inputs come first and the results
// after them, and rows are filled by position, so a new field has to be added to every row at the
// same place.
struct Row {
    const char* name;
    // When false, VEMRA.INI is put in the current directory instead, and the expected file names
    // have no directory.
    bool etc;                 // ETC set
    std::string netrig;       // empty: no NETRIG.INI
    std::string program;      // PELMO.INI
    // Read only through an entry under [Users] in the program's file; an empty text creates no
    // file.
    std::string user;         // HOME.INI, the connection's copy when PELMO.INI names it
    std::string vemra;        // empty: no VEMRA.INI
    const char* systemHost;
    // Expected:
    const char* ini;          // the news helpers' INI file afterwards
    // The name follows the connection: Home.RC while Home is current, NEWS.RC without one.
    const char* subscriptions;
    const char* groupList;
    const char* signature;
    std::string server, from, host, replyTo, organization;
};

// The rows show which source wins. With a connection, LOGIN_ID beats both From Name and
// SMTPSender, but Reply-To, Organization and Signature File from [Posting] beat the connection's
// values. Without one, [Posting] comes first, then VEMRA.INI, and empty keys count as missing. A
// host name is joined with its domain, pc1 and example.org giving pc1.example.org, while a domain
// alone is passed over for the system's name. A reply id or reply domain alone is used as it
// stands.
const Row kRows[] = {
    {"nothing at all", true, "", "", "", "", "sys.example", "{etc}PELMO.INI", "{etc}NEWS.RC", "{etc}NEWS.GRP",
     "{etc}PELMO.SIG", "", "pcuser", "sys.example", "", ""},
    {"no connection, [Posting] and [Servers] set", true, "",
     "[Servers]\nServer1= \t news.example \t\n[Posting]\nFrom Name=Ann\nReply-To=ann@example.org\n"
     "Organization=Org\nSignature File=C:\\ann.sig\n",
     "", "[SMTP Options]\nReplyTo=mail@example.org\nSMTPSender=mailer\n", "sys.example", "{etc}PELMO.INI",
     "{etc}NEWS.RC", "{etc}NEWS.GRP", "C:\\ann.sig", "news.example", "Ann", "sys.example", "ann@example.org", "Org"},
    {"no connection, empty [Posting] keys, VEMRA.INI present", true, "",
     "[Posting]\nFrom Name=\nReply-To=\nOrganization=\nSignature File=\n", "",
     "[SMTP Options]\nReplyTo=mail@example.org\nSMTPSender=mailer\n", "sys.example", "{etc}PELMO.INI",
     "{etc}NEWS.RC", "{etc}NEWS.GRP", "{etc}PELMO.SIG", "", "mailer", "sys.example", "mail@example.org", ""},
    {"VEMRA.INI values of 100 characters are cut at 80", true, "", "", "",
     "[SMTP Options]\nReplyTo=" + k100 + "\nSMTPSender=" + k100 + "\n", "", "{etc}PELMO.INI", "{etc}NEWS.RC",
     "{etc}NEWS.GRP", "{etc}PELMO.SIG", "", k80, "", k80, ""},
    {"a connection", true, kHome, "", "", "[SMTP Options]\nSMTPSender=mailer\n", "sys.example", "{etc}PELMO.INI",
     "{etc}Home.RC", "{etc}Home.GRP", "{etc}Home.SG2", "my.news", "jdoe", "pc1.example.org", "john@mail.example.org",
     "Example Net"},
    {"a connection with its own INI file and [Posting] keys", true, kHome, "[Users]\nHome=HOME.INI\n",
     "[Posting]\nFrom Name=ignored\nReply-To=me@there\nOrganization=Mine\nSignature File=D:\\my.sig\n", "",
     "sys.example", "{etc}HOME.INI", "{etc}Home.RC", "{etc}Home.GRP", "D:\\my.sig", "my.news", "jdoe",
     "pc1.example.org", "me@there", "Mine"},
    {"reply id without domain, host without domain", true,
     "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=SLIP\n[Home]\nREPLY_ID=john\nHOSTNAME=pc1\nDEFAULT_NEWS=n.example\n",
     "", "", "", "sys.example", "{etc}PELMO.INI", "{etc}Home.RC", "{etc}Home.GRP", "{etc}Home.SG2", "n.example",
     "pcuser", "pc1", "john", ""},
    {"reply domain alone, no host name: the system's", true,
     "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=SLIP\n[Home]\nREPLY_DOMAIN=mail.example.org\n"
     "DOMAIN_NAME=example.org\n",
     "", "", "", "sys.example", "{etc}PELMO.INI", "{etc}Home.RC", "{etc}Home.GRP", "{etc}Home.SG2", "", "pcuser",
     "sys.example", "mail.example.org", ""},
    {"values of 100 characters from NETRIG.INI are whole", true,
     "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=SLIP\n[Home]\nLOGIN_ID=" + k100 + "\nPROVIDER=" + k100 +
         "\nNEWS=" + k100 + "\n",
     "", "", "", "", "{etc}PELMO.INI", "{etc}Home.RC", "{etc}Home.GRP", "{etc}Home.SG2", k100, k100, "", "", k100},
    {"an entry whose first item is empty is no connection", true,
     "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=,COM1\n[Home]\nLOGIN_ID=jdoe\n", "", "", "", "sys.example",
     "{etc}PELMO.INI", "{etc}NEWS.RC", "{etc}NEWS.GRP", "{etc}PELMO.SIG", "", "pcuser", "sys.example", "", ""},
    {"garbage NETRIG.INI", true, "\x01\x02[[[=\n==\n[CONNECTION\nCURRENT_CONNECTION\n", "", "", "", "",
     "{etc}PELMO.INI", "{etc}NEWS.RC", "{etc}NEWS.GRP", "{etc}PELMO.SIG", "", "pcuser", "", "", ""},
    {"ETC unset: the current directory", false, "", "", "", "[SMTP Options]\nSMTPSender=here\n", "sys.example",
     "{etc}PELMO.INI", "NEWS.RC", "NEWS.GRP", "PELMO.SIG", "", "here", "sys.example", "", ""},
};

}  // namespace

TEST(NewsSettings, ConstructionRules)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TestEtc etc("news-settings");
        // Ends in a backslash because "{etc}" in the table stands for the directory together with
        // its separator.
        const std::string dir = etc.etc() + "\\";
        const std::string program = etc.path("PELMO.INI");
        etc.put("PELMO.INI", row.program);
        if (!row.netrig.empty())
            etc.put("NETRIG.INI", row.netrig);
        if (!row.user.empty())
            etc.put("HOME.INI", row.user);
        if (!row.etc) {
            // ETC is cleared only after the other files were put in place. PELMO.INI is still
            // found, since its full path is given below.
            SetEnv("ETC", nullptr);
            if (!row.vemra.empty())
                etc.putAt(".\\VEMRA.INI", row.vemra);
        } else if (!row.vemra.empty()) {
            etc.put("VEMRA.INI", row.vemra);
        }
        // Must be set again for every row before Read, which may switch the helpers to the
        // connection's own file, as the HOME.INI row expects.
        SetNewsIniFile(program.c_str());
        g_systemHost = row.systemHost;
        NewsSettings s;
        s.Read(SystemHost);
        EXPECT_EQ(S(GetNewsIniFile()), Expand(row.ini, dir));
        EXPECT_EQ(S(s.m_strSubscriptionFile), Expand(row.subscriptions, dir));
        EXPECT_EQ(S(s.m_strGroupListFile), Expand(row.groupList, dir));
        EXPECT_EQ(S(s.m_strSignatureFile), Expand(row.signature, dir));
        EXPECT_EQ(S(s.m_strServer), row.server);
        EXPECT_EQ(S(s.m_strFromName), row.from);
        EXPECT_EQ(S(s.m_strHostName), row.host);
        EXPECT_EQ(S(s.m_strReplyTo), row.replyTo);
        EXPECT_EQ(S(s.m_strOrganization), row.organization);
        // These three paths depend on ETC alone; a current connection does not change them.
        const std::string etcPath = row.etc ? dir : "";
        EXPECT_EQ(S(s.m_strPostingTextFile), etcPath + "PSTARTCL.TXT");
        EXPECT_EQ(S(s.m_strArticleTextFile), etcPath + "ARTICLE.TXT");
        EXPECT_EQ(S(s.m_strDownloadPath), etcPath);
        // This copy was written to the current directory, so it is removed by hand; otherwise
        // later rows without ETC could pick it up.
        if (!row.etc)
            std::remove("VEMRA.INI");
        // The INI file name outlives the settings object, so it is reset to keep this row's path
        // from the next test.
        SetNewsIniFile("");
    }
}

TEST(NewsSettings, EtcOf400CharactersAndValuesOf10000AreWhole)
{
    TestEtc etc("news-settings-long");
    // Far longer than the 80 characters at which VEMRA.INI values are cut: values from the
    // program's file have no such limit.
    const std::string longValue(10000, 'w');
    etc.put("PELMO.INI", "[Servers]\nServer1=" + longValue + "\n[Posting]\nFrom Name=" + longValue + "\n");
    SetNewsIniFile(etc.path("PELMO.INI").c_str());
    NewsSettings s;
    s.Read(nullptr);
    EXPECT_EQ(S(s.m_strServer), longValue);
    EXPECT_EQ(S(s.m_strFromName), longValue);
    EXPECT_EQ(S(s.m_strHostName), "");   // no system name given
    const std::string longEtc(400, 'e');
    // Only the text of the paths is checked, so the directory need not exist. The INI file keeps
    // the full path set above and does not follow ETC.
    SetEnv("ETC", longEtc.c_str());
    // A second object, so that no path from the first Read can be mistaken for a new one.
    NewsSettings t;
    t.Read(SystemHost);
    EXPECT_EQ(S(t.m_strSubscriptionFile), longEtc + "\\NEWS.RC");
    EXPECT_EQ(S(t.m_strArticleTextFile), longEtc + "\\ARTICLE.TXT");
    SetNewsIniFile("");
}

namespace {

// Every setting of the table: section, key, the default read, a value put in, and which
// writer writes it back.
enum Writer { kOptionsWriter, kPostingWriter };
// Rows of one section must stay together: the test starts a new header whenever the section
// changes, so a split group would put the same section into the file twice.
const struct {
    const char* section;
    const char* key;
    const char* byDefault;   // "{etc}": the ETC directory
    // Differs from the default in each row, so a key that is not read cannot pass unnoticed.
    const char* given;
    // The other writer must leave the key out altogether, which the test sees as "<missing>".
    Writer writer;
} kKeys[] = {
    {"Posting", "Use Signature File", "1", "0", kPostingWriter},
    {"Posting", "Signature File", "{etc}PELMO.SIG", "C:\\s.sig", kPostingWriter},
    {"Posting", "From Name", "pcuser", "Ann", kPostingWriter},
    {"Posting", "Reply-To", "", "ann@example.org", kPostingWriter},
    {"Posting", "Organization", "", "Org", kPostingWriter},
    {"Posting", "Use External Editor", "0", "1", kPostingWriter},
    {"Posting", "Editor", "NOTEPAD.EXE", "EDIT.COM", kPostingWriter},
    {"Download Options", "Automatic", "1", "0", kOptionsWriter},
    {"Download Options", "DownloadPath", "{etc}", "C:\\DL", kOptionsWriter},
    {"Options", "Full Headers", "0", "1", kOptionsWriter},
    {"Options", "Sort Key", "3", "2", kOptionsWriter},
    {"Options", "Rot13", "0", "1", kOptionsWriter},
    {"Options", "Toolbar", "1", "0", kOptionsWriter},
    {"Options", "Statusbar", "1", "0", kOptionsWriter},
    {"Options", "RetrieveSize", "100", "250", kOptionsWriter},
    {"Servers", "Server1", "", "news.example", kOptionsWriter},
};

}  // namespace

TEST(NewsSettings, EachKeyIsReadWithItsDefaultAndWrittenByItsWriter)
{
    // The first pass has none of these keys in the file and checks the defaults; the second
    // supplies them all.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "values given" : "defaults");
        TestEtc etc("news-settings-keys");
        const std::string ini = etc.path("PELMO.INI");
        std::string text;
        std::string section;
        if (given)
            for (const auto& k : kKeys) {
                // The header is written when the section changes, and the assignment inside it
                // remembers the new section for the following keys.
                if (section != k.section)
                    text += std::string("[") + (section = k.section) + "]\n";
                text += std::string(k.key) + "=" + k.given + "\n";
            }
        // Blocked entries are stored as key names with empty values, so the lists are read from
        // the keys. "Re: Noise" shows that a colon and a blank survive.
        text += "[Blocked Subjects]\nSpam=\nRe: Noise=\n[Blocked Authors]\nbot@example.org=\n";
        etc.put("PELMO.INI", text);
        SetNewsIniFile(ini.c_str());
        NewsSettings s;
        s.Read(nullptr);
        // Stops the test before the second entry is read from a shorter list.
        ASSERT_EQ(s.m_blockedSubjects.GetSize(), 2);
        EXPECT_EQ(S(s.m_blockedSubjects[1]), "Re: Noise");
        ASSERT_EQ(s.m_blockedAuthors.GetSize(), 1);

        // A fresh file shows which writer writes what, as text ("%d" for the numbers).
        for (Writer writer : {kOptionsWriter, kPostingWriter}) {
            const char* name = writer == kOptionsWriter ? "WriteOptions" : "WritePosting";
            // The values now live only in the settings object. Emptying the file before each
            // writer keeps the first one's keys from being credited to the second.
            etc.put("PELMO.INI", "");
            if (writer == kOptionsWriter)
                s.WriteOptions();
            else
                s.WritePosting();
            for (const auto& k : kKeys) {
                // Defaults are written out as well: after reading an empty setting, the options
                // writer still stores RetrieveSize as 100.
                std::string expected =
                    k.writer == writer ? Expand(given ? k.given : k.byDefault, etc.etc() + "\\") : "<missing>";
                EXPECT_EQ(TestEtc::raw(ini, k.section, k.key), expected) << name << " " << k.key;
            }
            // An empty text means the key is there without a value, which is how a blocked entry
            // looks; "<missing>" means there is no key.
            const std::string listed = writer == kOptionsWriter ? "" : "<missing>";
            EXPECT_EQ(TestEtc::raw(ini, "Blocked Subjects", "Re: Noise"), listed) << name;
            EXPECT_EQ(TestEtc::raw(ini, "Blocked Authors", "bot@example.org"), listed) << name;
        }
        SetNewsIniFile("");
    }
}

TEST(NewsSettings, ServerGoesToTheConnectionWhileOneIsCurrent)
{
    TestEtc etc("news-settings-server");
    // Makes Home the current connection, so the server belongs to its section in NETRIG.INI and
    // not to [Servers].
    etc.put("NETRIG.INI", kHome);
    SetNewsIniFile(etc.path("PELMO.INI").c_str());
    NewsSettings s;
    s.Read(nullptr);
    s.m_strServer = "other.news";
    s.WriteOptions();
    EXPECT_EQ(TestEtc::raw(etc.path("NETRIG.INI"), "Home", "NEWS"), "other.news");
    // The server must not also land in the program's file, where it would apply without a
    // connection.
    EXPECT_EQ(TestEtc::raw(etc.path("PELMO.INI"), "Servers", "Server1"), "<missing>");
    // Differs from DEFAULT_NEWS only in case, so the comparison has to ignore case for the key to
    // be removed.
    s.m_strServer = "NEWS.example.org";   // the connection's default: NEWS goes
    s.WriteOptions();
    EXPECT_EQ(TestEtc::raw(etc.path("NETRIG.INI"), "Home", "NEWS"), "<missing>");
    SetNewsIniFile("");
}
