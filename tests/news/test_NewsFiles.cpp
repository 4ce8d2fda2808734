// File copy and append (sizes around the piece length, failures through the fault hook),
// the file-error box, and work-file names from the tick count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "news/NewsFiles.h"
#include "NewsTestSupport.h"
#include "platform/classlib/core/FileFault.h"

namespace {

// A folder of the test's own in its working directory, removed at the end.
struct Folder {
    std::string dir;
    // Clears what an interrupted run may have left, so the test starts with an empty folder.
    explicit Folder(const char* name) : dir(std::string(name) + ".files")
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::string operator/(const char* name) const { return dir + "/" + name; }
};

// Byte 4095 is (28665 + 1) & 255 = 250 where byte 0 is 0, so neighbouring pieces of 4095 bytes
// differ and a lost, doubled or swapped one fails the comparison.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = static_cast<char>((i * 7 + i / 4095) & 255);
    return s;
}

}  // namespace

TEST(NewsFiles, FileCopySizes)
{
    Folder f("copy");
    // Nothing, one byte, just under, at and just over one piece of 4095, then exactly two pieces
    // and one byte more.
    for (size_t n : {0, 1, 4094, 4095, 4096, 8190, 8191}) {
        const std::string data = Pattern(n);
        WriteFile(f / "src", data);
        // Without overwrite an existing target is refused, so the copy of the previous size has to
        // go first.
        std::filesystem::remove(f / "dst");
        EXPECT_TRUE(FileCopy((f / "src").c_str(), (f / "dst").c_str(), FALSE)) << n;
        EXPECT_EQ(ReadFile(f / "dst"), data) << n;
    }
    // Onto an existing file: only with overwrite.
    WriteFile(f / "dst", "old text that is longer than the new");
    WriteFile(f / "src", "new");
    EXPECT_FALSE(FileCopy((f / "src").c_str(), (f / "dst").c_str(), FALSE));
    EXPECT_EQ(ReadFile(f / "dst"), "old text that is longer than the new");
    // The new text is shorter, so the tail of the old one must disappear as well.
    EXPECT_TRUE(FileCopy((f / "src").c_str(), (f / "dst").c_str(), TRUE));
    EXPECT_EQ(ReadFile(f / "dst"), "new");
    // Overwriting is allowed here, so the missing source alone causes the failure, and no empty
    // target may stay behind.
    EXPECT_FALSE(FileCopy((f / "missing").c_str(), (f / "other").c_str(), TRUE));
    EXPECT_FALSE(std::filesystem::exists(f / "other"));
}

TEST(NewsFiles, FailuresReportFalseAndLeaveNoPartialFile)
{
    Folder f("copyfail");
    // 10000 bytes make pieces of 4095, 4095 and 1810, so a second and a third write exist to fail
    // after data has already gone out.
    WriteFile(f / "src", Pattern(10000));
    const struct {
        FileFaultOp op;
        int n;
    } faults[] = {{faultOpen, 2}, {faultRead, 2}, {faultWrite, 2}, {faultWrite, 3}};
    for (const auto& fault : faults) {
        FileFault_Arm(fault.op, fault.n, CFileException::diskFull);
        EXPECT_FALSE(FileCopy((f / "src").c_str(), (f / "dst").c_str(), TRUE)) << fault.op << "/" << fault.n;
        FileFault_Clear();
        // With the target gone, the next fault also starts without one.
        EXPECT_FALSE(std::filesystem::exists(f / "dst")) << fault.op << "/" << fault.n;
    }
    // Append: the destination is cut back to what it held.
    WriteFile(f / "dst", "kept");
    // The first piece already follows the four old bytes when the second write fails, so the
    // append has to undo it.
    FileFault_Arm(faultWrite, 2, CFileException::diskFull);
    EXPECT_FALSE(FileAppend((f / "src").c_str(), (f / "dst").c_str()));
    FileFault_Clear();
    EXPECT_EQ(ReadFile(f / "dst"), "kept");
}

TEST(NewsFiles, FileAppend)
{
    Folder f("append");
    WriteFile(f / "src", Pattern(8190));
    EXPECT_TRUE(FileAppend((f / "src").c_str(), (f / "new").c_str()));   // made when missing
    EXPECT_EQ(ReadFile(f / "new"), Pattern(8190));
    WriteFile(f / "dst", "head:");
    EXPECT_TRUE(FileAppend((f / "src").c_str(), (f / "dst").c_str()));
    EXPECT_TRUE(FileAppend((f / "src").c_str(), (f / "dst").c_str()));
    EXPECT_EQ(ReadFile(f / "dst"), "head:" + Pattern(8190) + Pattern(8190));
    EXPECT_FALSE(FileAppend((f / "missing").c_str(), (f / "dst").c_str()));
}

TEST(NewsFiles, ShowFileError)
{
    const struct {
        int cause;
        const char* text;
    } cases[] = {
        {CFileException::fileNotFound, "The file P was not found."},
        {CFileException::badPath, "The path for file P is invalid."},
        {CFileException::tooManyOpenFiles, "The permitted number of open files has been exceeded"},
        {CFileException::accessDenied, "Access to P was denied. Possible causes:\nThe file may be in use by another "
                                       "program\nOnly read access to the file is allowed"},
        {CFileException::invalidFile, "The file handle for P is invalid."},
        {CFileException::removeCurrentDir, "The current working directory cannot be removed."},
        {CFileException::directoryFull, "There are no more directory entries available."},
        {CFileException::badSeek, "An error occured while attempting to set the file pointer for P."},
        {CFileException::hardIO, "A hardware occurred while processing P."},
        {CFileException::sharingViolation, "SHARE.EXE was not loaded, or a shared region of P has been locked."},
        {CFileException::lockViolation, "An attempt was made to lock a region of P that is already locked."},
        {CFileException::diskFull, "The disk on which P resides is full."},
        {CFileException::generic, "The file P could not be opened."},
        {99, "The file P could not be opened."},
        {CFileException::none, ""},
        {CFileException::endOfFile, ""},
    };
    // Only the address matters: it must arrive unchanged as the owner of the box.
    int owner = 0;
    for (const auto& c : cases) {
        // A new recorder for each case keeps the boxes of earlier causes out of the count.
        BoxRecorder boxes;
        ShowFileError(CFileException(c.cause), "P", &owner);
        if (!*c.text) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.cause;
            continue;
        }
        // Ends the test here rather than reading boxes[0] from an empty list.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.cause;
        EXPECT_EQ(boxes.boxes[0].text, c.text) << c.cause;
        EXPECT_EQ(boxes.boxes[0].caption, "File Error");
        EXPECT_EQ(boxes.boxes[0].type, unsigned(kBoxIconWarning | kBoxOkCancel));
        EXPECT_EQ(boxes.boxes[0].owner, &owner);
    }
}

TEST(NewsFiles, MakeTickFileName)
{
    Folder f("tick");
    SetTick tick;
    SetTick::Value() = 4123456789u;   // ten digits: the first eight count
    // The extension is cut to three characters, and a backslash joins folder and name.
    EXPECT_EQ(std::string(MakeTickFileName(f.dir.c_str(), "ARTICLE")), f.dir + "\\41234567.ART");
    SetTick::Value() = 42;
    // A short tick is not padded, and an empty folder adds no backslash.
    EXPECT_EQ(std::string(MakeTickFileName("", "PST")), "42.PST");
    // A taken name waits for the tick to move on.
    WriteFile(f / "12345678.ART", "taken");
    // A lambda without captures can still reach a static counter. Its initialiser runs only once
    // per process, so the separate reset is needed when the test is repeated.
    static int calls = 0;
    calls = 0;
    // The first three calls give 12345678, the taken name; from the fourth on the tick is 100
    // higher and its first eight digits are 12345679.
    TickSource moving = [] { return static_cast<uint32_t>(calls++ < 3 ? 1234567890u : 1234567990u); };
    TickSource previous = Tick_SetSource(moving);
    CString name = MakeTickFileName(f.dir.c_str(), "ART");
    // The earlier source goes back before the check, so nothing after this call reads the counter.
    Tick_SetSource(previous);
    EXPECT_EQ(std::string(name), f.dir + "\\12345679.ART");
}
