// The block lists: subjects without a leading "re:", authors without blanks at the ends.
#include <gtest/gtest.h>

#include "news/Blocking.h"

TEST(Blocking, Subjects)
{
    // One entry has the prefix and one does not. Both block a subject with or without it, so the
    // prefix must be dropped on both sides of the comparison.
    CStringArray blocked;
    blocked.Add("Re: x");
    blocked.Add("Plain");
    // Only one prefix goes: "Re: Re: x" becomes "Re: x", which is not "x". "re:x" has no blank
    // after the colon and stays whole. Case is ignored in the prefix but not in the rest.
    const struct {
        const char* subject;
        bool blocked;
    } cases[] = {
        {"x", true},          {"RE: x", true},        {"re:   x  ", true}, {"re:x", false},
        {"Re: Re: x", false}, {"Re: X", false},       {"Plain", true},     {"Re: Plain", true},
        {"plain", false},     {"Plain and more", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBlockedSubject(c.subject, blocked) != FALSE, c.blocked) << '"' << c.subject << '"';
    EXPECT_FALSE(IsBlockedSubject("x", CStringArray()));
}

TEST(Blocking, Authors)
{
    // Blanks, tabs and line ends are dropped at the two ends only. A doubled blank inside or a
    // different case makes another author.
    CStringArray blocked;
    blocked.Add("Bot <bot@example.org>");
    const struct {
        const char* from;
        bool blocked;
    } cases[] = {
        {"Bot <bot@example.org>", true},           {"  Bot <bot@example.org>\t", true},
        {"\r\nBot <bot@example.org>\r\n", true},   {"bot <bot@example.org>", false},
        {"Bot  <bot@example.org>", false},         {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBlockedAuthor(c.from, blocked) != FALSE, c.blocked) << '"' << c.from << '"';
}
