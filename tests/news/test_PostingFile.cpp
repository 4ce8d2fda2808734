// The posting file's header lines against goldens (order, optional lines, the English
// month of the Message-ID under a German locale), header values cleaned of CR, LF and
// NUL, the follow-up's subject and references, quoting an article file, and the
// editor's command line.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "NewsTestSupport.h"
#include "news/PostingFile.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

// Builds posting headers, follow-up fields, quoted text and editor command lines, and compares
// them with golden files or literal strings. The headers depend on the time, the tick and the zone
// label, so a FixedPostingTime must be alive while they are made. The tests write their scratch
// files under relative names and read them back byte for byte, which brings line ends into the
// comparison. MakeMessageId takes its time and tick as arguments and can be tested without the
// fixed clock.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

const NewsLocalTime kNow = {1996, 3, 5, 2, 14, 7, 9, 60};
bool FixedClock(NewsLocalTime* out)
{
    *out = kNow;
    return true;
}

// The news clock at kNow, the tick at 4242 and the zone label MET while it lives.
struct FixedPostingTime {
    // Members are built in this order and destroyed in reverse, after the destructor body has run.
    // The old clock is therefore back in place before tick and etc go.
    TestEtc etc{"posting-file"};
    SetTick tick;
    NewsClock previous;
    // NewsClock_Set returns the clock it replaces, and that is kept for the destructor. Without
    // the restore, later tests would go on running at kNow.
    FixedPostingTime() : previous(NewsClock_Set(FixedClock))
    {
        etc.put("NETRIG.INI", "[time]\nTime.Zone.Label=MET\n");
        SetTick::Value() = 4242;
    }
    ~FixedPostingTime() { NewsClock_Set(previous); }
};

std::string Golden(const char* name) { return ReadFile(std::string(TARNWELL_FIXTURES) + "/news/posting/" + name); }

const PostingIdentity kIdentity = {"jdoe", "host.example", "ORV Scrivane 3.0"};

}  // namespace

TEST(PostingFile, HeadersAgainstGoldens)
{
    FixedPostingTime time;
    PostingFields all;
    all.newsgroups = "test.a,test.post";
    all.subject = "Re: Article 7";
    all.references = "<6.test-a@tarnwell.test> <7.test-a@tarnwell.test>";
    all.keywords = "keys";
    all.distribution = "world";
    all.organization = "Example Net";
    all.followupTo = "test.post";
    all.summary = "in short";
    all.replyTo = "john@example.org";
    PostingFields plain;
    plain.newsgroups = "test.post";
    plain.subject = "Hello";
    const struct {
        const char* golden;
        // The fields are held by reference, so all and plain must outlive the table; the identity
        // is a copy, which lets one row leave out the newsreader.
        const PostingFields& fields;
        PostingIdentity identity;
    } cases[] = {
        {"all_headers.txt", all, kIdentity},
        {"plain.txt", plain, kIdentity},
        {"no_newsreader.txt", plain, {"jdoe", "host.example", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ASSERT_TRUE(WritePostingHeaders("posting_headers.txt", c.fields, c.identity));
        EXPECT_EQ(ReadFile("posting_headers.txt"), Golden(c.golden));
    }
    // The directory does not exist, so the file cannot be created and the failure must come back
    // as false.
    EXPECT_FALSE(WritePostingHeaders("no_such_dir/posting.txt", plain, kIdentity));

    // The month is English whatever the locale says.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "German_Germany.1252") ||
                        std::setlocale(LC_ALL, "deu");
#ifdef _WIN32
    EXPECT_TRUE(german);   // Wine's C library knows the German locale
#endif
    (void)german;
    NewsLocalTime may = kNow;
    may.month = 5;
    EXPECT_EQ(S(MakeMessageId(may, 4242, "host.example")), "<1996May05.140709.4242@host.example>");
    may.month = 12;
    EXPECT_EQ(S(MakeMessageId(may, 1, "h")), "<1996Dec05.140709.1@h>");
    // The locale belongs to the whole process, so it is set back for the tests that run later.
    std::setlocale(LC_ALL, "C");
}

TEST(PostingFile, HeaderValuesLoseCrLfAndNul)
{
    // CR, LF and NUL are removed with nothing put in their place, so two lines close up into
    // "twolines". A tab stays.
    const struct {
        std::string value, cleaned;
    } cases[] = {
        {"plain", "plain"},
        {"two\r\nlines", "twolines"},
        {"Subject\rwith CR", "Subjectwith CR"},
        {std::string("nul\0inside", 10), "nulinside"},
        {"tab\tkept", "tab\tkept"},
        {"\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(CleanHeaderValue(CString(c.value.data(), static_cast<int>(c.value.size())))), c.cleaned)
            << c.cleaned;

    FixedPostingTime time;
    PostingFields fields;
    fields.newsgroups = "test.post";
    fields.subject = "Hi\r\nControl: cancel <x@y>";
    // The length of 7 counts five visible characters, the LF and the NUL, so both unwanted bytes
    // really reach the formatter.
    fields.references = CString("<a@b>\n\0", 7);
    CString text = FormatPostingHeaders(fields, {"jo\re", "ho\nst", ""});
    // If the line break survived, "Control: cancel" would become a header of its own. With it
    // removed, the text stays part of the subject.
    EXPECT_NE(S(text).find("Subject: HiControl: cancel <x@y>\n"), std::string::npos) << S(text);
    // The first LF ends the header line and the second is the empty line that closes the headers.
    // The value's own LF would have made a third.
    EXPECT_NE(S(text).find("References: <a@b>\n\n"), std::string::npos) << S(text);
    // The identity is cleaned like the fields: "jo", CR, "e" and "ho", LF, "st" join to joe@host.
    EXPECT_NE(S(text).find("From: joe@host\n"), std::string::npos) << S(text);
    EXPECT_EQ(S(text).find('\r'), std::string::npos);
}

TEST(PostingFile, FollowUpSubjectAndReferences)
{
    // "re:" in any case counts as a prefix and is left as typed, with or without a blank after it.
    // "Re x" has no colon, so it gets a prefix, and an empty subject becomes "Re: " alone.
    const struct {
        const char *subject, *followUp;
    } subjects[] = {
        {"re: x", "re: x"}, {"RE:x", "RE:x"}, {"Re x", "Re: Re x"}, {"", "Re: "}, {"Article 7", "Re: Article 7"},
    };
    for (const auto& c : subjects)
        EXPECT_EQ(S(FollowUpSubject(c.subject)), c.followUp) << c.subject;

    // The blank between the two parts appears only when both have text, so an empty side leaves no
    // stray blank.
    const struct {
        const char *references, *messageId, *joined;
    } references[] = {
        {"<1@x> <2@x>", "<3@x>", "<1@x> <2@x> <3@x>"},
        {"", "<3@x>", "<3@x>"},
        {"<1@x>", "", "<1@x>"},
        {"", "", ""},
    };
    for (const auto& c : references)
        EXPECT_EQ(S(FollowUpReferences(c.references, c.messageId)), c.joined) << c.references << "|" << c.messageId;
}

TEST(PostingFile, QuotingAnArticleFile)
{
    const std::string longLine(3000, 'q');
    // The 3000-character line must get a single ">" at its start, even if it is read in several
    // parts. The final "last" has no line end of its own but gets one when quoted.
    WriteFile("quoted_article.txt", "Subject: Article 7\r\nFrom: poster\r\n\r\nfirst\r\n" + longLine + "\r\nlast");
    CStdioFile out;
    ASSERT_TRUE(out.Open("quote_out.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    EXPECT_TRUE(QuoteArticle(out, "poster writes:", "quoted_article.txt"));
    // The call fails, but its introductory line has already been written, as the end of the
    // expected text shows.
    EXPECT_FALSE(QuoteArticle(out, "nobody writes:", "quoted_missing.txt"));
    // Closing flushes what the file object still buffers; reading back earlier could miss the end.
    out.Close();
    EXPECT_EQ(ReadFile("quote_out.txt"), "poster writes:\r\n>Subject: Article 7\r\n>From: poster\r\n>\r\n>first\r\n>" +
                                             longLine + "\r\n>last\r\nnobody writes:\r\n");
}

TEST(PostingFile, EditorCommandLines)
{
    // The path is quoted when it contains a blank or a tab, so that it stays one argument. The
    // editor text is passed on as it is, because it may carry options of its own such as "-w".
    const struct {
        const char *editor, *path, *line;
    } cases[] = {
        {"NOTEPAD.EXE", "C:\\ETC\\PSTARTCL.TXT", "NOTEPAD.EXE C:\\ETC\\PSTARTCL.TXT"},
        {"NOTEPAD.EXE", "C:\\My Files\\PSTARTCL.TXT", "NOTEPAD.EXE \"C:\\My Files\\PSTARTCL.TXT\""},
        {"edit.exe -w", "Z:\\tmp\\a\tb.txt", "edit.exe -w \"Z:\\tmp\\a\tb.txt\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(EditorCommandLine(c.editor, c.path)), c.line);
}
