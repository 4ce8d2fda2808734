// The XHDR kinds: names sent, the order the article list asks them in, and listed lines
// stored in the group's records, good and bad.
#include <gtest/gtest.h>

#include <string>

#include "news/XhdrKinds.h"

namespace {
// Checks the XHDR request text, the order in which header kinds are asked for, and how
// StoreXhdrLine turns a listed line into a field of an article record. The storing cases each
// start from a new group holding one read article, so a change in the record count or the read
// flag can be traced to the line just stored. This helper passes the length along when it copies a
// CString, so the whole text is compared.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
}  // namespace

TEST(XhdrKinds, NamesCommandsAndOrder)
{
    // The position in this array is the kind's number.
    const char* names[] = {"unknown", "lines", "subject", "from", "message-id", "references", "date"};
    for (int kind = 0; kind <= 6; kind++)
        EXPECT_STREQ(XhdrName(kind), names[kind]) << kind;
    for (int outside : {-1, 7, 4096})
        EXPECT_STREQ(XhdrName(outside), "unknown") << outside;
    EXPECT_EQ(S(XhdrCommand(kXhdrMessageId, 1, 101)), "XHDR message-id 1-101\r\n");
    EXPECT_EQ(S(XhdrCommand(9, 5, 5)), "XHDR unknown 5-5\r\n");
    std::string order;
    // A next kind of 0 ends the chain, which gives date, from, lines, subject and message-id.
    for (int kind = kXhdrFirstKind; kind; kind = XhdrNextKind(kind))
        order += std::to_string(kind) + " ";
    EXPECT_EQ(order, "6 3 1 2 4 ");
    // References are not part of that chain, and asking for what follows them ends it at once.
    EXPECT_EQ(XhdrNextKind(kXhdrReferences), 0);
}

TEST(XhdrKinds, StoredLines)
{
    const std::string big(5000, 'b');
    // The number must be followed by a blank, a tab or the end of the line, so "12x value" is
    // refused but "11" is stored with an empty subject. Trailing blanks are kept. Line counts are
    // held to 16 bits, so 99999999999 becomes 32767, and text that is no number gives 0. An
    // unknown kind still creates the record but fills no field.
    const struct {
        int kind;
        std::string line;
        long number;   // -1: left out
        const char* field;   // "lines", "subject", ... of the record afterwards
        std::string value;
    } cases[] = {
        {kXhdrSubject, "5 Re: a subject  ", 5, "subject", "Re: a subject  "},
        {kXhdrFrom, "6\tAnn <ann@example.org>", 6, "from", "Ann <ann@example.org>"},
        {kXhdrMessageId, "7 <7@example.org>", 7, "message-id", "<7@example.org>"},
        {kXhdrReferences, "8 <1@x> <2@x>", 8, "references", "<1@x> <2@x>"},
        {kXhdrDate, "9 Mon, 1 Jan 1996 10:00:00 +0000", 9, "date", "Mon, 1 Jan 1996 10:00:00 +0000"},
        {kXhdrLines, "10 42", 10, "lines", "42"},
        {kXhdrLines, "10 (none)", 10, "lines", "0"},
        {kXhdrLines, "10 99999999999", 10, "lines", "32767"},
        {kXhdrLines, "10 -99999", 10, "lines", "-32768"},
        {kXhdrSubject, "11", 11, "subject", ""},
        {kXhdrSubject, "12 " + big, 12, "subject", big},
        {kXhdrUnknown, "13 whatever", 13, "subject", ""},
        {42, "13 whatever", 13, "subject", ""},
        {kXhdrSubject, "no number", -1, "", ""},
        {kXhdrSubject, "", -1, "", ""},
        {kXhdrSubject, "12x value", -1, "", ""},
        {kXhdrSubject, "99999999999999 value", -1, "", ""},
        {kXhdrSubject, "0 below the range", -1, "", ""},
        {kXhdrSubject, "101 above the range", -1, "", ""},
    };
    for (const auto& c : cases) {
        CNewsgroup group("g");
        // Article 5 exists beforehand and is read, so the case numbered 5 updates a record where
        // the other accepted lines create one.
        CArticleInfo* read = group.AddArticle(5, TRUE);
        // The range asked for is 1 to 100, which is why 0 and 101 are refused.
        CArticleInfo* got = StoreXhdrLine(group, c.kind, c.line.c_str(), 1, 100);
        if (c.number < 0) {
            EXPECT_EQ(got, nullptr) << c.line;
            // A refused line must leave no record behind, so just article 5 remains.
            EXPECT_EQ(group.RecordCount(), 1) << c.line;
            continue;
        }
        ASSERT_NE(got, nullptr) << c.line;
        // The returned pointer has to be the group's own record, not a copy.
        EXPECT_EQ(got, group.FindArticle(c.number)) << c.line;
        EXPECT_EQ(got->m_nNumber, c.number);
        std::string field = c.field;
        std::string value = field == "lines" ? std::to_string(got->m_nLines)
                            : field == "subject" ? S(got->m_strSubject)
                            : field == "from" ? S(got->m_strFrom)
                            : field == "message-id" ? S(got->m_strMessageId)
                            : field == "references" ? S(got->m_strReferences)
                                                    : S(got->m_strDate);
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(got->m_bRead, got == read) << c.line;   // an existing record stays read; a new one is unread
    }
}
