// DOS names over the Linux file system, find-first, attributes and DOS dates.
#include "platform/dos/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files are made in new directories under the current one, reached through DOS-style names, and
// then checked against what the host system says about them. makeRoot returns an absolute path, so
// a test's names stay good after it changes directory. mkdtemp writes the final name into its
// argument, hence the writable array, and the buffer getcwd allocates is freed here. The tests
// cover name lookup, devices, searches, attributes, dates and temporary files. Those that change
// the current directory, the time zone or the list of devices undo it, as these are shared by the
// whole process.
std::string makeRoot()
{
    char name[] = "files_XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    char* here = getcwd(nullptr, 0);
    std::string root = std::string(here) + "/" + name;
    std::free(here);
    return root;
}

void touch(const std::string& path, const std::string& text = "x")
{
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and its size can be checked at once.
    std::ofstream(path) << text;
}

TEST(Files, NamesAreFoundPerComponentRegardlessOfCase)
{
    std::string root = makeRoot();
    mkdir((root + "/etc").c_str(), 0755);
    mkdir((root + "/help").c_str(), 0755);
    touch(root + "/etc/netrig.ini");
    touch(root + "/etc/hosts");
    touch(root + "/help/FTP.LST");
    touch(root + "/Exact");
    touch(root + "/exact");
    // An exact name wins over one that differs in case: "exact" stays "exact", while "EXACT",
    // which matches neither file exactly, gives "Exact". A trailing dot is dropped when that finds
    // a file, as with "hosts.", but "x." in a missing directory keeps it. Missing names keep their
    // spelling and only the separators change.
    struct Row { std::string dos, host; } rows[] = {
        {root + "\\ETC\\NETRIG.INI", root + "/etc/netrig.ini"},
        {root + "/etc\\Netrig.Ini", root + "/etc/netrig.ini"},
        {root + "\\etc\\hosts.", root + "/etc/hosts"},
        {root + "\\ETC\\HOSTS.", root + "/etc/hosts"},
        {root + "\\ETC\\..\\HELP\\FTP.LST", root + "/etc/../help/FTP.LST"},
        {root + "\\Exact", root + "/Exact"},
        {root + "\\exact", root + "/exact"},
        {root + "\\EXACT", root + "/Exact"},
        {root + "\\etc\\NewFile.TXT", root + "/etc/NewFile.TXT"},
        {root + "\\nodir\\Sub\\x.", root + "/nodir/Sub/x."},
        {root + "\\\\etc//hosts", root + "/etc/hosts"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dos::host_path(r.dos.c_str()), r.host) << r.dos;

    // Longer than the 255 bytes Linux file systems commonly allow, so no such file can be found;
    // the name must come back whole, not cut.
    std::string longName(300, 'n');
    EXPECT_EQ(dos::host_path((root + "\\" + longName).c_str()), root + "/" + longName);
    EXPECT_EQ(dos::host_path(nullptr), "");

    // Relative names resolve from the current directory; new files keep their name.
    ASSERT_EQ(dos::chdir((root + "\\ETC").c_str()), 0);
    EXPECT_EQ(dos::host_path("..\\HELP\\ftp.lst"), "../help/FTP.LST");
    int h = dos::creat("New.Dat", 0);
    ASSERT_GE(h, 0);
    dos::close(h);
    EXPECT_EQ(access((root + "/etc/New.Dat").c_str(), F_OK), 0);
    h = dos::open("NETRIG.INI", 0);
    ASSERT_GE(h, 0);
    // Starts with every bit set, so a clear bit 0x80 below must have been written by the call.
    uint16_t info = 0xFFFF;
    EXPECT_EQ(dos::ioctl_get_info(h, &info), 0);
    EXPECT_EQ(info & 0x80, 0) << "a file is no device";
    EXPECT_EQ(dos::ioctl_set_info(h, 0x20), -1);
    dos::close(h);
    // The first step goes from etc up to the test's root, the second back to the starting
    // directory, where the next makeRoot expects to work.
    ASSERT_EQ(dos::chdir(".."), 0);
    ASSERT_EQ(chdir(".."), 0);
}

TEST(Files, DevicesAreFoundByNameInAnyDirectory)
{
    // Static, so the lambda can count without a capture; with one it would not convert to a plain
    // function pointer.
    static int opens = 0;
    static const dos::Device device = {"TESTDEV$", [] { ++opens; return ::open("/dev/null", O_RDWR); },
                                       nullptr, 0x80C0};
    dos::register_device(&device);
    // The same device with other case, a directory, a drive letter and a trailing dot. Each name
    // must reach the opener once, which makes the count of 4 below.
    for (const char* name : {"TESTDEV$", "testdev$", "\\dev\\TestDev$", "c:TESTDEV$."}) {
        int h = dos::open(name, 2);
        ASSERT_GE(h, 0) << name;
        uint16_t info = 0;
        EXPECT_EQ(dos::ioctl_get_info(h, &info), 0);
        EXPECT_EQ(info, 0x80C0);
        EXPECT_EQ(dos::ioctl_set_info(h, 0xE0), 0);
        dos::close(h);
    }
    EXPECT_EQ(opens, 4);
    dos::unregister_device("TESTDEV$");
    EXPECT_LT(dos::open("TESTDEV$", 2), 0);
}

TEST(Files, FindFirstMatchesLikeDos)
{
    std::string root = makeRoot();
    for (const char* n : {"a.txt", "B.TXT", "readme", ".hidden", "c.tar.gz"})
        touch(root + "/" + n);
    mkdir((root + "/sub.d").c_str(), 0755);
    // The names are listed in byte order, so '.' comes before 'B' and capitals before small
    // letters. "*.*" also finds "readme", which has no dot. The directory sub.d is in no list,
    // because no row asks for directories, and .hidden appears only where the hidden attribute is
    // given.
    struct Row { const char* pattern; unsigned attributes; const char* names; } rows[] = {
        {"*.*", 0, "B.TXT a.txt c.tar.gz readme"},
        {"*", 0, "B.TXT a.txt c.tar.gz readme"},
        {"*.txt", 0, "B.TXT a.txt"},
        {"?.TxT", 0, "B.TXT a.txt"},
        {"READ*", 0, "readme"},
        {"readme.*", 0, "readme"},
        {"*.*", dos::kAttrHidden, ".hidden B.TXT a.txt c.tar.gz readme"},
        {"*.gz", 0, "c.tar.gz"},
        {"x*", 0, ""},
    };
    for (const Row& r : rows) {
        std::string pattern = root + "\\" + r.pattern;
        dos::find_t find;
        std::string names;
        // findfirst fills the search record and findnext goes on from it, until a call returns
        // something other than 0.
        for (int rc = dos::findfirst(pattern.c_str(), r.attributes, &find); rc == 0; rc = dos::findnext(&find))
            names += (names.empty() ? "" : " ") + std::string(find.name);
        EXPECT_EQ(names, r.names) << r.pattern;
    }
    dos::find_t find;
    ASSERT_EQ(dos::findfirst((root + "/.hidden").c_str(), dos::kAttrHidden, &find), 0);
    EXPECT_TRUE(find.attrib & dos::kAttrHidden);
    EXPECT_EQ(find.size, 1u);
    EXPECT_EQ(dos::findfirst((root + "/nowhere/*.*").c_str(), 0, &find), -1);
}

TEST(Files, ReadOnlyIsTheOwnerWriteBit)
{
    std::string root = makeRoot();
    std::string file = root + "/ro.txt";
    touch(file);
    unsigned a = 0;
    ASSERT_EQ(dos::get_file_attr(file.c_str(), &a), 0);
    EXPECT_FALSE(a & dos::kAttrReadOnly);
    ASSERT_EQ(dos::set_file_attr(file.c_str(), dos::kAttrReadOnly), 0);
    struct stat st;
    // The mode is read from the host system, so the check does not rely on get_file_attr agreeing
    // with set_file_attr.
    stat(file.c_str(), &st);
    EXPECT_FALSE(st.st_mode & S_IWUSR);
    ASSERT_EQ(dos::get_file_attr(file.c_str(), &a), 0);
    EXPECT_TRUE(a & dos::kAttrReadOnly);
    ASSERT_EQ(dos::set_file_attr(file.c_str(), 0), 0);
    stat(file.c_str(), &st);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    ASSERT_EQ(dos::get_file_attr(root.c_str(), &a), 0);
    EXPECT_TRUE(a & dos::kAttrDirectory);
    EXPECT_EQ(dos::get_file_attr((root + "/none").c_str(), &a), -1);
}

TEST(Files, DosDatesAreLocalTime)
{
    std::string root = makeRoot();
    std::string file = root + "/dated";
    touch(file);
    const char* saved = std::getenv("TZ");
    std::string keep = saved ? saved : "";
    // 1995-07-01 12:34:56 and 1995-01-15 08:00:00, as DOS words.
    const uint16_t summerDate = (15 << 9) | (7 << 5) | 1, summerTime = (12 << 11) | (34 << 5) | 28;
    // A DOS date counts years from 1980 and a DOS time counts seconds in twos, so 15 stands for
    // 1995 and 28 for 56 seconds.
    const uint16_t winterDate = (15 << 9) | (1 << 5) | 15, winterTime = 8 << 11;
    // The same DOS words name different moments in different zones: Berlin is two hours ahead of
    // UTC in July and one in January, so its expected values are 7200 and 3600 seconds smaller.
    struct Row { const char* tz; uint16_t date, time; time_t expected; } rows[] = {
        {"UTC", summerDate, summerTime, 804602096},
        {"UTC", winterDate, winterTime, 790156800},
        {"Europe/Berlin", summerDate, summerTime, 804602096 - 7200},
        {"Europe/Berlin", winterDate, winterTime, 790156800 - 3600},
    };
    for (const Row& r : rows) {
        setenv("TZ", r.tz, 1);
        // Makes the C library take up the new TZ before local times are worked out.
        tzset();
        EXPECT_EQ(dos::dos_to_time(r.date, r.time), r.expected) << r.tz;
        int h = dos::open(file.c_str(), 2);
        ASSERT_GE(h, 0);
        ASSERT_EQ(dos::setftime(h, r.date, r.time), 0);
        struct stat st;
        fstat(h, &st);
        EXPECT_EQ(st.st_mtime, r.expected) << r.tz;
        uint16_t date = 0, time = 0;
        // Reading the date back in the same zone must give the original words, so the conversion
        // loses nothing in either direction.
        ASSERT_EQ(dos::getftime(h, &date, &time), 0);
        EXPECT_EQ(date, r.date) << r.tz;
        EXPECT_EQ(time, r.time) << r.tz;
        dos::close(h);
    }
    if (saved)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Files, NoDrivesAndUniqueTemporaryNames)
{
    EXPECT_EQ(dos::set_drive(1), -1);
    EXPECT_EQ(dos::get_drive(), 0);
    std::string root = makeRoot();
    // Both names start from the same template. The call fills in the X's in place and creates the
    // file, so the two results have to differ.
    std::string a = root + "/fnXXXXXX", b = a;
    ASSERT_EQ(dos::make_temp(&a[0]), 0);
    ASSERT_EQ(dos::make_temp(&b[0]), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(access(a.c_str(), F_OK), 0);
    EXPECT_EQ(dos::unlink(a.c_str()), 0);
    // Four X's are too few, and the call must refuse the template.
    std::string bad = root + "/fnXXXX";
    EXPECT_EQ(dos::make_temp(&bad[0]), -1);
}

}  // namespace
