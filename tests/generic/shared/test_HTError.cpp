// The error service: every text byte-exact, the boxes its calls show, and texts that
// must be cut or shown literally.
#include "generic/shared/HTError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/AlertRecorder.h"

namespace {

// Holds the error service to full copies of its texts and then to the boxes it puts up. The
// message and string tables are compared first, row by row, with what the service returns. After
// that, calls run while an AlertRecorder is alive, which notes the kind, text and caption of a box
// and the animation setting during it, and which also supplies queued answers to prompts. The last
// test makes no recorder, so the native boxes write to stderr, where the output is captured.
struct TextRow {
    // For kMessages this is the index into ERR_Messages, for kStrings the id given to the string
    // lookup.
    unsigned number;
    const char* text;
};

// Compared byte for byte, including the two blanks after a full stop. The %s places matter too,
// because the reports fill them in order.
const TextRow kMessages[] = {
    {0, "The program was unable to %s because the system is running low on memory."},
    {1, "Out of memory: %s %s"},
    {2, "The program couldn't save the file %s.  The disk may be full."},
    {3, "The program couldn't create the external viewer file %s.  The disk may be full."},
    {4, "The program couldn't copy to the clipboard."},
    {5, "The program could not initialize the network.  Make sure your network connection is configured correctly.  You can still view local files."},
    {6, "Some of your preferences were invalid or corrupted.  You may need to set them again."},
    {7, "The program could not find an address for the system '%s'."},
    {8, "The system that looks up network addresses for you didn't reply to the program's request within the allotted time."},
    {9, "Your system is not properly configured to look up network addresses."},
    {10, "The network connection that was being used closed unexpectedly."},
    {11, "The server that was providing information didn't send its data within the allotted time."},
    {12, "The system could not successfully connect to a server."},
    {13, "The program could not successfully send a request for data to a server."},
    {14, "All of the available network connections from this system were in use."},
    {15, "A network connection did not close down properly."},
    {16, "This program is not configured to read news."},
    {17, "The attempt to load '%s' failed."},
    {18, "The picture '%s' did not load properly."},
    {19, "No URL was specified."},
    {20, "Clicking on this picture does different things depending on where you click.  You must first load the image by clicking on it with the right mouse button."},
    {21, "The program tried to load data that was in an unexpected format, or which had a filename that implied a different format.  The program thought the file had format '%s' and needed to convert it to format '%s'."},
    {22, "The server sent a message which the program couldn't understand, so '%s' didn't load."},
    {23, "The authorization you sent for '%s' wasn't valid."},
    {24, "The server considered the request for '%s' an invalid request."},
    {25, "You must pay to access '%s'."},
    {26, "You are not allowed to access '%s'."},
    {27, "The server couldn't find '%s'."},
    {28, "The link '%s' doesn't go anywhere."},
    {29, "The server had an internal problem and couldn't send '%s'."},
    {30, "This program doesn't support the protocol for accessing '%s'."},
    {31, "This link requires a telnet program.  To follow this link, run your telnet program, and connect to '%s'."},
    {32, "This link requires a telnet program.  To follow this link, run your telnet program, connect to '%s' and log in as '%s'."},
    {33, "This link requires a mail program.  To follow this link, run your mail program and send mail to '%s'."},
    {34, "The authentication scheme '%s' is not supported by this program."},
    {35, "The text '%s' was not found."},
    {36, "There was an error launching the the external viewer for the file '%s'."},
    {37, "The operation was aborted because the program was waiting for a response from you."},
    {38, "There is already a hotlist item with this title."},
    {39, "The program couldn't process an external request because it was working on something else."},
    {40, "An unexpected error occurred.  %s%s"},
    {41, "%s%s"},
};
// The ids run without a gap from 65280 (0xff00) to 65300 (0xff14). The tests below use 65301 as an
// id that has no text.
const TextRow kStrings[] = {
    {65280, "Feature not implemented [%s][0x%x]."},
    {65281, "Feature not implemented [%s]."},
    {65282, "Cannot load menu 0x%x."},
    {65283, "Cannot set menu 0x%x."},
    {65284, "Cannot create MDI window of class %s."},
    {65285, "Cannot create window of class %s."},
    {65286, "Cannot register class %s."},
    {65287, "Cannot create font %s at size %d."},
    {65288, "Cannot malloc 0x%x bytes."},
    {65289, "Cannot start dialog [%s]."},
    {65290, "Cannot create palette."},
    {65291, "Cannot select palette."},
    {65292, "Cannot realize palette."},
    {65293, "Cannot animate palette."},
    {65294, "Cannot set palette entries."},
    {65295, "Cannot malloc sufficient memory for requested operation."},
    {65296, "Cannot create bitmap of size [x 0x%x][y 0x%x]."},
    {65297, "Cannot bitblt memory bitmap to screen."},
    {65298, "Pathname error: %s"},
    {65299, "Cannot copy current window."},
    {65300, "Cannot execute macro: %s"},
};

}  // namespace

TEST(HTError, EveryMessageTemplateIsByteExact) {
    // Checked first, and fatally, because the loop uses the row numbers as indexes into
    // ERR_Messages. A message added there without a row here fails at this line.
    ASSERT_EQ(sizeof kMessages / sizeof kMessages[0], (size_t)ERR_MESSAGE_COUNT);
    for (const TextRow& row : kMessages)
        EXPECT_STREQ(ERR_Messages[row.number], row.text) << "message " << row.number;
}

// In the Win32 tree the lookup reads the executable's STRINGTABLE.
TEST(HTError, EveryStringTextIsByteExactInTheStringTable) {
    for (const TextRow& row : kStrings) {
        char text[ERR_ERROR_TEXT];
        // The same text is read in two ways, as a copy into a buffer with its length and as a
        // pointer from ERR_StringText, and both must agree with the row.
        int n = ERR_LoadString(row.number, text, sizeof text);
        EXPECT_STREQ(text, row.text) << "string " << row.number;
        EXPECT_EQ(n, (int)strlen(row.text)) << "string " << row.number;
        EXPECT_STREQ(ERR_StringText(row.number), row.text) << "string " << row.number;
    }
    // Starts out non-empty, so the empty result below shows that an unknown id clears the buffer
    // and does not leave it alone.
    char text[8] = "x";
    EXPECT_EQ(ERR_LoadString(65301, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // Eight bytes hold seven characters and the terminator. The result is the length after the
    // cut, not the length of the full text.
    EXPECT_EQ(ERR_LoadString(65282, text, sizeof text), 7);   // cut to the buffer
    EXPECT_STREQ(text, "Cannot ");
}

namespace {

// One call and the box it must show. The name is there to identify the row when a check fails.
struct BoxRow {
    const char* name;
    // Runs later, inside the loop, once that row's recorder exists.
    std::function<void()> call;
    AlertRecorder::Kind kind;
    // A std::string, because the rows with cut texts build their expectation with substr.
    std::string text;
};

// Longer than both limits. Message 17 is cut at 1023 characters: 21 before the address leave room
// for 1002 of these, and the closing quote is lost. String 65285 is cut at 127: 30 characters come
// first, so 97 of these remain, and the header line is not counted. It stands at namespace scope
// because the lambdas that use it capture nothing.
const std::string kLong(2000, 'x');

}  // namespace

TEST(HTError, ReportsAndErrorBoxesShowTheirTexts) {
    // Message numbers outside the table, 42 and -3, fall back to the text of message 40. Arguments
    // are inserted as they are, so a "%n" in one is shown and not interpreted. In error boxes the
    // header gives the first number as eight hex digits and the low 16 bits of the id, so 0x1FF02
    // shows as 0xff02. Ids 65534 and 65535 take their format from the first argument. There "%hd"
    // keeps 16 bits, so 70000 becomes 70000 - 65536 = 4464, while "%q" and a single "%" at the end
    // stay as written.
    const BoxRow rows[] = {
        {"report 17 with an address", [] { ERR_Report(17, "http://h/x", nullptr); },
         AlertRecorder::WARNING, "The attempt to load 'http://h/x' failed."},
        {"two texts", [] { ERR_Report(32, "host", "guest"); }, AlertRecorder::WARNING,
         "This link requires a telnet program.  To follow this link, run your telnet program, "
         "connect to 'host' and log in as 'guest'."},
        {"absent texts are empty", [] { ERR_Show(1, nullptr, nullptr); }, AlertRecorder::WARNING,
         "Out of memory:  "},
        {"texts are not formats", [] { ERR_Report(41, "%s%n%x", "%d%%"); }, AlertRecorder::WARNING,
         "%s%n%x%d%%"},
        {"unknown number", [] { ERR_Report(42, "a", "b"); }, AlertRecorder::WARNING,
         "An unexpected error occurred.  ab"},
        {"negative number", [] { ERR_Report(-3, "a", nullptr); }, AlertRecorder::WARNING,
         "An unexpected error occurred.  a"},
        {"own template", [] { ERR_MessageBox("100%% %s %d %s %s", "x", "y"); },
         AlertRecorder::WARNING, "100% x %d y "},
        {"no template", [] { ERR_MessageBox(nullptr, "x", "y"); }, AlertRecorder::WARNING, ""},
        {"long text cut at 1023", [] { ERR_Report(17, kLong.c_str(), nullptr); },
         AlertRecorder::WARNING, ("The attempt to load '" + kLong).substr(0, 1023)},
        {"menu id", [] { MSG_ErrorBox(0, 65282, 18); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xff02)\nCannot load menu 0x12."},
        {"id without text", [] { MSG_ErrorBox(0x1234, 65301); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00001234 - 0xff15)\n--No Error Message Text Available--"},
        {"id kept to 16 bits", [] { MSG_ErrorBox(7, 0x1FF02, 0x2a); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000007 - 0xff02)\nCannot load menu 0x2a."},
        {"format in the argument", [] { MSG_ErrorBox(-1, 65535, "hPrevInstance not NULL"); },
         AlertRecorder::ERROR_BOX, "ERROR. (0xffffffff - 0xffff)\nhPrevInstance not NULL"},
        {"format with arguments",
         [] { MSG_ErrorBox(0, 65535, "DlgPrnt_RunDialog: PrintDlg error %x", 0x1007); },
         AlertRecorder::ERROR_BOX, "ERROR. (0x00000000 - 0xffff)\nDlgPrnt_RunDialog: PrintDlg error 1007"},
        {"65534 and a none text", [] { MSG_ErrorBox(0, 65534, "[%s]%d", (const char*)nullptr, -5); },
         AlertRecorder::ERROR_BOX, "ERROR. (0x00000000 - 0xfffe)\n[]-5"},
        {"class name with conversions",
         [] { MSG_ErrorBox(0, 65285, "%s%n%x"); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xff05)\nCannot create window of class %s%n%x."},
        {"font and size", [] { MSG_ErrorBox(0, 65287, "MS Sans Serif", -11); },
         AlertRecorder::ERROR_BOX, "ERROR. (0x00000000 - 0xff07)\nCannot create font MS Sans Serif at size -11."},
        {"two numbers", [] { MSG_ErrorBox(0, 65296, 0x10, 0x200); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xff10)\nCannot create bitmap of size [x 0x10][y 0x200]."},
        {"no format", [] { MSG_ErrorBox(0, 65535, (const char*)nullptr); }, AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xffff)\n"},
        {"widths, flags and unknown conversions",
         [] { MSG_ErrorBox(0, 65535, "%5s|%-4d|%05x|%c|%%|%q|%lu|%.2s|%X|%hd|%", "ab", 7, 0xab, 'z',
                           123456UL, "xyz", 0xbeef, 70000); },
         AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xffff)\n   ab|7   |000ab|z|%|%q|123456|xy|BEEF|4464|%"},
        {"long argument cut at 127", [] { MSG_ErrorBox(0, 65285, kLong.c_str()); },
         AlertRecorder::ERROR_BOX,
         "ERROR. (0x00000000 - 0xff05)\n" + ("Cannot create window of class " + kLong).substr(0, 127)},
    };
    for (const BoxRow& row : rows) {
        // A new recorder for each row, so the count below covers just this row's call.
        AlertRecorder boxes;
        // Set to 1 beforehand, so that both switching it off for the box and putting it back can
        // be seen.
        AlertRecorder::setAnimation(1);
        row.call();
        // Fatal, because the next line takes the first box without looking whether there is one.
        ASSERT_EQ(boxes.shown().size(), 1u) << row.name;
        const AlertRecorder::Shown& box = boxes.shown()[0];
        EXPECT_EQ(box.kind, row.kind) << row.name;
        EXPECT_EQ(box.text, row.text) << row.name;
        // Warnings carry the program's caption and must have animation off while they are up. For
        // error boxes just the caption is checked here.
        if (row.kind == AlertRecorder::WARNING) {
            EXPECT_EQ(box.caption, "Roamwell Tolmar") << row.name;
            EXPECT_EQ(box.animation, 0) << row.name << ": animation on during the box";
        } else {
            EXPECT_EQ(box.caption, "Error!") << row.name;
        }
        // Checked for both kinds: whatever a box does to the setting, the caller finds it as it
        // was.
        EXPECT_EQ(AlertRecorder::animation(), 1) << row.name << ": animation not put back";
    }
}

TEST(HTError, YesNoAnswersWithTheUsersChoice) {
    AlertRecorder boxes;
    AlertRecorder::setAnimation(1);
    // Answers are used up in the order they are queued: yes for the first question, no for the
    // second.
    boxes.answerYes(true);
    boxes.answerYes(false);
    EXPECT_EQ(Alert_YesNo("Authorization failed.  Retry?"), 1);
    // A null question still shows a box, with an empty text.
    EXPECT_EQ(Alert_YesNo(nullptr), 0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, AlertRecorder::YES_NO);
    EXPECT_EQ(boxes.shown()[0].text, "Authorization failed.  Retry?");
    EXPECT_EQ(boxes.shown()[0].caption, "Roamwell Tolmar");
    EXPECT_EQ(boxes.shown()[0].animation, 0);
    EXPECT_EQ(boxes.shown()[1].text, "");
    EXPECT_EQ(AlertRecorder::animation(), 1);
}

TEST(HTError, UserPasswordGivesNewTextsOnOkAndNoneOnCancel) {
    AlertRecorder boxes;
    AlertRecorder::setAnimation(1);
    // The empty password matters: OK must give back a new empty string for it, not null, so that
    // it differs from Cancel.
    boxes.answerLogin("alice", "");
    char* user = nullptr;
    char* password = nullptr;
    Alert_UserPassword("Enter authorization information", &user, &password);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_STREQ(user, "alice");
    EXPECT_STREQ(password, "");
    // The texts belong to the caller, who releases them with HT_Free.
    HT_Free(user);
    HT_Free(password);

    // Both outputs now point at an array on the stack. Cancel must replace the pointers with null
    // and must not free what they held, since this memory never came from the heap.
    char kept[] = "old";
    user = kept;
    password = kept;
    Alert_UserPassword(nullptr, &user, &password);   // nothing queued: Cancel
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(password, nullptr);
    // Cancelling still counts as a box shown, so there are two: the one answered with a login and
    // the cancelled one.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, AlertRecorder::USER_PASSWORD);
    EXPECT_EQ(boxes.shown()[0].text, "Enter authorization information");
    EXPECT_EQ(boxes.shown()[0].animation, 0);
    EXPECT_EQ(AlertRecorder::animation(), 1);
    // Null output pointers are allowed. There is nothing to compare, so getting past the call is
    // the check.
    Alert_UserPassword("no outputs", nullptr, nullptr);
}

#ifndef _WIN32
TEST(HTError, NativeBoxesAreLinesOnStderrAndPromptsDecline) {
    // Must start before the first call, since the boxes write to stderr at once. No AlertRecorder
    // is made in this test, because one would take the boxes instead.
    testing::internal::CaptureStderr();
    ERR_Report(19, nullptr, nullptr);
    // The box returns 1 here. 65290 appears as 0xff0a in the header, which takes a line of its own
    // above the text.
    EXPECT_EQ(MSG_ErrorBox(0, 65290), 1);
    // With nobody to ask, the question is written out and answered with no.
    EXPECT_EQ(Alert_YesNo("Retry?"), 0);
    char* user = nullptr;
    char* password = nullptr;
    Alert_UserPassword("who?", &user, &password);
    EXPECT_EQ(user, nullptr);
    // "who?" is absent: the login prompt writes nothing and leaves both outputs null, as Cancel
    // does.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No URL was specified.\nERROR. (0x00000000 - 0xff0a)\nCannot create palette.\nRetry?\n");
}
#endif
