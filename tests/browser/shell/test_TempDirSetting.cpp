// The Temporary Files dialog's directory field, over a fake list of directories.
#include "browser/shell/TempDirSetting.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

int Exists(const char* path) {
    return strcmp(path, "C:\\TEMP\\") == 0 || strcmp(path, "D:\\WORK\\") == 0 || strcmp(path, "D:\\WORK") == 0;
}

}  // namespace

TEST(TempDirSetting, OkStoresAnExistingDirectoryOrEmptiesOrReverts) {
    struct Row {
        const char* typed;
        TempDirVerdict verdict;
        const char* setting;   // for the first two verdicts
    } rows[] = {
        {"C:\\TEMP\\", TEMPDIR_SYSTEM, ""},
        {"C:\\TEMP", TEMPDIR_SYSTEM, ""},          // the backslash is added first
        {"D:\\WORK", TEMPDIR_CHANGED, "D:\\WORK\\"},
        {"D:\\MISSING\\", TEMPDIR_INVALID, "kept"},
        {"", TEMPDIR_INVALID, "kept"},
    };
    for (const Row& row : rows) {
        char setting[264] = "kept";
        EXPECT_EQ(row.verdict, TempDir_Check("C:\\TEMP\\", row.typed, Exists, setting, sizeof setting)) << row.typed;
        EXPECT_STREQ(row.setting, setting) << row.typed;
    }
    // A typed path past the field's limit is cut before it is checked.
    std::string longPath(400, 'x');
    char setting[264] = "kept";
    EXPECT_EQ(TEMPDIR_INVALID, TempDir_Check("C:\\TEMP\\", longPath.c_str(), Exists, setting, sizeof setting));
}

TEST(TempDirSetting, BrowseStartsAtTheFieldOrTheShownText) {
    EXPECT_STREQ("D:\\WORK", TempDir_BrowseStart("C:\\TEMP\\", "D:\\WORK", Exists));
    EXPECT_STREQ("C:\\TEMP\\", TempDir_BrowseStart("C:\\TEMP\\", "D:\\MISSING", Exists));
    EXPECT_STREQ("C:\\TEMP\\", TempDir_BrowseStart("C:\\TEMP\\", "", Exists));
}
