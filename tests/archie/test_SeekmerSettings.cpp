// The program's settings: defaults from an empty file (the seven servers, the first a
// directory-service host), the readings of TransferMode and PromptToRename and how they
// are written back, a long download directory, and the history beside them.
#include <gtest/gtest.h>

#include <string>

#include "archie/SeekmerSettings.h"
#include "tests/suite/framework/MapProfile.h"

namespace {

// Loads the settings from an in-memory INI file, checks the fields, then saves them and checks the
// text written. One load call fills the settings, the queries and the servers together, and one
// save call writes them back, so each test makes a full round trip through the same MapProfile.
const char kIni[] = "Seekmer.INI";

std::string Value(const MapProfile& ini, const char* section, const char* key)
{
    if (const MapProfile::Section* sec = ini.find(kIni, section))
        for (const auto& kv : sec->entries())
            if (kv.first == key)
                return kv.second;
    return "<none>";
}

}  // namespace

TEST(SeekmerSettings, EmptyFileGivesTheDefaults)
{
    MapProfile ini;
    ini.load(kIni, "");
    SeekmerSettings s;
    CQueryHistoryList queries;
    CStringList servers;
    LoadSeekmerSettings(s, queries, servers, kIni);
    EXPECT_STREQ(s.downloadDirectory, "");
    EXPECT_EQ(s.transferType, TRANSFER_BINARY);
    EXPECT_EQ(s.promptToRename, 0);
    EXPECT_EQ(queries.GetCount(), 0);
    ASSERT_EQ(servers.GetCount(), 7);
    EXPECT_STREQ(servers.GetHead(), kDefaultServers[0]);
    SaveSeekmerSettings(s, queries, servers, kIni);
    EXPECT_EQ(Value(ini, "FTP", "TransferMode"), "Binary");
    EXPECT_EQ(Value(ini, "FTP", "PromptToRename"), "False");
    // The default servers are written out too, so the next load finds them in the file.
    EXPECT_EQ(Value(ini, "ServerHistory", "Server07"), kDefaultServers[6]);
}

TEST(SeekmerSettings, ReadingsAndWhatIsWrittenBack)
{
    // Both values are read in any letter case but only as whole words: ascii counts, asciix does
    // not, and neither yes nor 1 means true. What is not recognised gives Binary and False, and
    // the save writes the fixed spelling, not the text that was read.
    struct Row {
        const char* mode;
        const char* prompt;
        int type, promptOn;
        const char* modeWritten;
        const char* promptWritten;
    } rows[] = {
        {"ascii", "TRUE", TRANSFER_ASCII, 1, "ASCII", "True"},
        {"ASCII", "true", TRANSFER_ASCII, 1, "ASCII", "True"},
        {"Binary", "False", TRANSFER_BINARY, 0, "Binary", "False"},
        {"garbage\x01", "yes", TRANSFER_BINARY, 0, "Binary", "False"},
        {"asciix", "1", TRANSFER_BINARY, 0, "Binary", "False"},
    };
    // 303 characters, longer than the 260 of MAX_PATH.
    const std::string longDirectory = "C:\\" + std::string(300, 'd');
    for (const Row& r : rows) {
        // A new profile for each row, so nothing one row saves reaches the next.
        MapProfile ini;
        ini.load(kIni, std::string("[FTP]\nTransferMode=") + r.mode + "\nPromptToRename=" + r.prompt +
                           "\nDownloadDirectory=" + longDirectory + "\n[ServerHistory]\nServer01=archie.test\n");
        SeekmerSettings s;
        CQueryHistoryList queries;
        CStringList servers;
        LoadSeekmerSettings(s, queries, servers, kIni);
        EXPECT_EQ(s.transferType, r.type) << r.mode;
        EXPECT_EQ(s.promptToRename, r.promptOn) << r.prompt;
        EXPECT_EQ(std::string(s.downloadDirectory), longDirectory);
        EXPECT_EQ(servers.GetCount(), 1);   // servers from the file: no defaults
        SaveSeekmerSettings(s, queries, servers, kIni);
        EXPECT_EQ(Value(ini, "FTP", "TransferMode"), r.modeWritten) << r.mode;
        EXPECT_EQ(Value(ini, "FTP", "PromptToRename"), r.promptWritten) << r.prompt;
        EXPECT_EQ(Value(ini, "FTP", "DownloadDirectory"), longDirectory);
    }
}
