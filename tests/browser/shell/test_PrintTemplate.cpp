// The header and footer templates, at a chosen time.
#include "browser/shell/PrintTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixes the facts at page 2 of 3 and at 14:07 on 5 March 1995, unless the hour is changed. In
// struct tm years count from 1900 and months from 0, hence 95 and 2.
std::string Expand(const std::string& text, const char* address = "http://h/a.htm", int hour = 14,
                   const std::string& title = "The Title") {
    struct tm when = {};
    when.tm_year = 95;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = hour;
    when.tm_min = 7;
    when.tm_wday = 0;
    PrintTemplateFacts facts = {title.c_str(), address, 2, 3, &when};
    char out[512];
    Print_ExpandTemplateText(text.c_str(), &facts, out, sizeof out);
    return out;
}

}  // namespace

// An unknown code keeps its ampersand, as does a lone one at the end. In "&&&" the first two
// become one "&" and the third stays, giving "&&".
TEST(PrintTemplate, EveryCode) {
    struct Row {
        const char* text;
        const char* expected;
    } rows[] = {
        {"&w|&W", "The Title|The Title"},
        {"&u|&U", "http://h/a.htm|http://h/a.htm"},
        {"Page &p of &P", "Page 2 of 3"},
        {"&d", "Mar  5 1995"},
        {"&D", " 5 Mar 1995"},
        {"&t", "02:07 PM"},
        {"&T", "14:07"},
        {"a && b", "a & b"},
        {"&x&1", "&x&1"},
        {"end &", "end &"},
        {"&&&", "&&"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.expected, Expand(row.text)) << row.text;
    // A null address expands to nothing, and the text around the code is kept.
    EXPECT_EQ("[]", Expand("[&u]", nullptr)) << "no address";
    EXPECT_EQ("09:07 AM", Expand("&t", nullptr, 9));
}

TEST(PrintTemplate, LongResultsAreCutAt511Characters) {
    std::string title(300, 't');
    // 300 letters and a title of 300 would make 600, but the 512-byte buffer leaves room for 211
    // of the title.
    std::string r = Expand(std::string(300, 'a') + "&w", "", 14, title);
    EXPECT_EQ(511u, r.size());
    EXPECT_EQ(std::string(300, 'a'), r.substr(0, 300));
    // A 64-character template of codes, as the dialog allows.
    std::string codes;
    while (codes.size() < 64) codes += "&w";
    // 32 codes of 20 characters each would make 640.
    EXPECT_EQ(511u, Expand(codes, "", 14, std::string(20, 'T')).size());
    EXPECT_EQ("w&ww&w", Expand("&w&w", "", 14, "w&w")) << "a title is not expanded again";
    EXPECT_EQ(std::string(64, 'w'), Expand(std::string(64, 'w')));
}
