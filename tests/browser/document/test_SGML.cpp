// The SGML parser: source texts and the event trace they give, fed whole, a
// character at a time and split at every byte; the source buffer, progress and
// abort, finish and abort, and running out of memory.
#include "browser/document/include/SGML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/shared/ByteBuffer.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "platform/clock/TickSource.h"
#include "tests/generic/shared/TestHeap.h"
#include "tests/support/AlertRecorder.h"
#include "TraceStream.h"

namespace {

struct Case {
    const char* name;
    std::string source;
    const char* trace;
};

// Element numbers: A 0, B 5, BR 9, H1 21, HTML 30, IMG 32, LI 37, P 46, PLAINTEXT 47,
// TITLE 60, UL 64, XMP 66; entities: Auml 6, amp 34, lt 49.
const Case kCases[] = {
    {"text only", "plain text", "T\"plain text\" finish"},
    {"empty", "", "finish"},
    {"BR slash", "<BR/>", "finish"},
    {"P slash", "a<P/>b", "T\"ab\" finish"},
    {"end tag without name", "<H1>x</>y", "B21 T\"x\" E21 T\"y\" finish"},
    {"end tag without name, nothing open", "a</>b", "T\"ab\" finish"},
    {"amp semicolon", "&amp;x", "&34 T\"x\" finish"},
    {"amp blank", "&amp x", "&34 T\"x\" finish"},
    {"unknown entity", "&foo;", "T\"&foo;\" finish"},
    {"ampersand blank", "& x", "T\"& x\" finish"},
    {"entity names are exact", "&AMP;&Auml;", "T\"&AMP;\" &6 finish"},
    {"reference ended by a tag", "&amp<B>x", "&34 T\"B>x\" finish"},
    {"numeric 65", "&#65;", "T\"A\" finish"},
    {"numeric 0", "&#0;x", "T\"x\" finish"},
    {"numeric empty", "&#;x", "T\"x\" finish"},
    {"numeric ended by a letter", "&#65bc;&#x41;", "T\"Abc;&#x41;\" finish"},
    {"numeric ended by a tag", "&#65<B>", "T\"A\" B5 finish"},
    {"numeric ended inside text", "[&#65xyz] tail", "T\"[Axyz] tail\" finish"},
    {"numeric ended by a blank", "100&#37off and &#65 x", "T\"100%off and A x\" finish"},
    {"numeric before bold", "&#65<b>bold</b>", "T\"A\" B5 T\"bold\" E5 finish"},
    {"numeric forms not read stay", "&#x41;&# x&#&#65;", "T\"&#x41;&# x&#A\" finish"},
    {"numeric right quote", "&#8217;", "T\"\\x92\" finish"},
    {"numeric without code page byte", "&#256;&#9731;", "T\"??\" finish"},
    {"numeric saturates", "&#99999999999;&#4294967361;", "T\"??\" finish"},
    {"XMP keeps tags and references", "<XMP><B>&amp;</xmp>x", "B66 T\"<B>&amp;\" E66 T\"x\" finish"},
    {"XMP end with a blank", "<XMP>a</XMP >b</XMP>", "B66 T\"a</XMP >b\" E66 finish"},
    {"XMP other end tag", "<XMP>a</B>b<<c</XMP>", "B66 T\"a</B>b<<c\" E66 finish"},
    {"PLAINTEXT never ends", "<PLAINTEXT>&amp;<p></PLAINTEXT >", "B47 T\"&amp;<p></PLAINTEXT >\" finish"},
    {"stray UL end", "a</UL>b", "T\"ab\" finish"},
    {"unopened B end", "a</B>b", "T\"a\" E5 T\"b\" finish"},
    {"end tag in any case", "<b>x</B>", "B5 T\"x\" E5 finish"},
    {"quoted greater and blanks", "<IMG ALT=\"a > b\" SRC='x y'>", "B32 ALT=\"a > b\" SRC=\"x y\" finish"},
    {"unquoted and bare", "<img src=a.gif ismap alt=x>", "B32 ALT=\"x\" ISMAP SRC=\"a.gif\" finish"},
    {"blanks around the equals sign", "<A HREF = \"x\" NAME>", "B0 HREF=\"x\" NAME finish"},
    {"duplicate attribute, last wins", "<IMG SRC=a SRC=b>", "B32 SRC=\"b\" finish"},
    {"duplicate attribute without value", "<IMG SRC=a src>", "B32 SRC finish"},
    {"unknown attribute dropped", "<A FOO=1 HREF=x BAR>", "B0 HREF=\"x\" finish"},
    {"values are raw", "<A HREF=\"a&amp;b\">", "B0 HREF=\"a&amp;b\" finish"},
    {"unsorted lists", "<P ALIGN=c ID=i LANG=l INDEX=n><LI SRC=s ID=j>",
     "B46 ALIGN=\"c\" ID=\"i\" LANG=\"l\" INDEX=\"n\" B37 ID=\"j\" SRC=\"s\" finish"},
    {"implicit closes", "<UL><LI>a<H1>b</UL>c", "B64 B37 T\"a\" B21 T\"b\" E21 E64 T\"c\" finish"},
    {"comment skipped", "a<!-- c -->b", "T\"ab\" finish"},
    {"unknown tag skipped", "a<FOO bar>b<>c", "T\"abc\" finish"},
    {"lone less-than skips to greater", "a < b > c", "T\"a  c\" finish"},
    {"title with entity", "<TITLE>Hi &lt;</TITLE>", "B60 T\"Hi \" &49 E60 finish"},
    {"open elements are not ended", "<HTML><H1>x", "B30 B21 T\"x\" finish"},
    {"NUL and high bytes", std::string("a\0\xFF", 3), "T\"a\\x00\\xFF\" finish"},
    {"ends inside a tag", "x<IMG SRC=", "T\"x\" finish"},
    {"ends inside a quote", "x<IMG SRC=\"ab", "T\"x\" finish"},
    {"ends inside a reference", "x&amp", "T\"x\" finish"},
    {"ends inside a literal end", "<XMP>a</XM", "B66 T\"a\" finish"},
};

class SGMLTest : public ::testing::Test {
protected:
    void SetUp() override { WebLib_ResetForTests(); }
    void TearDown() override {
        Busy_End();
        WebLib_ResetForTests();
    }
};

TEST_F(SGMLTest, CasesWholeByCharacterAndSplitAtEveryByte) {
    for (const Case& c : kCases) {
        TraceLog whole = TraceStream_Parse(c.source);
        EXPECT_EQ(whole.trace, c.trace) << c.name;
        EXPECT_TRUE(whole.faults.empty()) << c.name << ": " << whole.faults.front();
        EXPECT_EQ(TraceStream_Parse(c.source, FEED_CHAR).trace, c.trace) << c.name << " by character";
        if (c.source.find('\0') == std::string::npos) {
            EXPECT_EQ(TraceStream_Parse(c.source, FEED_STRING).trace, c.trace) << c.name << " as a string";
        }
        for (size_t cut = 0; cut <= c.source.size(); cut++)
            EXPECT_EQ(TraceStream_Parse(c.source, FEED_BLOCK, {cut}).trace, c.trace) << c.name << " cut at " << cut;
    }
}

TEST_F(SGMLTest, HugeValuesAndDeepNesting) {
    std::string value(1 << 20, 'v');
    TraceLog log = TraceStream_Parse("<IMG ALT=\"" + value + "\" SRC=" + value + ">x");
    EXPECT_EQ(log.trace, "B32 ALT=\"" + value + "\" SRC=\"" + value + "\" T\"x\" finish");
    // Every element stays open inside the one before; the stray ends cost nothing and
    // the end of the outermost closes all of them, without recursion.
    std::string nested = "<BODY>";
    for (int i = 0; i < 200000; i++) nested += "<DIR>x</OL></B>";
    log = TraceStream_Parse(nested + "</BODY>");
    EXPECT_TRUE(log.faults.empty()) << log.faults.front();
    size_t ends = 0;
    for (size_t at = log.trace.find("E16"); at != std::string::npos; at = log.trace.find("E16", at + 1)) ends++;
    EXPECT_EQ(ends, 200000u);
    EXPECT_EQ(log.trace.substr(log.trace.size() - 13), "E16 E8 finish");
}

TEST_F(SGMLTest, SourceBufferStoresLineFeedsAsCrLf) {
    const struct {
        std::string source;
        std::string stored;
    } rows[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"<P>x\r", "<P>x\r"},
    };
    for (const auto& row : rows) {
        ByteBuffer* buffer = ByteBuffer_New();
        ByteBuffer_Append(buffer, "old", 3);
        gSourceBuffer = buffer;
        TraceStream_Parse(row.source);
        EXPECT_EQ(std::string(ByteBuffer_Data(buffer), ByteBuffer_Length(buffer)), row.stored) << row.source;
        gSourceBuffer = nullptr;
        ByteBuffer_Delete(buffer);
    }
}

// Every Progress_Update pumps when each clock reading is 11 ms on.
uint32_t gNow = 0;
uint32_t ticking_clock() { return gNow += 11; }
std::vector<int> gMeter;
void record_meter(int percent) { gMeter.push_back(percent); }
int gPasses = 0;
int gAbortAtPass = -1;
void pump_pass() {
    if (++gPasses == gAbortAtPass) Progress_SetAbort(1);
}

class SGMLProgressTest : public SGMLTest {
protected:
    void SetUp() override {
        SGMLTest::SetUp();
        gNow = 0;
        gMeter.clear();
        gPasses = 0;
        gAbortAtPass = -1;
        Tick_SetSource(ticking_clock);
        BusyDisplay display = {};
        display.setProgress = record_meter;
        previous_ = Busy_SetDisplay(display);
        Busy_SetPumpPass(pump_pass);
    }
    void TearDown() override {
        Busy_SetPumpPass(nullptr);
        Busy_SetDisplay(previous_);
        Tick_SetSource(nullptr);
        SGMLTest::TearDown();
    }
    BusyDisplay previous_;
};

TEST_F(SGMLProgressTest, KnownLengthMovesTheMeterToTheEnd) {
    std::string source = "<H1>0123456789</H1>";   // 19 characters
    gContentLength = static_cast<int32_t>(source.size());
    TraceLog log = TraceStream_Parse(source);
    EXPECT_EQ(log.trace, "B21 T\"0123456789\" E21 finish");
    // The range is set at 0, then one pass per character and the last one at finish.
    EXPECT_EQ(gPasses, 21);
    ASSERT_EQ(gMeter.size(), 21u);
    for (size_t i = 1; i < gMeter.size(); i++) EXPECT_LE(gMeter[i - 1], gMeter[i]);
    EXPECT_EQ(gMeter[0], 0);
    EXPECT_EQ(gMeter[1], 100 * 1 / 19);
    EXPECT_EQ(gMeter.back(), 100);
    EXPECT_EQ(gInterrupted, 0);
}

TEST_F(SGMLProgressTest, UnknownLengthPumpsWithoutMovingTheMeter) {
    TraceLog log = TraceStream_Parse("abc");
    EXPECT_EQ(log.trace, "T\"abc\" finish");
    EXPECT_EQ(gPasses, 4);
    EXPECT_TRUE(gMeter.empty());
}

TEST_F(SGMLProgressTest, AbortSetsInterruptedAndParsingGoesOn) {
    gAbortAtPass = 3;
    TraceLog log = TraceStream_Parse("<B>abcdef</B>");
    EXPECT_EQ(log.trace, "B5 T\"abcdef\" E5 finish");
    EXPECT_EQ(gInterrupted, 1);
    // Once interrupted, finish makes no last call.
    EXPECT_EQ(gPasses, 3);
}

TEST_F(SGMLTest, AbortPassesTheErrorAndSkipsTheEnds) {
    TraceLog log;
    HTDataStream* parser = SGML_new(&gHtmlDtd, TraceStream_New(&log));
    ASSERT_NE(parser, nullptr);
    parser->isa->putString(parser, "<HTML><H1>x");
    parser->isa->abort(parser, "Load error");
    EXPECT_EQ(log.trace, "B30 B21 T\"x\" abort \"Load error\"");
    EXPECT_TRUE(log.aborted);
    EXPECT_FALSE(log.finished);
}

TEST_F(SGMLTest, OutOfMemoryWhenMadeShowsMessageZero) {
    for (long fail = 0; fail < 3; fail++) {
        AlertRecorder alerts;
        ReportRecorder reports;   // the parts' own reports

        TraceLog log;
        HTTagStream* target = TraceStream_New(&log);
        HTDataStream* parser;
        {
            FailingHeap heap(fail);
            parser = SGML_new(&gHtmlDtd, target);
        }
        target->isa->finish(target);
        EXPECT_EQ(parser, nullptr) << "allocation " << fail;
        ASSERT_EQ(alerts.shown().size(), 1u) << "allocation " << fail;
        EXPECT_EQ(alerts.shown()[0].text,
                  "The program was unable to parse the document because the system is running low on memory.");
    }
}

TEST_F(SGMLTest, OutOfMemoryForAStackNodeIsReported) {
    ReportRecorder reports;
    TraceLog log;
    HTDataStream* parser = SGML_new(&gHtmlDtd, TraceStream_New(&log));
    ASSERT_NE(parser, nullptr);
    parser->isa->putString(parser, "<HTML>");
    {
        FailingHeap heap(0);
        parser->isa->putString(parser, "<H1>x</H1>y");
    }
    parser->isa->finish(parser);
    EXPECT_EQ(log.trace, "B30 B21 T\"xy\" finish");
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].first, "generic/shared/SGML");
    EXPECT_EQ(reports.reports()[0].second, "start_element");
}

}  // namespace
