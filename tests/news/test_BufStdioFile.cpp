// The posting files' stream file: counted line reads at every buffer size that matters,
// and the causes its failed writes and reads throw.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NewsTestSupport.h"
#include "news/BufStdioFile.h"
#include "platform/classlib/core/FileFault.h"

namespace {

// Every ReadString of that size until null, as "text|length" words.
std::string Reads(const char* path, UINT size)
{
    CBufStdioFile file;
    EXPECT_TRUE(file.Open(path, CFile::modeRead | CFile::typeBinary));
    std::string got;
    char buffer[128];
    // Starts at a value that no read here gives, so "null|0" proves that the length is set at the
    // end of the file too.
    UINT length = 99;
    // The limit keeps a read that never returns null from hanging the test.
    for (int i = 0; i < 20; i++) {
        char* r = file.ReadString(buffer, size, length);
        if (!r) {
            got += "null|" + std::to_string(length);
            break;
        }
        EXPECT_EQ(r, buffer);
        // Holds because the test files contain no NUL; the length leaves out the terminator.
        EXPECT_EQ(std::string(buffer).size(), length);
        got += std::string(buffer) + "|" + std::to_string(length) + " ";
        // One byte has room for the terminator only, so each read returns an empty string and
        // takes nothing from the file. Three such reads are enough to show it. An empty file still
        // gives null at once.
        if (size == 1 && i == 2)
            break;   // a buffer of one byte never gets on
    }
    file.Close();
    return got;
}

// Returns the cause of the file exception the action throws, or -1, which is no cause, when it
// throws none. The cause is copied first because Delete may free the exception.
int CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

}  // namespace

TEST(BufStdioFile, ReadStringSizes)
{
    WriteFile("bufstdio_lines.txt", "ab\ncd");
    WriteFile("bufstdio_empty.txt", "");
    // A read takes at most size - 1 characters and stops after a line end, which it keeps. At size
    // 3, "ab" fills the buffer and the line end comes alone in the next read; at size 4 both fit
    // in one. The last line has no line end and is returned all the same.
    const struct {
        const char* file;
        UINT size;
        const char* reads;
    } cases[] = {
        {"bufstdio_lines.txt", 1, "|0 |0 |0 "},
        {"bufstdio_lines.txt", 2, "a|1 b|1 \n|1 c|1 d|1 null|0"},
        {"bufstdio_lines.txt", 3, "ab|2 \n|1 cd|2 null|0"},
        {"bufstdio_lines.txt", 4, "ab\n|3 cd|2 null|0"},
        {"bufstdio_lines.txt", 100, "ab\n|3 cd|2 null|0"},
        {"bufstdio_empty.txt", 1, "null|0"},
        {"bufstdio_empty.txt", 100, "null|0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reads(c.file, c.size), c.reads) << c.file << " size " << c.size;
    CBufStdioFile file;
    EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "CBufStdioFile");
}

TEST(BufStdioFile, FailedWriteAndReadThrowTheirCauses)
{
    CBufStdioFile out;
    ASSERT_TRUE(out.Open("bufstdio_write.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    // The armed cause differs from the expected one on purpose: hardIO goes in and diskFull comes
    // out. The cause is thus the class's own and is not passed through from below. The read
    // further down does the same with accessDenied and generic.
    FileFault_Arm(faultWrite, 1, CFileException::hardIO);
    const std::string bytes(10000, 'x');
    EXPECT_EQ(CauseOf([&] { out.Write(bytes.data(), static_cast<UINT>(bytes.size())); }), CFileException::diskFull);
    // Disarmed before the file is closed, so the fault cannot reach that step or a later test.
    FileFault_Clear();
    // Abort closes the file without throwing, which suits a stream whose write has just failed.
    out.Abort();

    WriteFile("bufstdio_read.txt", "line\n");
    CBufStdioFile in;
    ASSERT_TRUE(in.Open("bufstdio_read.txt", CFile::modeRead | CFile::typeBinary));
    FileFault_Arm(faultRead, 1, CFileException::accessDenied);
    char buffer[16];
    UINT length = 0;
    EXPECT_EQ(CauseOf([&] { in.ReadString(buffer, sizeof buffer, length); }), CFileException::generic);
    FileFault_Clear();
    in.Abort();
}
