// The busy pump's filter, one row per rule, with the ranges that keep the wheel and
// the extra mouse buttons out.
#include "generic/shared/HTBusyFilter.h"

#include <gtest/gtest.h>

namespace {

// One message with the state it meets: `stop` says that it is meant for the Stop window,
// `abortable` that the frame may be interrupted. The name appears when a row fails.
struct Row {
    const char* name;
    unsigned message;
    uintptr_t wParam;
    int stop;
    int abortable;
    BusyVerdict verdict;
};

// One-letter names keep a row of the table on one line.
const BusyVerdict D = BUSY_DISPATCH, X = BUSY_DROP, A = BUSY_ABORT;

// The rows fix an order of rules. The Stop window comes first: Esc there is dispatched, although
// the frame is abortable. Then Esc and the right click abort, or are dropped if the frame cannot
// be aborted. The ranges are tested at their edges: 0x20E is dropped and 0x20F passes, 0xAD is
// dropped and 0xAE passes, 0x38F is dropped and 0x390 passes. For 0x0112 the low four bits of
// wParam do not count, so 0xF042 is treated as 0xF040.
const Row kRows[] = {
    {"any input for the Stop window", 0x0201, 0, 1, 1, D},        // WM_LBUTTONDOWN
    {"Esc for the Stop window", 0x0100, 0x1B, 1, 1, D},
    {"Esc in an abortable frame", 0x0100, 0x1B, 0, 1, A},
    {"right click in an abortable frame", 0x0204, 0, 0, 1, A},
    {"Esc in a non-abortable frame", 0x0100, 0x1B, 0, 0, X},
    {"right click in a non-abortable frame", 0x0204, 0, 0, 0, X},
    {"other key down", 0x0100, 'A', 0, 1, X},
    {"Esc key up", 0x0101, 0x1B, 0, 1, X},
    {"character", 0x0102, 'a', 0, 1, X},
    {"dead character", 0x0103, 0, 0, 1, X},
    {"system key down", 0x0104, 0x09, 0, 1, D},
    {"system key up", 0x0105, 0x73, 0, 0, D},
    {"system character", 0x0106, 0, 0, 1, X},
    {"system dead character", 0x0107, 0, 0, 1, X},
    {"0x108", 0x0108, 0, 0, 1, X},
    {"unicode character", 0x0109, 0, 0, 1, X},
    {"0x10A passes", 0x010A, 0, 0, 1, D},
    {"next window", 0x0112, 0xF040, 0, 1, D},
    {"previous window", 0x0112, 0xF050, 0, 1, D},
    {"task list", 0x0112, 0xF130, 0, 1, D},
    {"hot key", 0x0112, 0xF150, 0, 1, D},
    {"next window with the system's low bits", 0x0112, 0xF042, 0, 1, D},
    {"close", 0x0112, 0xF060, 0, 1, X},
    {"minimize", 0x0112, 0xF020, 0, 1, X},
    {"key menu", 0x0112, 0xF100, 0, 1, X},
    {"mouse move", 0x0200, 0, 0, 1, X},
    {"left click", 0x0201, 0, 0, 1, X},
    {"double click", 0x0203, 0, 0, 1, X},
    {"right button up", 0x0205, 0, 0, 1, X},
    {"middle button", 0x0207, 0, 0, 1, X},
    {"0x209", 0x0209, 0, 0, 1, X},
    {"wheel", 0x020A, 0, 0, 1, X},
    {"extra button down", 0x020B, 0, 0, 1, X},
    {"extra button double click", 0x020D, 0, 0, 1, X},
    {"horizontal wheel", 0x020E, 0, 0, 1, X},
    {"0x20F passes", 0x020F, 0, 0, 1, D},
    {"non-client mouse move", 0x00A0, 0, 0, 1, X},
    {"non-client click", 0x00A1, 0, 0, 1, X},
    {"non-client 0xA9", 0x00A9, 0, 0, 1, X},
    {"non-client extra button", 0x00AB, 0, 0, 1, X},
    {"non-client extra double click", 0x00AD, 0, 0, 1, X},
    {"0x9F passes", 0x009F, 0, 0, 1, D},
    {"0xAE passes", 0x00AE, 0, 0, 1, D},
    {"pen first", 0x0380, 0, 0, 1, X},
    {"pen last", 0x038F, 0, 0, 1, X},
    {"0x390 passes", 0x0390, 0, 0, 1, D},
    {"paint", 0x000F, 0, 0, 1, D},
    {"timer", 0x0113, 1, 0, 1, D},
    {"size", 0x0005, 0, 0, 1, D},
    {"close message", 0x0010, 0, 0, 1, D},
    {"set cursor", 0x0020, 0, 0, 1, D},
    {"application message", 0x8001, 0, 0, 1, D},
};

}  // namespace

TEST(HTBusyFilter, EachRuleDecides) {
    // EXPECT lets the loop go on after a mismatch, so one run lists all the rows that a changed
    // rule affects.
    for (const Row& row : kRows)
        EXPECT_EQ(Busy_ClassifyMessage(row.message, row.wParam, row.stop, row.abortable), row.verdict)
            << row.name;
}
