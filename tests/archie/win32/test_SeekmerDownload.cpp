// Downloads through TALLOWIN.DLL from pyftpdlib serving the demo FTP tree: a file arrives
// identical in the download directory; a missing directory gives text 7; a server name
// that would leave the directory asks for a name and Cancel fetches nothing; a long name
// with Cancel is fetched under it; a failure while the program closes shows no box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archie/win32/Download.h"
#include "archie/win32/FtpDialogIds.h"
#include "SeekmerTestSupport.h"
#include "tests/platform/classlib/FileBytes.h"
#include "tests/platform/classlib/WinTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/win32/ServerService.h"

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The server's port as the ftp service, for the whole program.
class FtpEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_FALSE(UseServerAsService("TARNWELL_SERVER_ARCHIE_FTP", "ftp", "archie_ftp_services.txt").empty())
            << "the FTP server did not start";
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FtpEnvironment);

// A file node as a search result gives it.
std::unique_ptr<CResultNode> FileNode(std::unique_ptr<CArchieQuery>& keep, const std::string& name,
                                      const std::string& path)
{
    keep.reset(QueryWithResults("x", "srv", "LINK L FILE " + name + " INTERNET-D 127.0.0.1 ASCII " + path + " 0\n"));
    return std::unique_ptr<CResultNode>(new CResultNode(keep->GetRequest()->data->results));
}

// A download directory of this test's own, emptied of what an earlier run left.
std::string Directory(const char* name)
{
    CreateDirectoryA("downloads", nullptr);
    std::string dir = std::string("downloads\\") + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const char* left : {"readme.txt", "averylongname.txt"})
        DeleteFileA((dir + "\\" + left).c_str());
    char full[MAX_PATH];
    GetFullPathNameA(dir.c_str(), sizeof full, full, nullptr);
    return full;
}

const std::string kReadme = std::string(TARNWELL_FIXTURES) + "/archie/demo/ftp/pub/demo/readme.txt";
const char kLocalFileText[] = "Error opening the local file for the download.\r\nThis may be due to an invalid file "
                              "name.\r\nTry renaming the file to one that is valid for DOS.";

struct DownloadTest : ::testing::Test {
    CWnd main;
    SeekmerBusy busy;
    ScriptedPresenter presenter;
    std::unique_ptr<CArchieQuery> query;
    void SetUp() override { ASSERT_TRUE(CreateTopLevel(main, "archie main window")); }
    void TearDown() override
    {
        main.DestroyWindow();
        PumpPending();
    }
};

}  // namespace

TEST_F(DownloadTest, FileArrivesInTheDownloadDirectory)
{
    auto node = FileNode(query, "readme.txt", "/pub/demo/readme.txt");
    DownloadSettings settings;
    settings.directory = Directory("plain").c_str();
    EXPECT_EQ(FetchFile(*node, settings, &main, busy), 1);
    EXPECT_EQ(ReadBytes(std::string(settings.directory) + "\\readme.txt"), ReadBytes(kReadme));
    EXPECT_EQ(busy.noOperation, 1);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_TRUE(presenter.dialogs.empty());
}

TEST_F(DownloadTest, MissingDirectoryGivesTheLocalFileText)
{
    auto node = FileNode(query, "readme.txt", "/pub/demo/readme.txt");
    DownloadSettings settings;
    settings.directory = (Directory("gone") + "\\not-there").c_str();
    presenter.answerBox(IDOK);
    EXPECT_EQ(FetchFile(*node, settings, &main, busy), 0);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, kLocalFileText);
    EXPECT_EQ(presenter.boxes[0].caption, "Seekmer Download Error");

    busy.closing = 1;   // the program closing by then: no box
    EXPECT_EQ(FetchFile(*node, settings, &main, busy), 0);
    EXPECT_EQ(presenter.boxes.size(), 1u);
}

TEST_F(DownloadTest, CancelInRenameFollowsTheName)
{
    DownloadSettings settings;
    settings.directory = Directory("renamed").c_str();
    struct Row {
        const char* name;
        const char* local;   // what Cancel leaves behind; null: nothing fetched
    } rows[] = {{"..\\x", nullptr}, {"CON.TXT", nullptr}, {"averylongname.txt", "averylongname.txt"}};
    for (const Row& r : rows) {
        auto node = FileNode(query, r.name, "/pub/demo/readme.txt");
        std::string current;
        presenter.driveDialog([&](HWND d) {
            char text[100] = "";
            GetDlgItemTextA(d, IDC_RENAME_CURRENT, text, sizeof text);
            current = text;
            ScriptedPresenter::clickButton(d, IDCANCEL);
        });
        EXPECT_EQ(FetchFile(*node, settings, &main, busy), r.local ? 1 : 0) << r.name;
        EXPECT_EQ(current, r.name);
        if (r.local) {
            EXPECT_EQ(ReadBytes(std::string(settings.directory) + "\\" + r.local), ReadBytes(kReadme)) << r.name;
        }
    }
    EXPECT_FALSE(Exists(std::string(settings.directory) + "\\..\\x"));
    EXPECT_EQ(presenter.unanswered, 0);
    EXPECT_TRUE(presenter.boxes.empty());
}
