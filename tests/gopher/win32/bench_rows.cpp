// Prints figures, not a test (run it under Wine from its build folder): the seconds a
// menu window takes to list a menu of 32766 items as the connection hands it over in
// chunks, to draw a screen of its rows, and to copy them all to the clipboard.
#include <chrono>
#include <cstdio>
#include <string>

#include "gopher/win32/DelvaneApp.h"
#include "gopher/win32/DelvaneDoc.h"
#include "gopher/win32/RowView.h"
#include "tests/suite/framework/win32/FrameworkTest.h"

namespace {

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

}  // namespace

int main()
{
    TestEtc etc("bench-rows");
    etc.put(ModuleName() + ".INI", "[Settings]\nMainFramePos=660,560,1270,1010\n[Home Gopher Server]\nHost=\n");
    CDelvaneApp app;
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
    EventWindowPlace place;
    if (!app.InitInstance())
        return 1;
    CDocTemplate* tmpl = app.FindTemplate("Delvd");
    auto* doc = static_cast<CDelvaneDoc*>(tmpl->CreateNewDocument());
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
    tmpl->InitialUpdateFrame(frame, doc);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = static_cast<CRowView*>(doc->GetNextView(pos));
    Pump();

    const int items = 32766;
    std::string menu;
    for (int i = 0; i < items; i++)
        menu += (i % 2 ? "1" : "0") + std::string("Item ") + std::to_string(i) + " of the big menu\t/sel/" +
                std::to_string(i) + "\thost.example\t70\r\n";
    menu += ".\r\n";

    // The connection's pieces: 4 kB chunks, each followed by an update with the count.
    auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < menu.size(); at += 4096) {
        doc->ParseMenu(CString(menu.substr(at, 4096).c_str()));
        doc->UpdateAllViews(nullptr, doc->GetItemCount());
        Pump();
    }
    doc->FinishMenu();
    doc->UpdateAllViews(nullptr, 0);
    Pump();
    printf("list %d items: %.3f s (%d rows)\n", items, Since(start), view->GetRowCount());

    // The screen at the end of the menu, where the rows lie furthest down the list.
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    Pump();
    const int draws = 20;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < draws; i++) {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }
    printf("draw a screen of rows: %.4f s\n", Since(start) / draws);

    start = std::chrono::steady_clock::now();
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    printf("copy %d rows: %.3f s\n", view->GetRowCount(), Since(start));

    if (app.m_pMainWnd)
        app.m_pMainWnd->SendMessage(WM_CLOSE);
    Pump();
    app.ExitInstance();
    return 0;
}
