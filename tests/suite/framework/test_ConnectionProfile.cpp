// The connection profile over fixture NETRIG.INI files: which connection is current, the
// key table's values, defaults and fallbacks, the writers, the NEWS rule, the per-user
// INI names, unique names, and long values and paths.
#include <gtest/gtest.h>

#include <string>

#include "ProfileTestSupport.h"
#include "suite/framework/ConnectionProfile.h"

namespace {

// Tests fill NETRIG.INI in an ETC directory named after the running test, then call profile
// functions that find the file through the ETC variable. What a writer stored is read back with
// TestEtc::raw, past the profile's own readers. Output strings start as "unchanged" to show that a
// call without a current connection leaves them alone. Most steps build on what earlier ones left
// in the file, so their order matters.
struct Profile : ::testing::Test {
    TestEtc etc{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Uses etc, so etc must stay declared first: members are initialised in order of declaration.
    std::string netrig = etc.path("NETRIG.INI");
    // Replaces the whole file, so keys written earlier in a test are gone after the next call.
    void use(const char* fixture) { etc.put("NETRIG.INI", ReadFixture(std::string("netrig/") + fixture)); }
};

}  // namespace

TEST_F(Profile, CurrentConnectionOfEachFixture)
{
    struct Row {
        // The null row must stay first: later rows leave a NETRIG.INI behind, and nothing here
        // removes it.
        const char* fixture;   // null: no NETRIG.INI at all
        int current;
        const char* name;
        // Differs from current for comma.ini, which names a current connection that
        // HasCurrentConnection still answers with 0.
        int usable;
    } rows[] = {
        {nullptr, 0, "", 0},           {"none.ini", 0, "", 0},         {"noentry.ini", 0, "", 0},
        {"comma.ini", 1, "Home", 0},   {"full.ini", 1, "Home", 1},     {"sparse.ini", 1, "Office", 1},
        {"garbage.ini", 0, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fixture ? r.fixture : "(no file)");
        if (r.fixture)
            use(r.fixture);
        CString name("unchanged");
        EXPECT_EQ(GetCurrentConnection(name), r.current);
        EXPECT_STREQ(name, r.current ? r.name : "unchanged");
        EXPECT_EQ(HasCurrentConnection(), r.usable);
    }
}

TEST_F(Profile, PathsFromEtc)
{
    EXPECT_STREQ(GetEtcDir(), (etc.etc() + "\\").c_str());
    CString path;
    EXPECT_EQ(GetSuiteIniPath(path), 1);
    EXPECT_STREQ(path, netrig.c_str());
    EXPECT_STREQ(GetSuiteIniPath(), netrig.c_str());
    SetEnv("ETC", (etc.etc() + "\\").c_str());   // a trailing backslash is not doubled
    EXPECT_STREQ(GetEtcDir(), (etc.etc() + "\\").c_str());
    // Without ETC the directory is empty, not a lone backslash, so the INI path becomes the bare
    // file name.
    SetEnv("ETC", nullptr);
    EXPECT_STREQ(GetEtcDir(), "");
    EXPECT_STREQ(GetSuiteIniPath(), "NETRIG.INI");
    // 400 characters and the added backslash make 401, and the 10 of NETRIG.INI make 411. ETC need
    // not be put back, as the destructor of etc unsets it.
    std::string longEtc(400, 'e');
    SetEnv("ETC", longEtc.c_str());
    EXPECT_EQ(GetEtcDir().GetLength(), 401);   // all of ETC, nothing cut
    EXPECT_EQ(GetSuiteIniPath().GetLength(), 411);
    CString name("unchanged");
    EXPECT_EQ(GetCurrentConnection(name), 0);   // nothing there: no overrun, no connection
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(Profile, KeyTableValuesDefaultsAndFallbacks)
{
    typedef int (*Reader)(CString&);
    struct Row {
        // Only labels failures here; the readers take no key from the table.
        const char* key;
        Reader read;
        const char* full;
        // Mostly empty strings, apart from the values present and those borrowed: POP_ID shows the
        // login id, POP_PWD the password.
        const char* sparse;
    } rows[] = {
        {"LOGIN_ID", GetConnLoginId, "jdoe", "john.doe"},
        {"Init", GetConnInit, "ATZ", ""},
        {"Init2", GetConnInit2, "ATX4", ""},
        {"PHONE_NUMBER", GetConnPhoneNumber, "555-0100", ""},
        {"COMPORT", GetConnComPort, "COM2", ""},
        {"PROVIDER", GetConnProvider, "Example Net", ""},
        {"HOSTNAME", GetConnHostName, "pc1", ""},
        {"DOMAIN_NAME", GetConnDomainName, "example.org", ""},
        {"REPLY_DOMAIN", GetConnReplyDomain, "mail.example.org", ""},
        {"REPLY_ID", GetConnReplyId, "john", ""},
        {"POPSRVR", GetConnPopServer, "pop.example.org", ""},
        {"POP_ID", GetConnPopId, "jdoe", "john.doe"},            // empty: LOGIN_ID
        {"POP_PWD", GetConnPopPassword, "secret", "hunter2"},    // empty: PWD
        {"MAIL_GW", GetConnMailGateway, "smtp.example.org", ""},
        {"Router", GetConnRouter, "10.0.0.1", ""},
        {"YourIP", GetConnYourIp, "10.0.0.2", ""},
        {"DestIP", GetConnDestIp, "10.0.0.3", ""},
        {"DNS", GetConnDns, "10.0.0.53", ""},
        {"PWD", GetConnPassword, "secret", "hunter2"},
        {"DEFAULT_GOPHER", GetConnDefaultGopher, "gopher.example.org", ""},
        {"NEWS", GetConnNewsServer, "News.Example.ORG", "news.office.example"},   // empty: DEFAULT_NEWS
        {"is1", GetConnIs1, "x1", ""},
        {"is2", GetConnIs2, "x2", ""},
        {"ACCOUNT", GetConnAccount, "acct", ""},
        {"DISABLE_SEQ", GetConnDisableSeq, "seq", ""},
    };
    struct Numbers {
        long baud;
        int popVersion, passwordRequired, disable;
    };
    // With no current connection the numbers read as 0, while comma.ini is expected to give 2400
    // baud and POP version 3, as its connection counts as current.
    const Numbers fullNumbers = {19200, 2, 1, 1}, sparseNumbers = {2147483647L, 3, 0, 0}, none = {0, 0, 0, 0};
    for (const char* fixture : {"full.ini", "sparse.ini", "comma.ini", "none.ini"}) {
        SCOPED_TRACE(fixture);
        use(fixture);
        bool full = std::string(fixture) == "full.ini", sparse = std::string(fixture) == "sparse.ini";
        bool comma = std::string(fixture) == "comma.ini";
        for (const Row& r : rows) {
            CString value("unchanged");
            // The result tells whether a connection is current, not whether the key has a value:
            // sparse.ini gives 1 along with empty strings.
            int current = r.read(value);
            if (full || sparse) {
                EXPECT_EQ(current, 1) << r.key;
                EXPECT_STREQ(value, full ? r.full : r.sparse) << r.key;
            } else if (comma) {
                // Current (though not usable): its section is read.
                EXPECT_EQ(current, 1) << r.key;
            } else {
                EXPECT_EQ(current, 0) << r.key;
                EXPECT_STREQ(value, "unchanged") << r.key;
            }
        }
        const Numbers& want = full ? fullNumbers : sparse ? sparseNumbers : comma ? Numbers{2400, 3, 0, 0} : none;
        // These return the number itself, so a 0 from GetConnDisable looks the same with and
        // without a connection.
        EXPECT_EQ(GetConnBaud(), want.baud);
        EXPECT_EQ(GetConnPopVersion(), want.popVersion);
        EXPECT_EQ(GetConnPasswordRequired(), want.passwordRequired);
        EXPECT_EQ(GetConnDisable(), want.disable);
    }
}

TEST_F(Profile, WritersChangeTheCurrentConnectionOnly)
{
    typedef int (*Writer)(const char*);
    struct Row {
        const char* key;
        Writer write;
    } rows[] = {
        {"YourIP", SetConnYourIp},       {"DestIP", SetConnDestIp},
        {"Router", SetConnRouter},       {"DEFAULT_NEWS", SetConnDefaultNews},
        {"DEFAULT_GOPHER", SetConnDefaultGopher}, {"DEFAULT_WWW", SetConnDefaultWww},
        {"MAIL_GW", SetConnMailGateway}, {"POPSRVR", SetConnPopServer},
        {"is1", SetConnIs1},             {"is2", SetConnIs2},
        {"HOSTNAME", SetConnHostName},   {"DOMAIN_NAME", SetConnDomainName},
        {"REPLY_DOMAIN", SetConnReplyDomain}, {"DNS", SetConnDns},
    };
    // Without a current connection a writer must return 0 and also leave no key behind in [Home].
    use("none.ini");
    for (const Row& r : rows) {
        EXPECT_EQ(r.write("nowhere"), 0) << r.key;
        EXPECT_EQ(TestEtc::raw(netrig, "Home", r.key), "<missing>") << r.key;
    }
    EXPECT_EQ(SetConnPopVersion(4), 0);
    EXPECT_EQ(SetConnNewsServer("nowhere"), 0);

    use("full.ini");
    for (const Row& r : rows) {
        // The value carries the key's name, so a writer that stored under another key would show
        // up in the check.
        std::string value = std::string("new-") + r.key;
        EXPECT_EQ(r.write(value.c_str()), 1) << r.key;
        EXPECT_EQ(TestEtc::raw(netrig, "Home", r.key), value) << r.key;
        // Office is in the same file but not current, so a write reaching it would break the rule.
        EXPECT_EQ(TestEtc::raw(netrig, "Office", r.key), "<missing>") << r.key;
    }
    // Negative numbers pass through unchanged: stored as the text "-7" and read back with the
    // sign.
    EXPECT_EQ(SetConnPopVersion(-7), 1);
    EXPECT_EQ(TestEtc::raw(netrig, "Home", "POPVERSION"), "-7");
    EXPECT_EQ(GetConnPopVersion(), -7);
}

TEST_F(Profile, NewsHoldsOnlyAChoiceOtherThanTheDefault)
{
    use("full.ini");   // NEWS empty, DEFAULT_NEWS=News.Example.ORG
    // The steps run on one file in this order. The first stores a server, so the missing key after
    // the second proves that choosing the default deletes NEWS and does not merely skip the write.
    // The last stores an empty NEWS, which reads as the default too.
    struct Step {
        const char* choice;
        const char* stored;   // NEWS afterwards
        const char* server;   // GetConnNewsServer afterwards
    } steps[] = {
        {"other.example.org", "other.example.org", "other.example.org"},
        {"news.example.org", "<missing>", "News.Example.ORG"},   // the default in other case
        {"NEWS.EXAMPLE.ORG", "<missing>", "News.Example.ORG"},
        {"", "", "News.Example.ORG"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.choice);
        EXPECT_EQ(SetConnNewsServer(s.choice), 1);
        EXPECT_EQ(TestEtc::raw(netrig, "Home", "NEWS"), s.stored);
        CString server;
        EXPECT_EQ(GetConnNewsServer(server), 1);
        EXPECT_STREQ(server, s.server);
    }
    // Without a default every choice is kept.
    SetConnDefaultNews("");
    // The same name was dropped in the second step; with DEFAULT_NEWS empty there is nothing to
    // match, so it is stored.
    EXPECT_EQ(SetConnNewsServer("news.example.org"), 1);
    EXPECT_EQ(TestEtc::raw(netrig, "Home", "NEWS"), "news.example.org");
}

TEST_F(Profile, UsersGetTheirOwnCopyOfTheProgramIni)
{
    use("full.ini");
    // A full base leaves no room for a digit, so numbered copies have to cut it: PELMOTST becomes
    // PELMOTS1.
    std::string program = etc.path("PELMOTST.INI");   // a base of 8 characters
    etc.put("PELMOTST.INI", "[Settings]\nx=1\n");
    CString path;
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);   // the first keeps the file
    EXPECT_STREQ(path, program.c_str());
    // The [Users] section of the program's INI maps each connection to a bare file name; the
    // directory is added when the path is returned.
    EXPECT_EQ(TestEtc::raw(program, "Users", "Home"), "PELMOTST.INI");

    // Has to be a real file: natively put fills only the memory store, so it would leave nothing
    // on disk.
    etc.touch("PELMOTS1.INI");   // taken on disk
    // Changes the current connection directly in the file; the next call must notice it without
    // being told.
    Profile_WriteString("CONNECTION", "CURRENT_CONNECTION", "Office", netrig.c_str());
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);
    EXPECT_STREQ(path, etc.path("PELMOTS2.INI").c_str());
    EXPECT_EQ(TestEtc::raw(program, "Users", "Office"), "PELMOTS2.INI");
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);   // asked again: the same
    EXPECT_STREQ(path, etc.path("PELMOTS2.INI").c_str());

    // A third connection must not get the second one's name, whose file is not made yet.
    Profile_WriteString("CONNECTION", "Third", "PPP", netrig.c_str());
    // Number 1 is taken on disk and number 2 only by Office's entry in [Users], so the third
    // connection must come out as PELMOTS3.INI.
    Profile_WriteString("CONNECTION", "CURRENT_CONNECTION", "Third", netrig.c_str());
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);
    EXPECT_STREQ(path, etc.path("PELMOTS3.INI").c_str());

    // Going back shows that the entries of the other connections left Home's own file in place.
    Profile_WriteString("CONNECTION", "CURRENT_CONNECTION", "Home", netrig.c_str());
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);
    EXPECT_STREQ(path, program.c_str());

    // A long value is taken whole.
    std::string longName(300, 'u');
    Profile_WriteString("Users", "Home", longName.c_str(), program.c_str());
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 1);
    EXPECT_STREQ(path, etc.path(longName).c_str());

    // Only NETRIG.INI changes; the program's INI keeps its [Users] entries, which must not be used
    // without a current connection.
    use("none.ini");
    path = "unchanged";
    EXPECT_EQ(GetUserIniFile(path, program.c_str()), 0);
    EXPECT_STREQ(path, "unchanged");
}

TEST_F(Profile, UniqueNamesCutTheBaseToEightCharacters)
{
    struct Row {
        const char* name;
        // Digits take their room from the base: with 9 names taken the number is 10, so PELMOTST
        // is cut to 6 characters, giving PELMOT10.INI. A short base such as NEWS stays whole, a
        // name without an extension gets .ini, and in A.B.CFG only the last dot starts the
        // extension.
        int taken;   // files NAME1 .. NAMEn made first (as the function would name them)
        const char* want;
    } rows[] = {
        {"PELMOTST.INI", 0, "PELMOTS1.INI"}, {"PELMOTST.INI", 3, "PELMOTS4.INI"},
        {"PELMOTST.INI", 9, "PELMOT10.INI"}, {"NEWS.RC", 0, "NEWS1.RC"},
        {"NOEXT", 0, "NOEXT1.ini"},          {"A.B.CFG", 1, "A.B2.CFG"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The row's index gives each row its own empty directory, which works because r is a
        // reference into rows. Constructing it also points ETC there, so GetEtcDir has to come
        // after it.
        TestEtc fresh(std::string("unique-") + std::to_string(&r - rows));
        CString dir = GetEtcDir();
        for (int n = 1; n <= r.taken; n++) {
            CString made;
            // Each name must exist as a file before the next call, or the function would find the
            // same number free again.
            ASSERT_EQ(MakeUniqueFileName(made, dir, r.name), 1);
            // touch adds the directory itself, so it needs the bare name.
            fresh.touch(GetFileNamePart(made));
        }
        CString path;
        EXPECT_EQ(MakeUniqueFileName(path, dir, r.name), 1);
        EXPECT_STREQ(path, fresh.path(r.want).c_str());
    }
}

TEST(ProfileRules, FileNamePartAndLongValues)
{
    // The part starts after the last backslash or, where there is none, after the first colon, so
    // "a:b:c" gives "b:c".
    struct Part {
        const char* path;
        const char* want;
    } parts[] = {
        {"C:\\ETC\\PELMO.INI", "PELMO.INI"}, {"C:PELMO.INI", "PELMO.INI"}, {"PELMO.INI", "PELMO.INI"},
        {"a:b:c", "b:c"},                   {"dir\\", ""},                {"", ""},
    };
    for (const Part& p : parts) EXPECT_STREQ(GetFileNamePart(p.path), p.want) << p.path;
    // Null must give an empty string and not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(GetFileNamePart(nullptr), "");

    // A plain TEST has no fixture, so it makes its own ETC directory.
    TestEtc etc("profile-long");
    std::string file = etc.path("LONG.INI");
    etc.put("LONG.INI",
            "[S]\nempty=\nnum=123\nneg=-5\nhuge=99999999999\ntiny=-99999999999\nmixed=12abc\nword=abc\n");
    struct Long {
        const char* key;
        // A missing or empty value gives the fallback 77, but text without digits gives 0 and
        // "12abc" stops at 12. Values too large are held at the 32-bit limits. The lowest is
        // written as a subtraction because 2147483648 does not fit a 32-bit long.
        long want;
    } longs[] = {{"missing", 77}, {"empty", 77}, {"num", 123}, {"neg", -5}, {"huge", 2147483647L},
                 {"tiny", -2147483647L - 1}, {"mixed", 12}, {"word", 0}};
    for (const Long& l : longs) EXPECT_EQ(GetProfileLong("S", l.key, 77, file.c_str()), l.want) << l.key;
}
