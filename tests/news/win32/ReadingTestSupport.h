// Stand-ins the reading sessions' tests give them: an owner window that records every
// report it is posted or sent, and a progress factory that records what the sessions
// show and when they close and delete their display.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "news/win32/NewsApp.h"
#include "news/win32/NewsMessages.h"
#include "NntpTestSession.h"

// A hidden window as the sessions' owner: every news message it gets. lParam is kept raw
// (a record, a group or a file name, which outlive the test's look at them), but the path
// copy WM_NEWS_POSTED hands over is taken into `posted` and freed, as the frame does.
class RecordingOwner {
public:
    struct Report {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    RecordingOwner()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "news_recording_owner";
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        wnd.Attach(hwnd);
    }
    ~RecordingOwner()
    {
        HWND hwnd = wnd.Detach();
        DestroyWindow(hwnd);
    }
    RecordingOwner(const RecordingOwner&) = delete;
    RecordingOwner& operator=(const RecordingOwner&) = delete;

    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const Report& r : reports)
            n += r.message == message;
        return n;
    }
    // The reports without a record or file name, as "loaded 0" or "xhdrfailed".
    std::string Ends() const
    {
        std::string text;
        for (const Report& r : reports) {
            if (r.message == WM_NEWS_XHDRFAILED)
                text += "xhdrfailed ";
            else if (r.message == WM_NEWS_LOADED && r.lParam == 0)
                text += "loaded " + std::to_string(r.wParam) + " ";
        }
        return text;
    }
    // The records reported (lParam of WM_NEWS_LOADED from the article list).
    std::vector<CArticleInfo*> Records() const
    {
        std::vector<CArticleInfo*> records;
        for (const Report& r : reports)
            if (r.message == WM_NEWS_LOADED && r.lParam)
                records.push_back(reinterpret_cast<CArticleInfo*>(r.lParam));
        return records;
    }

    // The reports of one message as "wParam:lParam-or-0" words ("1:a.pst 0:0" for posts,
    // with the posted file's name).
    std::string Of(UINT message) const
    {
        std::string text;
        size_t named = 0;
        for (const Report& r : reports) {
            if (r.message != message)
                continue;
            std::string what = r.lParam == 0 ? "0" : message == WM_NEWS_POSTED ? posted[named++] : "x";
            text += std::to_string(r.wParam) + ":" + what + " ";
        }
        return text;
    }

    CWnd wnd;
    std::vector<Report> reports;
    std::vector<std::string> posted;   // the paths WM_NEWS_POSTED named, in order
    std::function<void(const Report&)> after;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message >= WM_NEWS_LOADED && message <= WM_NEWS_XHDRFAILED) {
            auto* self = reinterpret_cast<RecordingOwner*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
            if (message == WM_NEWS_POSTED && lParam) {
                CString* path = reinterpret_cast<CString*>(lParam);
                if (self) {
                    std::string name(*path, static_cast<size_t>(path->GetLength()));
                    self->posted.push_back(name.substr(name.find_last_of("\\/") + 1));
                }
                delete path;
            }
            if (self) {
                self->reports.push_back({message, wParam, lParam});
                if (self->after)
                    self->after(self->reports.back());
            }
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

// Every display made while it lives logs "made", "caption TEXT", "text TEXT", "close" and
// "delete" into one log.
class ProgressRecorder {
public:
    ProgressRecorder() : previous_(CNewsApp::SetProgressFactory(Make)) { Log().clear(); }
    ~ProgressRecorder() { CNewsApp::SetProgressFactory(previous_); }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // The log joined by "|".
    static std::string Joined()
    {
        std::string text;
        for (const std::string& entry : Log())
            text += (text.empty() ? "" : "|") + entry;
        return text;
    }

private:
    class Display : public CNewsProgress {
    public:
        void SetCaption(const char* text) override { Log().push_back(std::string("caption ") + text); }
        void SetText(const char* text) override { Log().push_back(std::string("text ") + text); }
        void Close() override { Log().push_back("close"); }
        ~Display() override { Log().push_back("delete"); }
    };
    static CNewsProgress* Make(CNntpSession*, CWnd*)
    {
        Log().push_back("made");
        return new Display;
    }
    NewsProgressFactory previous_;
};
