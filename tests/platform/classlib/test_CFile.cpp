// CFile: Open reports by its result, the rest throws; the fault hook makes chosen calls
// fail; status, removal and renaming; "\" as a directory separator.
#include "platform/classlib/core/CFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FileBytes.h"
#include "platform/classlib/core/CStdioFile.h"
#include "platform/classlib/core/FileFault.h"

#ifdef _WIN32
#include <direct.h>
// Drives CFile against real files in the working directory, with CauseOf turning a thrown
// exception into a number that the checks can compare. Open fills the exception object it is given
// instead of throwing, so those checks read that object directly. Armed faults outlive the file
// object they hit, so they are cleared between rows and once more by FaultCleanup. The callers of
// MakeDir ignore its result, so a directory left by an earlier run does no harm.
#define MakeDir(p) _mkdir(p)
#else
#include <sys/stat.h>
#define MakeDir(p) mkdir(p, 0755)
#endif

namespace {

// Runs f and gives the cause of the CFileException it throws, or -1 when it throws none.
template <class F>
int CauseOf(F f, LONG* osError = nullptr)
{
    try {
        f();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        // When f throws nothing, osError keeps the value the caller gave it.
        if (osError)
            *osError = e->m_lOsError;
        // This is a plain C++ catch, not the CATCH macro, so the handler must delete the exception
        // itself, after copying out what it needs.
        e->Delete();
        return cause;
    }
    return -1;
}

// Runs on every way out of the test, including an exception, so that no armed fault reaches a
// later test.
struct FaultCleanup {
    ~FaultCleanup() { FileFault_Clear(); }
};

}  // namespace

TEST(CFile, OpenReportsByItsResultAndTheConstructorThrows)
{
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("file_missing.bin", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
    // The stored system error, put back through the mapping, must give the same cause that was
    // reported.
    EXPECT_EQ(CFileException::fileNotFound, CFileException::SystemErrorToException(e.m_lOsError));
    EXPECT_STREQ("file_missing.bin", e.m_strFileName);
    // The failed open leaves no handle behind, and the same object is used for the next attempts.
    EXPECT_EQ(CFile::hFileNull, f.m_hFile);
    EXPECT_FALSE(f.Open("file_missing.bin", CFile::modeRead));   // no exception object: fine

    MakeDir("file_dir");
    EXPECT_FALSE(f.Open("file_dir", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::accessDenied, e.m_cause);

    EXPECT_EQ(CFileException::fileNotFound,
              CauseOf([] { CFile g("file_missing.bin", CFile::modeRead); }));
}

TEST(CFile, ReadWriteSeekAndLength)
{
    CFile f("file_rw.bin", CFile::modeCreate | CFile::modeReadWrite);
    f.Write("hello\nworld", 11);
    EXPECT_EQ(11u, f.GetLength());
    EXPECT_EQ(11u, f.GetPosition());
    // "hello\n" is 6 bytes, so offset 6 is the "w" and 11 - 6 = 5 bytes remain; the read of 16
    // below returns just those 5.
    EXPECT_EQ(6, f.Seek(6, CFile::begin));
    char buf[16] = {};
    EXPECT_EQ(5u, f.Read(buf, sizeof buf));
    EXPECT_STREQ("world", buf);
    EXPECT_EQ(0u, f.Read(buf, sizeof buf));
    EXPECT_EQ(100, f.Seek(100, CFile::begin));   // past the end is allowed
    EXPECT_EQ(CFileException::badSeek, CauseOf([&] { f.Seek(-1, CFile::begin); }));
    // SeekToEnd gives 11, and 11 - 3 = 8: seeking to 100 did not lengthen the file.
    EXPECT_EQ(8u, f.SeekToEnd() - 3);
    f.SetLength(5);
    EXPECT_EQ(5u, f.GetLength());
    CFileStatus st;
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_EQ(5, st.m_size);
    f.Close();
    f.Close();   // a second close does nothing
    EXPECT_EQ("hello", ReadBytes("file_rw.bin"));
    EXPECT_EQ(CFileException::invalidFile, CauseOf([&] { f.Write("x", 1); }));
    EXPECT_EQ(CFileException::invalidFile, CauseOf([&] { f.Read(buf, 1); }));

    // Opening without modeCreate keeps the contents; modeNoTruncate does too.
    CFile g("file_rw.bin", CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
    // Without this seek the "!" would overwrite the "h", giving "!ello".
    g.SeekToEnd();
    g.Write("!", 1);
    g.Close();
    EXPECT_EQ("hello!", ReadBytes("file_rw.bin"));
}

TEST(CFile, TheFaultHookFailsTheChosenCallWithTheChosenCause)
{
    FaultCleanup cleanup;
    WriteBytes("file_fault.bin", std::string(10000, 'f'));
    // n counts the calls of op from 1 after arming. For {faultWrite, 3} two writes succeed and the
    // third throws, so calls must stand at 3.
    struct Row {
        FileFaultOp op;
        int n;
        int cause;
    } rows[] = {
        {faultOpen, 1, CFileException::sharingViolation},
        {faultRead, 2, CFileException::hardIO},
        {faultWrite, 1, CFileException::diskFull},
        {faultWrite, 3, CFileException::diskFull},
        {faultSeek, 2, CFileException::badSeek},
        {faultRead, 1, CFileException::accessDenied},
    };
    for (const Row& r : rows) {
        // Armed before Open, so that the faultOpen row can hit it.
        FileFault_Arm(r.op, r.n, r.cause);
        CFile f;
        CFileException e;
        LONG osError = 0;
        int calls = 0;
        int cause = -1;
        if (!f.Open("file_fault.bin", CFile::modeReadWrite, &e)) {
            cause = e.m_cause;
            osError = e.m_lOsError;
            // A failed Open is itself the first call, to match n = 1 in its row.
            calls = 1;
        } else {
            cause = CauseOf(
                [&] {
                    char buf[100];
                    // The limit of 5 ends the loop if the fault never comes; calls would then be 6
                    // and cause -1, and the checks fail. The file's 10000 bytes are ample for
                    // reads of 100.
                    for (calls = 1; calls <= 5; calls++) {
                        if (r.op == faultRead)
                            f.Read(buf, sizeof buf);
                        else if (r.op == faultWrite)
                            f.Write(buf, sizeof buf);
                        else
                            f.Seek(calls, CFile::begin);
                    }
                },
                &osError);
        }
        EXPECT_EQ(r.cause, cause) << "op " << r.op << " call " << r.n;
        EXPECT_EQ(r.n, calls) << "op " << r.op;
        EXPECT_EQ(r.cause, CFileException::SystemErrorToException(osError)) << "op " << r.op;
        FileFault_Clear();
    }
    // Buffered writes meet the fault when they reach the file.
    FileFault_Arm(faultWrite, 1, CFileException::diskFull);
    CStdioFile s("file_fault.txt", CFile::modeCreate | CFile::modeWrite);
    s.WriteString("short\n");
    // WriteString has only filled the buffer; the text goes to the file in Close, so that is where
    // the exception appears.
    EXPECT_EQ(CFileException::diskFull, CauseOf([&] { s.Close(); }));
    EXPECT_EQ(CFile::hFileNull, s.m_hFile);   // closed all the same
}

TEST(CFile, StatusRemoveRenameAndBackslashPaths)
{
    MakeDir("file_sub");
    {
        // The inner block destroys f and so closes the file before it is read back and renamed.
        CFile f("file_sub\\inner.bin", CFile::modeCreate | CFile::modeWrite);
        f.Write("12345", 5);
    }
    EXPECT_EQ("12345", ReadBytes("file_sub/inner.bin"));
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus("file_sub\\inner.bin", st));
    EXPECT_EQ(5, st.m_size);
    EXPECT_FALSE(st.m_attribute & CFile::directory);
    EXPECT_NE(nullptr, strstr(st.m_szFullName, "inner.bin"));
    EXPECT_GT(st.m_mtime.GetTime(), 0);
    ASSERT_TRUE(CFile::GetStatus("file_sub", st));
    EXPECT_TRUE(st.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus("file_sub\\absent", st));

    CFile::Rename("file_sub\\inner.bin", "file_sub\\renamed.bin");
    EXPECT_EQ("12345", ReadBytes("file_sub/renamed.bin"));
    CFile::Remove("file_sub\\renamed.bin");
    EXPECT_FALSE(CFile::GetStatus("file_sub\\renamed.bin", st));
    EXPECT_EQ(CFileException::fileNotFound, CauseOf([] { CFile::Remove("file_sub\\renamed.bin"); }));
    EXPECT_EQ(CFileException::fileNotFound,
              CauseOf([] { CFile::Rename("file_sub\\none.bin", "file_sub\\x.bin"); }));
}
