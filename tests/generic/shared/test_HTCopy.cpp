// The copy loops and the conversions of a connection or file: totals, read errors,
// streams that stop, interrupts, and the choice between block and character copies.
#include "generic/shared/HTCopy.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "generic/shared/HTLoad.h"
#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"

namespace {

// Runs the socket and file copy loops directly, then the two converters that pick a loop for a
// request. SocketScript supplies what the reads return, and a RecordingStream writes the calls it
// receives into a StreamLog, so results, data and call counts can be compared. The direct tests
// finish the stream themselves, while the converter tests check that the converter finished or
// aborted it. The tests also share the global gInterrupted, which they set and clear by hand
// between steps.
class CopyTest : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither inherits library state nor leaves it behind when an
    // ASSERT returns early.
    void SetUp() override { WebLib_ResetForTests(); }
    void TearDown() override { WebLib_ResetForTests(); }
};

// A temporary file holding the text, rewound.
FILE* file_with(const std::string& text) {
    // tmpfile opens in binary update mode, so line ends go in unchanged, and the file disappears
    // when it is closed.
    FILE* file = tmpfile();
    if (!file) return nullptr;
    fwrite(text.data(), 1, text.size(), file);
    // Needed twice over: the position is at the end after the write, and C requires a
    // repositioning call between writing and reading the same stream.
    rewind(file);
    return file;
}

TEST_F(CopyTest, SocketBlockCopy) {
    {
        SocketScript script;
        // The cut at 3 gives two reads, "abc" and "defg", hence two blocks and a total of 7.
        script.pieces("abcdefg", {3});
        StreamLog log;
        HTDataStream* s = RecordingStream::make(&log);
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, s), 7);
        EXPECT_EQ(log.data, "abcdefg");
        EXPECT_EQ(log.blocks, 2);
        s->isa->finish(s);
    }
    {
        // A read error in mid-stream: its result comes back.
        SocketScript script;
        script.chunk("abc");
        // -5 rather than -1 shows that the reader's own value is passed on. "never" is queued
        // behind it and would appear in the log if the loop read on.
        script.error(-5);
        script.chunk("never");
        StreamLog log;
        HTDataStream* s = RecordingStream::make(&log);
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, s), -5);
        EXPECT_EQ(log.data, "abc");
        s->isa->finish(s);
    }
    {
        // A stream that answers 0 at its first block stops the socket copy.
        SocketScript script;
        script.pieces("abcdef", {3});
        StreamLog log;
        log.zeroFrom = 0;
        HTDataStream* s = RecordingStream::make(&log);
        // The refused block still counts towards the total, and "def" stays unread in the script.
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, s), 3);
        EXPECT_EQ(SocketScript::left(), 1u);
        s->isa->finish(s);
    }
    {
        // Interrupted before the copy, then between two reads.
        SocketScript script;
        script.pieces("abcdef", {3});
        StreamLog log;
        HTDataStream* s = RecordingStream::make(&log);
        gInterrupted = 1;
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, s), -1);
        // No read at all: the flag is looked at before the first one.
        EXPECT_EQ(SocketScript::reads(), 0);
        gInterrupted = 0;
        // The stream raises the flag during its first call. "abc" is therefore delivered whole,
        // and the copy stops before it reads "def".
        log.interruptAtCall = 0;
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, s), -1);
        EXPECT_EQ(log.data, "abc");
        EXPECT_EQ(SocketScript::left(), 1u);
        // Cleared so that the next two -1 results come from the bad handle and the missing stream,
        // not from the interrupt.
        gInterrupted = 0;
        EXPECT_EQ(HTCopy_socketBinary(-1, s), -1);
        EXPECT_EQ(HTCopy_socketBinary(SocketScript::kHandle, nullptr), -1);
        s->isa->finish(s);
    }
}

TEST_F(CopyTest, FileCopyReadsToTheEnd) {
    // 10000 bytes arrive as blocks of 4096, 4096 and 1808. The different last byte makes a lost or
    // shifted tail visible.
    std::string text(10000, 'q');
    text[9999] = '!';
    FILE* file = file_with(text);
    ASSERT_NE(file, nullptr);
    StreamLog log;
    log.zeroFrom = 0;   // ignored for files
    HTDataStream* s = RecordingStream::make(&log);
    // Success is 0 here, not the byte total that the socket block copy returns.
    EXPECT_EQ(HTCopy_file(file, s), 0);
    EXPECT_TRUE(log.data == text);
    EXPECT_EQ(log.blocks, 3);
    rewind(file);
    // log.calls is the number of calls so far, so the flag goes up during the next one. That block
    // still arrives, which adds 4096 bytes to the log.
    log.interruptAtCall = log.calls;
    EXPECT_EQ(HTCopy_file(file, s), -1);
    EXPECT_EQ(log.data.size(), text.size() + 4096);
    gInterrupted = 0;
    s->isa->finish(s);
    fclose(file);
    EXPECT_EQ(HTCopy_file(nullptr, nullptr), -1);
}

TEST_F(CopyTest, CharacterCopy) {
    {
        SocketScript script;
        // Both carriage returns are dropped, the one before a line feed and the last one, so 7
        // bytes become 5 characters. 0xFF must not be taken for an end or error value of -1. The
        // literal is split because the hex escape would otherwise swallow the "c".
        script.pieces("a\r\nb\xFF" "c\r", {1, 3});
        StreamLog log;
        log.zeroFrom = 0;   // not looked at
        HTDataStream* s = RecordingStream::make(&log);
        EXPECT_EQ(HTCopy_socketText(SocketScript::kHandle, s), 0);
        EXPECT_EQ(log.data, "a\nb\xFF" "c");
        EXPECT_EQ(log.chars, 5);
        s->isa->finish(s);
    }
    {
        SocketScript script;
        script.chunk("abc");
        script.error(-1);
        StreamLog log;
        HTDataStream* s = RecordingStream::make(&log);
        EXPECT_EQ(HTCopy_socketText(SocketScript::kHandle, s), -1);
        EXPECT_EQ(log.data, "abc");
        s->isa->finish(s);
    }
    {
        SocketScript script;
        script.chunk("abcdef");
        StreamLog log;
        // The flag goes up while "b" is delivered. The text is a single chunk, so stopping at "ab"
        // shows that the flag is checked between characters, not just between reads.
        log.interruptAtCall = 1;
        HTDataStream* s = RecordingStream::make(&log);
        EXPECT_EQ(HTCopy_socketText(SocketScript::kHandle, s), -1);
        EXPECT_EQ(log.data, "ab");
        EXPECT_EQ(HTCopy_socketText(SocketScript::kHandle, s), -1);   // still set
        gInterrupted = 0;
        EXPECT_EQ(HTCopy_socketText(-1, s), -1);
        s->isa->finish(s);
    }
}

TEST_F(CopyTest, ConvertSocketChoosesTheCopy) {
    // A text type with no encoding, "7bit" or "8bit" goes by characters. The other types and
    // encodings here go by blocks, and so does "8BIT", because the encoding is compared with its
    // case.
    const struct {
        const char* format;
        const char* encoding;
        bool block;
    } rows[] = {
        {"text/html", nullptr, false},
        {"text/plain", "8bit", false},
        {"text/plain", "7bit", false},
        {"application/octet-stream", nullptr, true},
        {"www/unknown", nullptr, true},
        {"image/gif", nullptr, true},
        {"video/mpeg", nullptr, true},
        {"x-image/odd", nullptr, true},
        {"text/plain", "binary", true},
        {"text/plain", "base64", true},
        {"text/plain", "8BIT", true},
    };
    for (const auto& row : rows) {
        HTLoadRequest* request = HTLoadRequest_new();
        StreamLog log;
        request->sink = RecordingStream::make(&log);
        request->outputFormat = HTAtom_intern("*/*");
        request->contentEncoding = HTAtom_intern(row.encoding);
        SocketScript script;
        // The data shows the choice as well as the block count does: a block copy keeps the
        // carriage return, a character copy drops it.
        script.chunk("x\r\ny");
        EXPECT_EQ(HTConvert_socket(HTAtom_intern(row.format), SocketScript::kHandle, request), LOAD_DONE)
            << row.format;
        EXPECT_TRUE(log.finished);
        EXPECT_EQ(log.blocks > 0, row.block) << row.format << " " << (row.encoding ? row.encoding : "");
        EXPECT_EQ(log.data, row.block ? "x\r\ny" : "x\ny") << row.format;
        HTLoadRequest_free(request);
    }
}

TEST_F(CopyTest, ConvertAbortsOnFailure) {
    HTLoadRequest* request = HTLoadRequest_new();
    request->outputFormat = HTAtom_intern("*/*");
    // One format for each copy loop, so both failure paths are covered. The request is reused, but
    // a new sink goes in because the last one was aborted.
    for (const char* format : {"text/plain", "image/gif"}) {
        StreamLog log;
        request->sink = RecordingStream::make(&log);
        SocketScript script;
        script.chunk("abc");
        script.error(-1);
        EXPECT_EQ(HTConvert_socket(HTAtom_intern(format), SocketScript::kHandle, request), -1) << format;
        EXPECT_TRUE(log.aborted);
        // A failed copy aborts without a text, unlike the failed lookup below, which passes "Load
        // error".
        EXPECT_FALSE(log.abortHadText);
    }
    {
        FILE* file = file_with("file text");
        StreamLog log;
        request->sink = RecordingStream::make(&log);
        EXPECT_EQ(HTConvert_file(HTAtom_intern("text/plain"), file, request), LOAD_DONE);
        EXPECT_TRUE(log.finished);
        EXPECT_EQ(log.data, "file text");
        rewind(file);
        request->sink = RecordingStream::make(&log);
        log.interruptAtCall = log.calls;
        EXPECT_EQ(HTConvert_file(HTAtom_intern("text/plain"), file, request), -1);
        EXPECT_TRUE(log.aborted);
        gInterrupted = 0;
        fclose(file);
    }
    {
        // Nothing converts: -501, the sink aborted.
        StreamLog log;
        request->sink = RecordingStream::make(&log);
        request->outputFormat = HTAtom_intern("www/present");
        // The result is -501 and not the copy's -1, so the missing converter is noticed before the
        // null file matters.
        EXPECT_EQ(HTConvert_file(HTAtom_intern("text/plain"), nullptr, request), -501);
        EXPECT_EQ(log.abortText, "Load error");
    }
    HTLoadRequest_free(request);
}

}  // namespace
