// The record buffer (doubling, filling, flushing, record ends, send errors), the screen
// runs over a 3270 character plane, the per-session type-ahead rings and the local
// record blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/RecordOutput.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
std::string B(std::initializer_list<int> bytes) { return tn3270::Bytes(bytes); }
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A fixture whose current session is 0 (socket 5), the record buffer empty.
struct Sends : EngineFixture {
    Sends() {
        SetCurrentSession(FakeWindow(0), 0);
        RecordOutInit();
    }
};

// A recorder that notes each send's size in the socket events.
struct SizedSockets : FakeSockets {
    int send(TnSocket s, const void* data, int length, int flags) override {
        const int n = FakeSockets::send(s, data, length, flags);
        events.push_back("send " + std::to_string(length));
        return n;
    }
};

TEST(RecordOutput, AppendingDoublesAndFlushes) {
    const struct {
        const char* name;
        void (*write)();
        std::string sent;       // after the write and a flush
        std::vector<size_t> sends;
    } cases[] = {
        {"escaped 41 FF 42", [] { RecordOutWriteEscaped(U(B({0x41, 0xFF, 0x42})), 3); }, B({0x41, 0xFF, 0xFF, 0x42}),
         {4}},
        {"escaped FF FF", [] { RecordOutWriteEscaped(U(B({0xFF, 0xFF})), 2); }, B({0xFF, 0xFF, 0xFF, 0xFF}), {4}},
        {"plain FF", [] { RecordOutWrite(U(B({0xFF, 0x01})), 2); }, B({0xFF, 0x01}), {2}},
        {"nothing", [] { RecordOutWrite(U("x"), 0); }, "", {}},
        {"end of record", [] { RecordOutWrite(U("ab"), 2), RecordOutEndRecord(); }, "ab" + B({0xFF, 0xEF}), {4}},
        {"break", [] { RecordOutSendBreak(); }, B({0xFF, 0xF3}), {2}},
        {"9000 bytes at once", [] { RecordOutWrite(U(std::string(9000, 'a')), 9000); }, std::string(9000, 'a'),
         {8192, 808}},
        {"a record that fills the buffer", [] {
             RecordOutWrite(U(std::string(8192, 'b')), 8192);
             RecordOutEndRecord();
         },
         std::string(8192, 'b') + B({0xFF, 0xEF}), {8192, 2}},
        {"doubling across the buffer's end", [] {
             RecordOutWrite(U(std::string(8191, 'c')), 8191);
             RecordOutWriteEscaped(U(B({0xFF})), 1);
         },
         std::string(8191, 'c') + B({0xFF, 0xFF}), {8192, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sends f;
        SizedSockets sockets;
        Engine_Install({&sockets, &f.memory, &f.shell, &f.shell, &f.shell});
        c.write();
        RecordOutFlush();
        EXPECT_EQ(sockets.sent, c.sent);
        std::vector<size_t> sends;
        for (const std::string& e : sockets.events)
            sends.push_back(std::stoul(e.substr(5)));
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(RecordOutHeld(), 0);
    }
}

TEST(RecordOutput, SendErrorShowsItsBoxAndEmptiesTheBuffer) {
    Sends f;
    f.sockets.sendTakes = {-10054};
    RecordOutWrite(U("lost"), 4);
    RecordOutEndRecord();
    ASSERT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.shell.boxes[0].caption, "Telnet error: Windows Sockets Call");
    EXPECT_NE(f.shell.boxes[0].text.find("send( ): "), std::string::npos);
    EXPECT_EQ(RecordOutHeld(), 0);
    RecordOutWrite(U("next"), 4);
    RecordOutFlush();
    EXPECT_EQ(f.sockets.sent, "next");
}

TEST(RecordOutput, SendGoesToTheCurrentWindowsSession) {
    Sends f;
    f.prepare(3);
    SetCurrentSession(FakeWindow(3), 3);
    EXPECT_EQ(RecordOutSend(U("abc"), 3), 4);
    EXPECT_EQ(f.sockets.sent, "abc");
}

// Runs of the character plane of a running 3270 session: doubled (Put) or not (Copy),
// held to the buffer.
TEST(RecordOutput, ScreenRuns) {
    const struct {
        bool doubled;
        int position, count;
        std::string sent;
    } cases[] = {
        {true, 0, 4, B({0xC1, 0xFF, 0xFF, 0xC2, 0xFF, 0xFF})},
        {false, 0, 4, B({0xC1, 0xFF, 0xC2, 0xFF})},
        {true, 1918, 5, B({0x00, 0xC3})},
        {true, 1920, 1, ""},
        {true, -1, 3, ""},
    };
    for (const auto& c : cases) {
        Tn3270Session s("ORV-3278-2-E");
        s.feed(tn3270::Record(B({0xF5, 0xC3, 0xC1, 0xFF, 0xC2, 0xFF}) + tn3270::Sba(1919) + B({0xC3})));
        Tn3270Entry entry(FakeWindow(0), 0);
        s.f.sockets.sent.clear();
        if (c.doubled)
            RecordOutPutScreenRun(c.position, c.count);
        else
            RecordOutCopyScreenRun(c.position, c.count);
        RecordOutFlush();
        EXPECT_EQ(s.f.sockets.sent, c.sent) << c.position << "+" << c.count;
    }
}

// Entries of a length byte and the bytes; a ring that keeps one byte free; the writer
// wraps with a 0 mark; each session has its own ring.
TEST(RecordOutput, TypeAheadRing) {
    EngineFixture f;
    SetCurrentSession(FakeWindow(0), 0);
    const std::string entry(9, 'k');
    TypeAheadInit();
    // Ten bytes an entry: the 40th would end at the ring's end and leave no byte free.
    for (int i = 0; i < 39; ++i)
        ASSERT_EQ(TypeAheadPut(U(entry), 9), 1) << i;
    EXPECT_EQ(TypeAheadPut(U(entry), 9), 0);
    // Two-byte entries at 390 to 396; then two bytes are left, and with the read pointer
    // at the base nothing may wrap onto it.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(TypeAheadPut(U("x"), 1), 1) << i;
    EXPECT_EQ(TypeAheadPut(U("x"), 1), 0);

    const uint8_t* got = nullptr;
    EXPECT_EQ(TypeAheadGet(&got), 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 9), entry);
    EXPECT_EQ(TypeAheadGet(&got), 9);
    // Room at the base now: a 15-byte entry does not end before the ring's end, so it wraps.
    EXPECT_EQ(TypeAheadPut(U(std::string(15, 'w')), 15), 1);
    EXPECT_EQ(TypeAheadEntries(0), 37 + 4 + 1) << "counted across the wrap mark";
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(TypeAheadGet(&got), 9) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TypeAheadGet(&got), 1) << i;
    EXPECT_EQ(TypeAheadGet(&got), 15) << "the wrap mark leads to the base";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 15), std::string(15, 'w'));
    EXPECT_EQ(TypeAheadGet(&got), 0);
    EXPECT_EQ(TypeAheadEntries(0), 0);

    TypeAheadReset();
    EXPECT_EQ(TypeAheadPut(U(std::string(255, 'm')), 255), 1) << "255 bytes fit an empty ring";
    TypeAheadReset();
    EXPECT_EQ(TypeAheadPut(U(std::string(256, 'm')), 256), 0);
    EXPECT_EQ(TypeAheadPut(U("z"), 0), 0) << "an empty entry would read as the wrap mark";

    // Session 1's keys stay in session 1.
    TypeAheadReset();
    TypeAheadPut(U("zero"), 4);
    SetCurrentSession(FakeWindow(1), 1);
    TypeAheadInit();
    TypeAheadPut(U("one"), 3);
    EXPECT_EQ(TypeAheadEntries(0), 1);
    EXPECT_EQ(TypeAheadEntries(1), 1);
    EXPECT_EQ(TypeAheadGet(&got), 3);
    EXPECT_EQ(TypeAheadGet(&got), 0);
    SetCurrentSession(FakeWindow(0), 0);
    EXPECT_EQ(TypeAheadGet(&got), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 4), "zero");
}

struct Record {
    int Value;
    BlockHandle Handle;
};

TEST(RecordOutput, LocalRecordBlocks) {
    EngineFixture f;
    Record* r = LocalBlockNew<Record>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Value, 0);
    ASSERT_EQ(f.memory.blocks.count(r->Handle), 1u);
    EXPECT_TRUE(f.memory.blocks[r->Handle].local);
    EXPECT_EQ(f.memory.blocks[r->Handle].locks, 1u);
    const BlockHandle h = r->Handle;
    LocalBlockDelete(r);
    EXPECT_EQ(f.memory.blocks.count(h), 0u);
    LocalBlockDelete<Record>(nullptr);
    Record zero{};
    LocalBlockDelete(&zero);   // a zero handle frees nothing
    f.memory.failFrom = f.memory.allocations;
    EXPECT_EQ(LocalBlockNew<Record>(), nullptr);

    char to[4] = "abc";
    EXPECT_EQ(FarMemCopy(to, "xyz", 2), 2);
    EXPECT_STREQ(to, "xyc");
    EXPECT_EQ(FarMemCopy(nullptr, "xyz", 2), 2);
    EXPECT_EQ(FarMemCopy(to, nullptr, 2), 2);
    EXPECT_STREQ(to, "xyc");
}
}  // namespace
