// What the text pane shows of an article file.
#include <gtest/gtest.h>

#include <string>

#include "news/ArticleDisplay.h"

namespace {

// 16 bytes of subject line, 11 of sender line and 2 for the blank line: the body starts at offset
// 29.
const std::string kHead = "Subject: Hello\r\nFrom: Abc\r\n\r\n";
const std::string kBody = "Uryyb jbeyq\r\n";   // "Hello world" in rot 13

// A file of exactly n bytes: the header, then x up to the end.
std::string OfSize(size_t n, char filler = 'x') { return kHead + std::string(n - kHead.size(), filler); }

}  // namespace

TEST(ArticleDisplay, SizesAndSpoilers)
{
    // The form feed sits at offset 33, well inside the part that is read, while the file has
    // 40,034 bytes. Both conditions hold, and the case below expects the spoiler status to win.
    std::string spoiler = kHead + "Look\f" + std::string(40000, 'x');
    // The sizes step over the limit one byte at a time: 32,676 still loads and 32,677 does not. In
    // the last form feed case the character is at offset 32,700, beyond what is read, so only the
    // size can decide the status.
    const struct {
        const char* name;
        std::string file;
        const char* status;
        int beeps;
    } cases[] = {
        {"32675 bytes", OfSize(32675), "Article loaded", 0},
        {"32676 bytes lose their last byte quietly", OfSize(32676), "Article loaded", 0},
        {"32677 bytes", OfSize(32677), "Article too large to be displayed", 1},
        {"a form feed", kHead + "A\fB\r\n", "Spoiler Alert!", 2},
        {"a form feed in a too-large file", spoiler, "Spoiler Alert!", 2},
        {"a form feed past what is read", OfSize(32700) + "\f", "Article too large to be displayed", 1},
        {"empty", "", "Article loaded", 0},
    };
    for (const auto& c : cases) {
        // As a caller would, this hands over at most kArticleReadLimit bytes together with the
        // full file size. The size is the only sign that something was cut off.
        ArticleDisplay d = DisplayArticle(c.file.substr(0, kArticleReadLimit), static_cast<long>(c.file.size()),
                                          false, false);
        EXPECT_STREQ(d.status, c.status) << c.name;
        EXPECT_EQ(d.beeps, c.beeps) << c.name;
        // The text shown must lie within the bytes that were read, counted from where it starts in
        // the file.
        EXPECT_LE(d.start + d.text.size(), static_cast<size_t>(kArticleReadLimit)) << c.name;
    }
}

TEST(ArticleDisplay, HeadersAndRot13)
{
    const std::string file = kHead + kBody;
    // start is an offset into the file, but rotFrom is an offset into the text shown, with -1 for
    // no rot 13. With rot 13 it is therefore 0 when the headers are hidden and 29 when they are
    // shown.
    const struct {
        const char* name;
        std::string file;
        bool full, rot13;
        size_t start;
        long rotFrom;
        std::string text;
    } cases[] = {
        {"plain", file, false, false, kHead.size(), -1, kBody},
        {"full headers", file, true, false, 0, -1, file},
        {"rot 13", file, false, true, kHead.size(), 0, "Hello world\r\n"},
        {"rot 13 with full headers keeps them readable", file, true, true, 0, static_cast<long>(kHead.size()),
         kHead + "Hello world\r\n"},
        {"no blank line shows from the start", "Just text\r\nmore\r\n", false, false, 0, -1, "Just text\r\nmore\r\n"},
        {"no blank line, rot 13 with full headers", "Nop\r\n", true, true, 0, 0, "Abc\r\n"},
        {"NULs kept in their place", std::string("A: b\r\n\r\nx\0y", 11), false, false, 8, -1,
         std::string("x\0y", 3)},
    };
    for (const auto& c : cases) {
        // The NUL case gives its length, 11, because a plain literal would stop at the NUL. Its
        // headers and blank line take 8 bytes, which leaves the three bytes "x", NUL, "y".
        ArticleDisplay d = DisplayArticle(c.file, static_cast<long>(c.file.size()), c.full, c.rot13);
        EXPECT_EQ(d.start, c.start) << c.name;
        EXPECT_EQ(d.rot13From, c.rotFrom) << c.name;
        EXPECT_EQ(d.text, c.text) << c.name;
    }
}
