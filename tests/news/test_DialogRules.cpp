// The server name test and the progress animation's step.
#include <gtest/gtest.h>

#include "news/DialogRules.h"

TEST(DialogRules, ServerNames)
{
    // Blank means nothing but spaces, tabs and line ends. Blanks around or inside a name do not
    // make it blank.
    const struct {
        const char* name;
        bool blank;
    } cases[] = {
        {"", true}, {"   ", true}, {" \t\r\n ", true}, {"news", false}, {"  news.example  ", false}, {"a b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBlankServerName(c.name), c.blank) << "[" << c.name << "]";
}

TEST(DialogRules, AnimationCyclesFourFrames)
{
    int frame = 0;
    // Each result is fed back in, so the five steps from 0 pass the wrap from 3 to 0 and go one
    // further.
    for (int expected : {1, 2, 3, 0, 1}) {
        frame = NextAnimationFrame(frame);
        EXPECT_EQ(frame, expected);
    }
}
