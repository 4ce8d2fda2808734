// Atoms: equal texts give equal atoms, case counts, and a full heap gives no atom.
#include "generic/shared/HTAtom.h"

#include <gtest/gtest.h>

#include <string>

#include "TestHeap.h"

namespace {

// The tests intern texts and compare the numbers that come back, which are positive for a text and
// 0 for null or a refused allocation. HTAtom_string turns a number back into its text. The table
// is shared, so the fixture empties it around each test, which is why numbering starts again at 1.
// This path is the source name that failure reports are expected to carry.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTATOM";

class HTAtomTest : public testing::Test {
protected:
    void SetUp() override { HTAtom_freeAll(); }
    void TearDown() override { HTAtom_freeAll(); }
};

}  // namespace

TEST_F(HTAtomTest, EqualTextsGiveTheSameAtom) {
    HTAtom html = HTAtom_intern("text/html");
    EXPECT_EQ(html, 1) << "the first atom is index 0 plus one";
    EXPECT_EQ(HTAtom_intern("text/html"), html);
    HTAtom upper = HTAtom_intern("TEXT/HTML");
    EXPECT_NE(upper, html);
    EXPECT_STREQ(HTAtom_string(html), "text/html");
    EXPECT_STREQ(HTAtom_string(upper), "TEXT/HTML");
    HTAtom high = HTAtom_intern("text/\xE9\xFF");
    EXPECT_STREQ(HTAtom_string(high), "text/\xE9\xFF");
    EXPECT_GT(HTAtom_intern(""), 0) << "the empty text is a text";
}

TEST_F(HTAtomTest, NoTextIsAtomZero) {
    EXPECT_EQ(HTAtom_intern(nullptr), 0);
    EXPECT_EQ(HTAtom_string(0), nullptr);
    EXPECT_EQ(HTAtom_string(-3), nullptr);
    HTAtom a = HTAtom_intern("a");
    // The only atom here is a, so the next number lies past the end of the table.
    EXPECT_EQ(HTAtom_string(a + 1), nullptr);
}

TEST_F(HTAtomTest, FullHeapGivesNoAtomAndKeepsTheOthers) {
    // The recorder is set up before the first failure so that it sees both reports.
    ReportRecorder recorder;
    {
        FailingHeap heap(0);
        EXPECT_EQ(HTAtom_intern("text/plain"), 0) << "the table cannot be made";
    }
    HTAtom plain = HTAtom_intern("text/plain");
    ASSERT_GT(plain, 0);
    // A name longer than the pool makes it grow, which the heap refuses.
    std::string huge(HASH_INITIAL_POOL * 2, 'x');
    {
        FailingHeap heap(0);
        EXPECT_EQ(HTAtom_intern(huge.c_str()), 0);
        EXPECT_EQ(HTAtom_intern("text/plain"), plain) << "known atoms need no memory";
    }
    // Just the two refused interns report; finding a known atom on the full heap adds nothing.
    EXPECT_EQ(recorder.reports(), (std::vector<ReportRecorder::Report>{
                                      {kSource, "HTAtom_intern"}, {kSource, "HTAtom_intern"}}));
    EXPECT_STREQ(HTAtom_string(plain), "text/plain");
    // The refused intern used up no number, so the same text now gets the next one.
    EXPECT_EQ(HTAtom_intern(huge.c_str()), plain + 1);
}

TEST_F(HTAtomTest, TextsStayPutWhileTheTableGrows) {
    const char* html = HTAtom_string(HTAtom_intern("text/html"));
    // Enough new atoms to move the table's pool several times.
    std::string name(1000, 'n');
    for (int i = 0; i < 200; i++) {
        // Remainder and quotient by 26 make each name unique: i = 27 gives "bb" and i = 199 gives
        // "rh".
        name[0] = static_cast<char>('a' + i % 26);
        name[1] = static_cast<char>('a' + i / 26);
        ASSERT_GT(HTAtom_intern(name.c_str()), 0);
    }
    EXPECT_STREQ(html, "text/html");
    // This compares pointers, not texts: callers may hold a string while other atoms are added.
    EXPECT_EQ(HTAtom_string(HTAtom_intern("text/html")), html);
}
