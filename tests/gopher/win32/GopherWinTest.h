// Pieces the gopher client's window tests share: recording owners for the four
// connections, a menu document whose end is seen, a status recorder, a view that records
// the hints it gets, and a frame low on the right that shows a document.
#pragma once
#include <string>
#include <vector>

#include "gopher/win32/DelvaneDoc.h"
#include "gopher/win32/GopherOwners.h"
#include "tests/suite/framework/win32/FrameworkTest.h"

// Every call of a connection to its owner, in order.
class RecordingOwner : public GopherTextOwner, public GopherDownloadOwner, public GopherCSOOwner {
public:
    std::vector<std::string> log;
    std::string data;
    int roomForChunks = 1 << 30;   // AppendText answers FALSE from this chunk on (counting from 0)
    int chunks = 0;

    void ShowStatus(const CString& text) override { log.push_back("status " + S(text)); }
    void CloseViews() override { log.push_back("close"); }
    void UpdateViews(long hint) override { log.push_back("update " + std::to_string(hint)); }
    void OnErrorEnd(int error) override { log.push_back("error end " + std::to_string(error)); }
    BOOL AppendText(const CString& chunk) override
    {
        data += S(chunk);
        return chunks++ < roomForChunks;
    }
    BOOL WriteChunk(const CString& chunk) override
    {
        data += S(chunk);
        chunks++;
        return TRUE;
    }
    void OnDownloadEnd() override { log.push_back("download end"); }
    void FormatReply() override { log.push_back("format"); }
};

class TestMenuDoc : public CDelvaneDoc {
public:
    bool* gone;
    explicit TestMenuDoc(bool* deleted) : gone(deleted) { *gone = false; }
    ~TestMenuDoc() override { *gone = true; }
};

struct StatusRecorder : GopherStatusObserver {
    std::vector<std::string> texts;
    std::function<void(const std::string&)> onText;
    GopherStatusObserver* previous;
    StatusRecorder() : previous(SetGopherStatusObserver(this)) {}
    ~StatusRecorder() override { SetGopherStatusObserver(previous); }
    void OnStatusText(CDocument*, const CString& text) override
    {
        texts.push_back(S(text));
        if (onText)
            onText(S(text));
    }
    bool Has(const std::string& prefix) const
    {
        for (const std::string& t : texts)
            if (t.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

// The hints of UpdateAllViews, recorded.
class HintView : public CView {
    DECLARE_DYNCREATE(HintView)
public:
    static std::vector<long> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(static_cast<long>(hint)); }
};

class LowRightFrame : public CFrameWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.x = 660;
        cs.y = 640;
        cs.cx = 300;
        cs.cy = 200;
        return CFrameWnd::PreCreateWindow(cs);
    }
};

// A visible frame with one view of the document, a HintView unless said (the frame
// deletes itself when it goes).
inline CFrameWnd* ShowInFrame(CDocument* doc, const CRuntimeClass* viewClass = RUNTIME_CLASS(HintView))
{
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    CFrameWnd* frame = new LowRightFrame;
    if (!frame->Create(nullptr, "Gopher test", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr, 0,
                       &context))
        return nullptr;
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    return frame;
}

inline CGopherItem* MenuItem(const char* host, unsigned short port, const char* selector = "sel")
{
    CGopherItem* item = new CGopherItem;
    item->SetType('1');
    item->SetDisplay("Test menu");
    item->SetSelector(selector);
    item->SetHost(host);
    item->SetPort(port);
    return item;
}

inline std::vector<std::string> ItemLines(CDelvaneDoc& doc)
{
    std::vector<std::string> lines;
    for (int i = 0; i < doc.GetItemCount(); i++) {
        CGopherItem* it = doc.GetItem(i);
        lines.push_back(std::string(1, it->GetType()) + "|" + S(it->GetDisplay()) + "|" + S(it->GetSelector()) + "|" +
                        S(it->GetHost()) + "|" + std::to_string(it->GetPort()));
    }
    return lines;
}
