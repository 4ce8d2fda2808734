// DOS names of remote names, and names from a listing that must stay here.
#include "dos/ftp/DosName.h"

#include "FtpTest.h"

TEST(DosName, Table)
{
    struct Row {
        std::string source, name;
    };
    const Row rows[] = {
        {"/pub/tools/longfilename.text", "longfile.tex"},
        {"archive.tar.gz", "archive.tar"},
        {"name.", "name"},
        {".profile", "profile"},
        {".profile.old.bak", "profile.old.bak"},   // a leading dot is all that goes
        {"README", "README"},
        {"x.y", "x.y"},
        {"..", "."},
        {"../x", "x"},
        {"/etc/passwd", "passwd"},
        {"a\\b", "b"},
        {"dir/sub/", ""},
        {"/", ""},
        {"***", ""},
        {"a b.txt", "b.txt"},
        {"report[1].doc", "doc"},
        {std::string(199, 'a'), "aaaaaaaa"},
        {"\x80\xfe.\x7f\x41", "\x80\xfe.\x7f\x41"},
        {"@`!#$%&'()-^_{}~", "@`!#$%&'"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(dosftp::ftp_dos_name(row.source.c_str()), row.name) << "source: " << shown(row.source);
}
