// A demo frame of either kind made in-process as the test application's main window, low
// on the right of the shared display, and taken down again at the end of its scope.
#pragma once
#include "FrameDemo.h"
#include "FrameworkTest.h"
#include "tests/platform/classlib/WinTestSupport.h"

struct DemoMainFrame {
    CFrameWnd* frame = nullptr;
    bool ok = false;

    // place: the saved MainFramePos the frame reads.
    explicit DemoMainFrame(bool mdi, const char* place = "660,620,1060,920")
    {
        TestNetApp& app = SharedApp();
        app.WriteProfileString("Settings", "MainFramePos", place);
        if (mdi) {
            frame = new CDemoMdiFrame;
            ok = frame->LoadFrame(IDR_MDI_DEMO);
        } else {
            frame = new CDemoSdiFrame;
            ok = frame->LoadFrame(IDR_SDI_DEMO);
        }
        if (ok)
            app.m_pMainWnd = frame;
    }
    ~DemoMainFrame()
    {
        if (ok)
            frame->DestroyWindow();   // deletes the frame, its bars and their buttons
        DropQuit();
    }
    CDemoSdiFrame* sdi() const { return static_cast<CDemoSdiFrame*>(frame); }
    CDemoMdiFrame* mdi() const { return static_cast<CDemoMdiFrame*>(frame); }
};
