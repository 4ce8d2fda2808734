// Prints the time to build the result tree of a large answer (2,500 links by default) and
// to open every line of it, over the plain line list and, beside it, over the program's
// owner-drawn results list box in a shown window (run it under Wine).
#include <cstdlib>

#include "archie/win32/ResultsListBox.h"
#include "ResultTreeBench.h"
#include "SeekmerTestSupport.h"
#include "tests/platform/classlib/WinTestSupport.h"

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 2500;
    PlainLines plain;
    CResultNode plainRoot;
    if (TimeResultTree(n, plain, plainRoot, "plain lines") != 0)
        return 1;

    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNOACTIVATE);
    CWnd parent;
    CResultsListBox list;
    if (!CreateTopLevel(parent, "results list bench") ||
        !list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                     CRect(0, 0, 280, 150), &parent, 12002))
        return 1;
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    list.SetListFont(font);
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    int result = TimeResultTree(n, list, list.m_root, "results list box");
    parent.DestroyWindow();
    return result;
}
