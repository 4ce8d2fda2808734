// The post session against the scripted peer: a batch of three posting files whose
// second is refused, a connection lost before a reply (the next file goes on a new one),
// and a posting file that fails to read after its first piece.
#include <gtest/gtest.h>

#include <string>

#include "news/win32/NntpPostSession.h"
#include "platform/classlib/core/FileFault.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// Faults the posting file's second read once its POST is accepted, when asked to.
struct PostSession : CNntpPostSession {
    bool faultSecondRead = false;
    int OnPostReply(int code, const CString& line) override
    {
        if (code == 340 && faultSecondRead)
            FileFault_Arm(faultRead, 2, CFileException::hardIO);
        return CNntpPostSession::OnPostReply(code, line);
    }
};

std::string Boxes(const BoxRecorder& boxes, HWND owner)
{
    std::string text;
    for (const auto& b : boxes.boxes) {
        text += b.caption + ": " + b.text + " (" + std::to_string(b.type) + ")\n";
        EXPECT_EQ(b.owner, owner);
    }
    return text;
}

// Posts the files as one batch and pumps until its end report.
void RunBatch(PostSession& s, RecordingOwner& owner, const std::vector<std::string>& files)
{
    CStringArray names;
    for (const std::string& f : files)
        names.Add(f.c_str());
    owner.reports.clear();
    owner.posted.clear();
    ASSERT_TRUE(s.PostFiles(names, &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Of(WM_NEWS_POSTED).find("0:0") != std::string::npos; },
                          20000))
        << owner.Of(WM_NEWS_POSTED);
    EXPECT_FALSE(s.IsBusy());
}

}  // namespace

TEST(Peer, PostingBatches)
{
    PeerService service;
    SharedApp();
    RecordingOwner owner;
    PostSession s;
    s.SetServer("127.0.0.1");
    WriteFile("one.pst", "Subject: one\r\n\r\n.dot\r\nbody\r\n");
    WriteFile("two.pst", "Subject: two\n\nrefused\n");
    WriteFile("three.pst", "Subject: three\n\nno line end");
    WriteFile("lost.pst", "Subject: lost\r\n\r\n");
    WriteFile("after.pst", "Subject: after\n\n");
    std::string unreadable;
    for (int i = 1; i <= 97; i++)
        unreadable += "line " + std::string(35 - std::to_string(i).size(), '.') + std::to_string(i) + "\n";
    unreadable += std::string(17, 'a') + "MARK" + std::string(300, 'b') + "\n";   // 41 bytes a line before it
    for (int i = 0; i < 200; i++)
        unreadable += "more lines after the first piece\n";
    WriteFile("unreadable.pst", unreadable);

    const HWND wnd = owner.wnd.m_hWnd;
    const std::string successful = " (" + std::to_string(kBoxOk | kBoxIconInformation) + ")\n";
    const std::string failed = " (" + std::to_string(kBoxOk | kBoxIconWarning) + ")\n";
    {
        BoxRecorder boxes;
        RunBatch(s, owner, {"one.pst", "two.pst", "three.pst"});
        EXPECT_EQ(owner.Of(WM_NEWS_POSTED), "1:one.pst 0:two.pst 1:three.pst 0:0 ");
        EXPECT_EQ(Boxes(boxes, wnd), "Posting Successful: 240 article posted" + successful +
                                         "Posting Failed: 440 posting not allowed" + failed +
                                         "Posting Successful: 240 ok" + successful);
    }
    {
        BoxRecorder boxes;
        RunBatch(s, owner, {"lost.pst", "after.pst"});
        EXPECT_EQ(owner.Of(WM_NEWS_POSTED), "0:lost.pst 1:after.pst 0:0 ");
        EXPECT_EQ(Boxes(boxes, wnd),
                  "Posting Failed: Remote host closed the connection" + failed + "Posting Successful: 240 ok after" + successful);
    }
    {
        BoxRecorder boxes;
        s.faultSecondRead = true;
        RunBatch(s, owner, {"unreadable.pst"});
        FileFault_Clear();
        EXPECT_EQ(owner.Of(WM_NEWS_POSTED), "0:unreadable.pst 0:0 ");
        EXPECT_EQ(Boxes(boxes, wnd), "Posting Failed: The posting file could not be read." + failed);
        EXPECT_FALSE(s.IsStarted());   // closed before the end line
    }
}

TEST(Local, NoServerFailsEveryFile)
{
    SharedApp();
    RecordingOwner owner;
    PostSession s;
    BoxRecorder boxes;
    RunBatch(s, owner, {"x.pst", "y.pst"});
    EXPECT_EQ(owner.Of(WM_NEWS_POSTED), "0:x.pst 0:y.pst 0:0 ");
    EXPECT_EQ(boxes.boxes.size(), 2u);
}
