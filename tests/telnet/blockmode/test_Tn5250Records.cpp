// 5250 records in and out: assembly across calls, faulty records and what follows them,
// negative responses, the reads, the query and Save Screen replies sent back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/telnet/support/Tn3270Session.h"
#include "tests/telnet/support/Tn5250Dump.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
constexpr auto H = Tn5250Bytes;
const std::string kEor = H({0xFF, 0xEF});
// The header this side sends back: the last host header with the length and flags set.
std::string Reply(uint8_t opcode, const std::string& data, uint8_t flags = 0) {
    return Tn5250Record(opcode, data, flags) + kEor;
}
constexpr auto DataOf = Tn5250DataOf;

// Row 2: an input field with MDT holding "AB", a signed numeric one with MDT holding
// "12-"; row 3: an input field without MDT; the cursor in the last column of row 1.
const std::string kScreen =
    H({0x04, 0x11, 0x00, 0x08, 0x01, 0x03, 0x00, 0x00, 0x00}) + H({0x11, 0x02, 0x01, 0x1D, 0x48, 0x00, 0x20, 0x00, 0x05}) +
    H({0xC1, 0xC2}) + H({0x11, 0x02, 0x14, 0x1D, 0x4F, 0x00, 0x20, 0x00, 0x03, 0xF1, 0xF2, 0x60}) +
    H({0x11, 0x03, 0x01, 0x1D, 0x40, 0x00, 0x20, 0x00, 0x03}) + H({0x13, 0x01, 0x50});

// The session's EBCDIC plane from an address.
std::string Plane(Tn5250Session&, int from, int n) {
    Tn5250Entry entry(FakeWindow(0), 0);
    return std::string(reinterpret_cast<const char*>(entry.Block()->EbcdicPlane + from), static_cast<size_t>(n));
}

TEST(Tn5250Records, AssembledAcrossCalls) {
    const std::string record = Tn5250Record(3, H({0x04, 0x11, 0x00, 0x00, 0x11, 0x01, 0x01, 0xC1, 0xC2}));
    // Header 6 + 4, data in three pieces; then every byte alone.
    std::vector<std::vector<size_t>> cuttings = {{6, 10, 13, 16}};
    std::vector<size_t> each;
    for (size_t i = 1; i < record.size(); ++i)
        each.push_back(i);
    cuttings.push_back(each);
    for (const auto& cuts : cuttings) {
        Tn5250Session s;
        size_t at = 0;
        for (size_t cut : cuts) {
            s.feed(record.substr(at, cut - at), false);
            at = cut;
        }
        s.feed(record.substr(at));
        EXPECT_EQ(Plane(s, 0, 3), H({0xC1, 0xC2, 0x00}));
        EXPECT_TRUE(s.f.shell.boxes.empty());
        s.expectUnlocked("records");
    }
}

TEST(Tn5250Records, RecordsWithoutData) {
    Tn5250Session s;
    s.feed(Tn5250Record(6, ""));
    EXPECT_EQ(s.sent(), Reply(6, H({0x01, 0x01, 0x00})));
    s.feed(Tn5250Record(8, ""));
    EXPECT_EQ(s.sent(), Reply(8, std::string(1920, '\0')));
    s.feed(Tn5250Record(4, ""));
    const std::string save = s.sent();
    EXPECT_EQ(DataOf(save).substr(0, 8), H({0x04, 0x12, 0x04, 0x40, 0x04, 0x11, 0x00, 0x42}));
    EXPECT_EQ(DataOf(save).substr(DataOf(save).size() - 3), H({0x14, 0x01, 0x01})) << "no read command before any";
}

// Each faulty record shows box 332; the good one after it works.
TEST(Tn5250Records, FaultyRecordsAreDropped) {
    const std::string good = Tn5250Record(3, H({0x04, 0x11, 0x00, 0x00, 0xC1}));
    std::vector<std::pair<std::string, std::string>> cases;
    for (int n = 0; n < 10; ++n)
        cases.push_back({"length " + std::to_string(n), H({0, n, 0x12, 0xA0, 0, 0, 4, 0, 0, 3}) + "\x04\x40"});
    cases.push_back({"type", H({0, 12, 0x12, 0xA1, 0, 0, 4, 0, 0, 3, 0x04, 0x40})});
    cases.push_back({"cut by the record end", Tn5250Record(3, H({0x04, 0x11, 0x00, 0x00, 0xC2})).substr(0, 12)});
    cases.push_back({"header cut", good.substr(0, 7)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Tn5250Session s;
        s.feed(c.second);
        ASSERT_FALSE(s.f.shell.boxes.empty());
        EXPECT_EQ(s.f.shell.boxes.back().text, "5250 emulator: Receive data failure");
        s.feed(good);
        EXPECT_EQ(Plane(s, 0, 1), H({0xC1}));
        s.expectUnlocked("a faulty record");
    }
}

TEST(Tn5250Records, OneByteOverTheRecordSize) {
    Tn5250Session s;
    std::string data = H({0x04, 0x11, 0x00, 0x00}) + std::string(TN5250_RECORD_SIZE - 14, '\xC3') + "\xC4";
    s.feed(Tn5250Record(3, data));
    ASSERT_EQ(s.f.shell.boxes.size(), 1u);
    EXPECT_EQ(s.f.shell.boxes.back().text, "5250 emulator: Receive data failure");
    EXPECT_EQ(Plane(s, 0, 1920).find('\xC4'), std::string::npos) << "the byte past the size is not taken";
    s.feed(Tn5250Record(3, H({0x04, 0x11, 0x00, 0x00, 0x11, 0x01, 0x01, 0xC1})));
    EXPECT_EQ(Plane(s, 0, 1), H({0xC1}));
}

// Sense codes go back after a header with ERR, with the box naming the code.
TEST(Tn5250Records, NegativeResponses) {
    const struct {
        const char* name;
        std::string record;
        uint32_t sense;
    } cases[] = {
        {"not an escape", Tn5250Record(3, H({0x05})), 0x10050121},
        {"unknown command", Tn5250Record(3, H({0x04, 0x99})), 0x10050121},
        {"prefix 0", Tn5250Record(3, H({0x00, 0x04, 0x40}), 0, 0x80), 0x10050121},
        {"prefix past the data", Tn5250Record(3, H({0x09, 0x04, 0x40}), 0, 0x80), 0x10050121},
        {"clear unit alternate 0x01", Tn5250Record(3, H({0x04, 0x20, 0x01})), 0x10030101},
        {"WSF length 3", Tn5250Record(3, H({0x04, 0xF3, 0x00, 0x03, 0xD9, 0x70})), 0x10050110},
        {"WSF past the data", Tn5250Record(3, H({0x04, 0xF3, 0x00, 0x09, 0xD9, 0x70, 0x00})), 0x10050121},
        {"query without its flag", Tn5250Record(3, H({0x04, 0xF3, 0x00, 0x04, 0xD9, 0x70})), 0x10050121},
        {"roll with top 0", Tn5250Record(3, H({0x04, 0x23, 0x01, 0x00, 0x05})), 0x10030105},
        {"SOH length 8", Tn5250Record(3, H({0x04, 0x11, 0, 0, 0x01, 0x08, 0, 0, 0, 0, 0, 0, 0, 0})), 0x10050121},
        {"SF past the data", Tn5250Record(3, H({0x04, 0x11, 0, 0, 0x1D, 0x40, 0x00, 0x86})), 0x10050121},
        {"EA length 0", Tn5250Record(3, H({0x04, 0x11, 0, 0, 0x03, 0x01, 0x05, 0x00})), 0x10050121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tn5250Session s;
        s.feed(c.record);
        const std::string code = H({static_cast<int>(c.sense >> 24), static_cast<int>(c.sense >> 16 & 0xFF),
                                    static_cast<int>(c.sense >> 8 & 0xFF), static_cast<int>(c.sense & 0xFF)});
        const std::string sent = s.sent();
        ASSERT_GE(sent.size(), 16u);
        EXPECT_EQ(sent.substr(7, 1), H({0x80})) << "ERR";
        EXPECT_EQ(DataOf(sent), code);
        ASSERT_FALSE(s.f.shell.boxes.empty());
        char text[80];
        snprintf(text, sizeof text, "Data stream processing error, sense code %X sent to Kestrion", c.sense);
        EXPECT_EQ(s.f.shell.boxes.back().text, text);
        EXPECT_EQ(s.f.shell.boxes.back().caption, "Telnet Error: 5250 emulator");
        s.feed(Tn5250Record(3, H({0x04, 0x11, 0x00, 0x00, 0xC1})));
        EXPECT_EQ(Plane(s, 0, 1), H({0xC1})) << "the next record works";
    }
}

TEST(Tn5250Records, QueryReply) {
    Tn5250Session s;
    s.feed(Tn5250Record(3, H({0x04, 0xF3, 0x00, 0x05, 0xD9, 0x70, 0x00})));
    const std::string data = DataOf(s.sent());
    ASSERT_EQ(data.size(), 59u);
    EXPECT_EQ(data.substr(0, 8), H({0x00, 0x00, 0x88, 0x00, 0x39, 0xD9, 0x70, 0x80}));
    EXPECT_EQ(data.substr(30, 7), H({0xF3, 0xF1, 0xF7, 0xF9, 0xF0, 0xF0, 0xF2}));
    EXPECT_EQ(static_cast<uint8_t>(data[50]), 0x31);
}

TEST(Tn5250Records, ReadAnswers) {
    const struct {
        const char* name;
        std::string command;
        std::string data;
    } cases[] = {
        {"Read Immediate", H({0x04, 0x72}),
         H({0x01, 0x50, 0x00, 0xC1, 0xC2, 0x40, 0x40, 0x40, 0xF1, 0xD2, 0x40, 0x40, 0x40})},
        {"Read Immediate Alternate", H({0x04, 0x83}),
         H({0x01, 0x50, 0x00, 0x11, 0x02, 0x02, 0xC1, 0xC2, 0x00, 0x00, 0x00, 0x11, 0x02, 0x15, 0xF1, 0xD2, 0x60})},
        {"Read Screen", H({0x04, 0x62}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tn5250Session s;
        s.feed(Tn5250Record(3, kScreen));
        ASSERT_TRUE(s.f.shell.boxes.empty()) << s.f.shell.boxes.back().text;
        s.sent();
        s.feed(Tn5250Record(3, c.command));
        const std::string data = DataOf(s.sent());
        if (c.data.empty())
            EXPECT_EQ(data.size(), 1920u);
        else
            EXPECT_EQ(data, c.data);
    }
}

// The answers a pending read gives an AID key: a modified field of nulls sends its SBA
// alone; Read MDT Alternate sends a field's inner and trailing nulls as they are.
TEST(Tn5250Records, PendingReadAnswers) {
    const std::string screen = H({0x04, 0x11, 0x00, 0x08, 0x11, 0x02, 0x01, 0x1D, 0x48, 0x00, 0x20, 0x00, 0x03}) +
                               H({0x11, 0x02, 0x0A, 0x1D, 0x48, 0x00, 0x20, 0x00, 0x03, 0xC1}) + H({0x13, 0x01, 0x50});
    const struct {
        const char* name;
        int nullsToBlanks, trimNulls;
        std::string data;
    } cases[] = {
        {"Read MDT Fields", 1, 1, H({0x01, 0x50, 0xF1, 0x11, 0x02, 0x02, 0x11, 0x02, 0x0B, 0xC1})},
        {"Read MDT Alternate", 0, 1, H({0x01, 0x50, 0xF1, 0x11, 0x02, 0x02, 0x11, 0x02, 0x0B, 0xC1, 0x00, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tn5250Session s;
        s.feed(Tn5250Record(3, screen));
        ASSERT_TRUE(s.f.shell.boxes.empty()) << s.f.shell.boxes.back().text;
        s.sent();
        {
            Tn5250Entry entry(FakeWindow(0), 0);
            entry.Block()->Aid = 0xF1;
            Tn5250AnswerRead(0, c.nullsToBlanks, c.trimNulls, 1);
        }
        EXPECT_EQ(DataOf(s.sent()), c.data);
        s.expectUnlocked(c.name);
    }
}

// A Save Screen reply sent back restores the planes and the table, also at 27 x 132 with
// 500 fields, whose reply is bigger than 8 KiB.
TEST(Tn5250Records, SaveScreenRepliesRestore) {
    std::string big = H({0x04, 0x20, 0x00, 0x04, 0x11, 0x00, 0x08});
    for (int i = 0; i < TN5250_MAX_FIELDS; ++i) {
        const int at = i * 7;
        big += H({0x11, at / 132 + 1, at % 132 + 1, 0x1D, i % 2 ? 0x48 : 0x40, 0x00, 0xB1, 0xA0, 0x20, 0x00, 0x05,
                  0xC1 + i % 9});
    }
    for (const std::string& screen : {kScreen, big}) {
        Tn5250Session s;
        s.feed(Tn5250Record(3, screen + H({0x04, 0x52, 0x00, 0x00})));
        ASSERT_TRUE(s.f.shell.boxes.empty()) << s.f.shell.boxes.back().text;
        s.sent();
        s.feed(Tn5250Record(4, ""));
        const std::string reply = DataOf(s.sent());
        EXPECT_GT(reply.size(), screen == big ? 8192u : 0u);
        EXPECT_EQ(reply.substr(reply.size() - 4), H({0x04, 0x52, 0x00, 0x00}));
        Tn5250Session back;
        back.feed(Tn5250Record(3, reply));
        ASSERT_TRUE(back.f.shell.boxes.empty()) << back.f.shell.boxes.back().text;
        Tn5250Entry a(FakeWindow(0), 0);
        const Tn5250Block copy = *a.Block();
        EXPECT_EQ(copy.Cells, screen == big ? 3564 : 1920);
        EXPECT_EQ(copy.Format.Count, screen == big ? 500 : 3);
        EXPECT_EQ(copy.Cursor, screen == big ? 1 : 79);
    }
    // Both sessions of one fixture would share the ring; the two are compared plane by plane.
    Tn5250Session s;
    s.feed(Tn5250Record(3, kScreen));
    s.sent();
    s.feed(Tn5250Record(4, ""));
    const std::string reply = DataOf(s.sent());
    const std::string before = Plane(s, 0, 1920);
    s.feed(Tn5250Record(3, H({0x04, 0x40})));
    EXPECT_NE(Plane(s, 0, 1920), before);
    s.feed(Tn5250Record(3, reply));
    EXPECT_EQ(Plane(s, 0, 1920), before);
    Tn5250Entry entry(FakeWindow(0), 0);
    EXPECT_EQ(Tn5250FieldCount(), 3);
    EXPECT_EQ(Tn5250FieldStart(1), 100);
    EXPECT_EQ(Tn5250FieldFfw(1), 0x004F);
}
// Two sessions whose headers arrive in pieces between each other's keep their own
// records and echo their own opcodes.
// Clear Unit back to 80 columns after a write near the end of the 132-column screen: the
// data of the next Write To Display lands on the small screen, from its start.
TEST(Tn5250Records, ClearUnitStartsWritingAtTheTop) {
    Tn5250Session s;
    s.feed(Tn5250Record(3, H({0x04, 0x20, 0x00, 0x04, 0x11, 0x00, 0x00, 0x11, 0x1B, 0x84, 0x04, 0x40,
                              0x04, 0x11, 0x00, 0x00, 0xC1})));
    Tn5250Entry entry(FakeWindow(0), 0);
    EXPECT_EQ(entry.Block()->Cells, 1920);
    EXPECT_EQ(Plane(s, 0, 1), H({0xC1}));
    EXPECT_EQ(entry.Block()->WriteAddress, 1);
}

TEST(Tn5250Records, TwoSessionsKeepTheirHeaders) {
    Tn5250Session s;
    SessionRecord& second = s.f.prepare(1, "ORV-5250");
    second.Emulator = &EmulatorTable[EM_5250];
    second.EmulatorIndex = EM_5250;
    second.TranslationTableHandle = s.f.memory.globalAlloc(512);
    second.Translation = static_cast<uint8_t*>(s.f.memory.globalLock(second.TranslationTableHandle));
    ASSERT_EQ(Tn5250Open(FakeWindow(1), 1), 1);
    auto feed = [](int session, const std::string& bytes, bool end) {
        Tn5250Entry entry(FakeWindow(session), session);
        Tn5250AssembleRecords(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        if (end)
            Tn5250EndOfRecord();
    };
    const std::string first = Tn5250Record(6, ""), other = Tn5250Record(8, "");
    feed(0, first.substr(0, 5), false);
    feed(1, other.substr(0, 5), false);
    feed(0, first.substr(5), true);
    EXPECT_EQ(s.sent(), Reply(6, H({0x01, 0x01, 0x00})));
    feed(1, other.substr(5), true);
    EXPECT_EQ(s.sent(), Reply(8, std::string(1920, '\0')));
    EXPECT_TRUE(s.f.shell.boxes.empty());
    Tn5250Close(FakeWindow(1), 1);
}

// A 5250 session reached as the program reaches it: negotiated through TelnetParse, every
// host byte after that through it too, so records end at IAC EOR.
struct Tn5250Parsed : Tn3270Session {
    Tn5250Parsed() : Tn3270Session("ORV-5250") {}
    std::string dump() {
        std::string out = "grid: " + std::to_string(record().Columns) + "x" + std::to_string(record().Rows) +
                          "\nsent: " + Tn3270HexBytes(f.sockets.sent) + "\nboxes:";
        for (const auto& box : f.shell.boxes)
            out += " [" + box.text + "]";
        Tn5250Entry entry(FakeWindow(0), 0);
        if (entry.Block() == nullptr)
            return out + "\nno block\n";
        return out + "\nproblem: " + Tn5250BlockProblem(*entry.Block()) + "\n" + Tn5250Dump(*entry.Block());
    }
};

// Telnet records as the host sends them: IAC doubled, IAC EOR after each.
std::string Telnet(const std::string& records) {
    std::string out;
    for (char c : records)
        out += c == '\xFF' ? std::string("\xFF\xFF") : std::string(1, c);
    return out + kEor;
}

// Whole, cut at every byte and in random pieces, the stream leaves one state: a screen
// with 0xFF in it, Clear Unit Alternate and a screen at 27 x 132, two records in one
// telnet record, a faulty record and its negative response, a read and its answer.
TEST(Tn5250Records, SplitRecordsThroughTheTelnetParserGiveTheSameState) {
    {
        Tn5250Parsed s;
        ASSERT_EQ(s.record().EmulatorIndex, EM_5250) << "the 5250 row runs after the negotiation";
    }
    const std::string alternate =
        H({0x04, 0x20, 0x00, 0x04, 0x11, 0x00, 0x08, 0x11, 0x1B, 0x80, 0xC1, 0x11, 0x02, 0x02, 0x1D, 0x48, 0x00,
           0x20, 0x00, 0x04, 0xC2, 0xFF, 0x13, 0x02, 0x03});
    const std::string stream = Telnet(Tn5250Record(3, kScreen + H({0xC3, 0xFF}))) +
                               Telnet(Tn5250Record(3, H({0x04, 0x52, 0x00, 0x00})) + Tn5250Record(6, "")) +
                               Telnet(Tn5250Record(3, H({0x04, 0x99}))) + Telnet(Tn5250Record(3, alternate)) +
                               Telnet(Tn5250Record(3, H({0x04, 0x72})));
    {
        // One fixture at a time: the split runs make their own.
        Tn5250Parsed whole;
        whole.feed(stream);
        EXPECT_EQ(whole.f.memory.globalLockCount(EmulatorSlots[0].StateHandle), 0u) << "the record ends unlock";
        EXPECT_EQ(Current5250Block, nullptr);
        const std::string dump = whole.dump();
        EXPECT_NE(dump.find("grid: 132x28"), std::string::npos) << dump;
        EXPECT_NE(dump.find("problem: \n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("count: 1\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("[Data stream processing error, sense code 10050121"), std::string::npos) << dump;
    }
    const std::string failure = SplitRunsAgree(
        stream, [] { return std::make_unique<Tn5250Parsed>(); }, [](Tn5250Parsed& s) { return s.dump(); },
        [](const std::string& run, const std::string& all) {
            return run == all ? std::string() : "the dump\n" + run + "(whole:\n" + all + ")";
        });
    EXPECT_EQ(failure, "");
}
}  // namespace
