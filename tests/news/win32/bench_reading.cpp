// Prints figures, not a test: run by bench_reading.py inside the scripted peer.
//   bench_reading list N     the article list of test.list (N articles) in windows of
//                            RetrieveSize 100: records per second
//   bench_reading article    ARTICLE 1 into a file, its byte count shown on every line
//                            in a hidden window's text: bytes per second
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "news/win32/NntpArticleListSession.h"
#include "news/win32/NntpArticleSession.h"
#include "ReadingTestSupport.h"

namespace {

// A display that puts its texts into a window, as the progress dialog does.
class WindowProgress : public CNewsProgress {
public:
    WindowProgress() : wnd_(CreateWindowA("STATIC", "", 0, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr)) {}
    ~WindowProgress() override { DestroyWindow(wnd_); }
    void SetCaption(const char* text) override { SetWindowTextA(wnd_, text); }
    void SetText(const char* text) override
    {
        SetWindowTextA(wnd_, text);
        texts++;
    }
    void Close() override { ShowWindow(wnd_, SW_HIDE); }
    static long texts;

private:
    HWND wnd_;
};
long WindowProgress::texts = 0;

CNewsProgress* MakeProgress(CNntpSession*, CWnd*) { return new WindowProgress; }

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    PeerService service;
    TestNetApp& app = SharedApp();
    CNewsApp::SetProgressFactory(MakeProgress);
    RecordingOwner owner;
    const std::string mode = argv[1];
    if (mode == "list" && argc == 3) {
        long n = std::atol(argv[2]);
        CNewsgroup group("test.list");
        group.m_nFirst = 1;
        group.m_nLast = n;
        group.m_bChecked = TRUE;
        CNntpArticleListSession list;
        list.SetServer("127.0.0.1");
        auto start = std::chrono::steady_clock::now();
        list.LoadArticles(&group, &owner.wnd, 100);
        if (!PumpUntil(app, [&] { return owner.Ends() == "loaded 0 "; }, 300000))
            return 1;
        double s = Since(start);
        size_t records = owner.Records().size();
        std::printf("article list: %zu records in %.2f s, %.0f records/s\n", records, s, records / s);
        list.Disconnect();
    } else if (mode == "article") {
        CNntpArticleSession article;
        article.SetServer("127.0.0.1");
        auto start = std::chrono::steady_clock::now();
        article.LoadArticle("1", "bench_article.txt", &owner.wnd);
        if (!PumpUntil(app, [&] { return !owner.reports.empty(); }, 300000) || owner.reports[0].wParam != 0)
            return 1;
        double s = Since(start);
        std::printf("article: %ld bytes of lines in %.2f s, %.0f bytes/s, %ld progress texts\n", article.m_nBytes, s,
                    article.m_nBytes / s, WindowProgress::texts);
        article.Disconnect();
    } else {
        return 2;
    }
    return 0;
}
