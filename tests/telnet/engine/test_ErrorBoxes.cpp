// The numbered error boxes and the Windows Sockets error boxes: texts and captions.
#include <gtest/gtest.h>

#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/TermelaStrings.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Each row gets its own fixture, so the size check counts that row's box alone. In these rows the
// caption's number is the id less 300 in three digits: 301 gives TCPT001 and 336 gives TCPT036.
TEST(ErrorBoxes, NumberedCaptions) {
    const struct {
        int id;
        const char* caption;
        const char* text;
    } cases[] = {
        {301, "Telnet error: TCPT001", "Blinking failure in emulator: Insufficient Resources"},
        {313, "Telnet error: TCPT013", "Session Connect Error -- Host Name MUST be Specified!"},
        {317, "Telnet error: TCPT017",
         "Error loading the specified translation table.\r\nThe default translation table will be used."},
        {336, "Telnet error: TCPT036", "Cannot locate TCPTRML.FON!"},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        ErrorBox(nullptr, c.id);
        ASSERT_EQ(f.shell.boxes.size(), 1u);
        EXPECT_EQ(f.shell.boxes[0].caption, c.caption);
        EXPECT_EQ(f.shell.boxes[0].text, c.text);
        EXPECT_EQ(f.shell.boxes[0].type, TN_MB_ICONHAND | TN_MB_TASKMODAL);
    }
    EngineFixture f;
    // Id 0 is valid input and shows no box.
    ErrorBox(nullptr, 0);
    EXPECT_TRUE(f.shell.boxes.empty());
}

// The text joins two lookups: the message id picks the call's name (9003 gives connect) and the
// socket error picks the description. A code without a description, such as 12345, still shows its
// number after ERRNO.
TEST(ErrorBoxes, SocketErrorTexts) {
    const struct {
        int message, error;
        const char* text;
    } cases[] = {
        {9003, 10061, "connect( ):  Connection refused ERRNO = 10061"},
        {9001, 11001, "WSAAsyncGetHostByName( ):  Authoritative Answer: Host not found ERRNO = 11001"},
        {9008, 10004, "recv( ):  Interrupted system call ERRNO = 10004"},
        {9009, 0, "send( ):  Unknown Error Number ERRNO = 0"},
        {9010, 12345, "socket( ):  Unknown Error Number ERRNO = 12345"},
        {9006, 11004, "WSAAsyncSelect( ):  Valid name, no data record of requested type ERRNO = 11004"},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        // SocketErrorBox has no parameter for the error code, so the fake must hold it before the
        // call.
        f.sockets.error = c.error;
        SocketErrorBox(nullptr, c.message);
        ASSERT_EQ(f.shell.boxes.size(), 1u);
        EXPECT_EQ(f.shell.boxes[0].text, c.text);
        EXPECT_EQ(f.shell.boxes[0].caption, "Telnet error: Windows Sockets Call");
        EXPECT_EQ(f.shell.boxes[0].type, TN_MB_ICONHAND | TN_MB_TASKMODAL);
    }
    EngineFixture f;
    // Here the code is an argument, because WSAStartup returns its error directly.
    StartupErrorBox(nullptr, 10092);
    ASSERT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.shell.boxes[0].text,
              "WSAStartup( ):  Version of Windows Sockets requested not supported ERRNO = 10092");
}

// One post follows the box only when bytes are waiting and no event is queued: 12 waiting gives 1,
// 12 with a queued event gives 0. The return value is the same count.
TEST(ErrorBoxes, SessionBoxHoldsSocketEventsAndResumesReading) {
    const struct {
        unsigned long waiting;
        bool queued;
        int posted;
    } cases[] = {{0, false, 0}, {12, false, 1}, {12, true, 0}};
    for (const auto& c : cases) {
        EngineFixture f;
        f.sockets.waiting = c.waiting;
        f.sockets.queued = c.queued;
        EXPECT_EQ(SessionErrorBox(FakeWindow(0), 319, 0), c.posted);
        EXPECT_EQ(LiveSessions[0].ErrorShowing, 0);
        EXPECT_EQ(static_cast<int>(f.sockets.posts.size()), c.posted);
    }
}

TEST(ErrorBoxes, EveryTextIsInTheStringTable) {
    // In Windows the texts come from the resources: each must equal the table's.
    for (const TermelaStringRow* row = TermelaStringTable; row->text; ++row) {
        // The buffer must hold the longest text with its terminator, or the comparison fails on a
        // cut text.
        char buffer[300];
        TermelaLoadString(row->id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, row->text) << row->id;
    }
}
}  // namespace
