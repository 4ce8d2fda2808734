// The two cause tables (Win32 error codes and errno values) and the texts of the causes.
#include "platform/classlib/core/CFileException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// Checks how system errors become CFileException causes and how causes become messages. Win32
// codes and errno values go through separate functions because the same number can mean different
// things: 5 is access denied in Win32 but EIO on Linux. The first two tests loop over tables of an
// input and its expected cause, and the last one walks the cause values themselves.
TEST(CFileException, Win32ErrorCodesGiveTheirCauses)
{
    // Several codes may share a cause, as 39 and 112 both give diskFull, so the mapping can't be
    // reversed to one code. Only 0 gives none here; the closing rows show that unlisted codes,
    // negative or large, fall back to generic.
    struct Row {
        LONG error;
        int cause;
    } rows[] = {
        {0, CFileException::none},
        {2, CFileException::fileNotFound},
        {3, CFileException::badPath},
        {4, CFileException::tooManyOpenFiles},
        {5, CFileException::accessDenied},
        {6, CFileException::invalidFile},
        {15, CFileException::badPath},
        {16, CFileException::removeCurrentDir},
        {18, CFileException::directoryFull},
        {19, CFileException::accessDenied},
        {21, CFileException::hardIO},
        {25, CFileException::badSeek},
        {32, CFileException::sharingViolation},
        {33, CFileException::lockViolation},
        {38, CFileException::endOfFile},
        {39, CFileException::diskFull},
        {80, CFileException::accessDenied},
        {112, CFileException::diskFull},
        {123, CFileException::badPath},
        {131, CFileException::badSeek},
        {183, CFileException::accessDenied},
        {1, CFileException::generic},
        {87, CFileException::generic},
        {-1, CFileException::generic},
        {99999, CFileException::generic},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.cause, CFileException::OsErrorToException(r.error)) << "error " << r.error;
}

TEST(CFileException, ErrnoValuesGiveTheirCauses)
{
    // The name is kept for the failure message, since the number behind an errno macro differs
    // between platforms.
    struct Row {
        int error;
        const char* name;
        int cause;
    } rows[] = {
        {0, "0", CFileException::none},
        {ENOENT, "ENOENT", CFileException::fileNotFound},
        {ENOTDIR, "ENOTDIR", CFileException::badPath},
        {ENAMETOOLONG, "ENAMETOOLONG", CFileException::badPath},
        {EMFILE, "EMFILE", CFileException::tooManyOpenFiles},
        {ENFILE, "ENFILE", CFileException::tooManyOpenFiles},
        {EACCES, "EACCES", CFileException::accessDenied},
        {EPERM, "EPERM", CFileException::accessDenied},
        {EROFS, "EROFS", CFileException::accessDenied},
        {EEXIST, "EEXIST", CFileException::accessDenied},
        {EISDIR, "EISDIR", CFileException::accessDenied},
        {EBADF, "EBADF", CFileException::invalidFile},
        {EBUSY, "EBUSY", CFileException::sharingViolation},
        {ESPIPE, "ESPIPE", CFileException::badSeek},
        {EIO, "EIO", CFileException::hardIO},
        {ENOSPC, "ENOSPC", CFileException::diskFull},
        {EFBIG, "EFBIG", CFileException::diskFull},
        {EDEADLK, "EDEADLK", CFileException::lockViolation},
        {ENOLCK, "ENOLCK", CFileException::lockViolation},
        {EINVAL, "EINVAL", CFileException::generic},
        {EINTR, "EINTR", CFileException::generic},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.cause, CFileException::ErrnoToException(r.error)) << r.name;
}

TEST(CFileException, EveryCauseHasATextNamingTheFile)
{
    // The loop goes one past endOfFile, so a cause outside the known range must also give a usable
    // message.
    for (int cause = CFileException::none; cause <= CFileException::endOfFile + 1; cause++) {
        CFileException e(cause, -1, "C:\\NEWS\\NEWS.RC");
        char text[256];
        ASSERT_TRUE(e.GetErrorMessage(text, sizeof text)) << "cause " << cause;
        EXPECT_GT(strlen(text), 10u) << "cause " << cause;
        // The message for removeCurrentDir is the one exempt from naming the file.
        if (cause != CFileException::removeCurrentDir) {
            EXPECT_NE(nullptr, strstr(text, "C:\\NEWS\\NEWS.RC")) << text;
        }
    }
    CFileException unnamed(CFileException::diskFull);
    char text[64];
    // With no file name given, the text says "the file" in its place and leaves no gap.
    unnamed.GetErrorMessage(text, sizeof text);
    EXPECT_STREQ("The disk holding the file is full.", text);
    // A size of 0 has no room even for the terminator, so the call reports failure.
    EXPECT_FALSE(unnamed.GetErrorMessage(text, 0));
}
