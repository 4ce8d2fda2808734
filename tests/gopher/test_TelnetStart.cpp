// What a telnet item starts: the command line by port, the record that starts nothing,
// and hosts from menu lines that must never reach a command line.
#include <gtest/gtest.h>

#include <string>

#include "gopher/TelnetStart.h"
#include "tests/gopher/GopherCoreTest.h"

TEST(TelnetStart, CommandLineByPort)
{
    const struct {
        unsigned short port;
        const char* line;
    } cases[] = {
        {0, "tn -e h.example"},
        {23, "tn -e h.example"},
        {2323, "tn -e h.example 2323"},
        {65535, "tn -e h.example 65535"},
    };
    for (const auto& c : cases) {
        TelnetStartPlan plan = PlanTelnetStart(TRUE, "tn", "-e", "h.example", c.port);
        EXPECT_EQ(TelnetStartAction::kStart, plan.action) << c.port;
        EXPECT_EQ(c.line, S(plan.commandLine)) << c.port;
    }
    EXPECT_EQ("tn  10.0.0.1", S(PlanTelnetStart(TRUE, "tn", "", "10.0.0.1", 23).commandLine));
}

TEST(TelnetStart, RecordsThatStartNothing)
{
    EXPECT_EQ(TelnetStartAction::kNothing, PlanTelnetStart(FALSE, "tn", "", "h.example", 23).action);
    EXPECT_EQ(TelnetStartAction::kNothing, PlanTelnetStart(TRUE, "", "", "h.example", 23).action);
    // Nothing would start, so a bad host needs no box either.
    EXPECT_EQ(TelnetStartAction::kNothing, PlanTelnetStart(FALSE, "tn", "", "x;y", 23).action);
}

TEST(TelnetStart, HostsFromMenuLines)
{
    const std::string longHost(2000, 'a');
    const struct {
        std::string host;
        bool safe;
    } cases[] = {
        {"h.example", true}, {"10.0.0.1", true}, {"a-b.c", true},  {longHost, true},
        {"a b", false},      {"-x", false},      {"h\"q", false},  {"x;y", false},
        {"", false},         {"a\tb", false},    {"a&b", false},   {"h\xe9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.safe, IsSafeTelnetHost(C(c.host))) << c.host;
        TelnetStartPlan plan = PlanTelnetStart(TRUE, "tn", "", C(c.host), 23);
        EXPECT_EQ(c.safe ? TelnetStartAction::kStart : TelnetStartAction::kRefuseHost, plan.action) << c.host;
        if (!c.safe) {
            EXPECT_TRUE(plan.commandLine.IsEmpty()) << c.host;
            EXPECT_NE(std::string::npos, S(plan.refusal).find("\"" + c.host + "\"")) << c.host;
        }
    }
    // A long refused host is named by its start.
    TelnetStartPlan plan = PlanTelnetStart(TRUE, "tn", "", C(longHost + " x"), 23);
    EXPECT_EQ(TelnetStartAction::kRefuseHost, plan.action);
    EXPECT_LT(plan.refusal.GetLength(), 300);
}
