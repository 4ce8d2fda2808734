// Prints how fast the class library's strings, collections and (in the Windows build)
// message dispatch are. Figures only; nothing is checked.
#include <chrono>
#include <cstdio>

#include "platform/classlib/core/ClassCore.h"
#ifdef _WIN32
#include "platform/classlib/win32/ClassLib.h"
#endif

namespace {

// Times one call of f, which must do all the operations itself; the count is only used for the
// division and must not be zero. Printing the value f returns keeps its work from being optimised
// away. For example, 0.05 s for 1000000 operations prints 50 ns/op.
template <class F>
void Time(const char* what, long operations, F f)
{
    auto start = std::chrono::steady_clock::now();
    long checksum = f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-44s %10ld ops %9.1f ms %9.1f ns/op  (%ld)\n", what, operations, s * 1000,
                s * 1e9 / operations, checksum);
}

#ifdef _WIN32
class CBenchWnd : public CWnd {
public:
    // Never reset between the runs, so the figure printed in brackets adds up from one message
    // benchmark to the next.
    long hits = 0;
    void OnTimer(UINT_PTR) { hits++; }
    void OnSize(UINT, int, int) { hits++; }
    void OnChar(UINT, UINT, UINT) { hits++; }
    LRESULT OnNetEvent(WPARAM, LPARAM) { return ++hits; }
    void OnCommand200() { hits++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_CHAR()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 100, OnNetEvent)
    ON_COMMAND(200, OnCommand200)
END_MESSAGE_MAP()
#endif

}  // namespace

int main()
{
    const long n = 1000000;
    Time("CString += char", n, [&] {
        CString s;
        for (long i = 0; i < n; i++)
            s += static_cast<char>('a' + i % 26);
        return static_cast<long>(s.GetLength());
    });
    Time("CString Find in 1 MB (needle near the end)", 100, [&] {
        // The needle starts at index 1048576, after all the x's, so each search passes over the
        // whole string. The 100 positions add up to 104857600, which fits a 32-bit long.
        CString s('x', 1 << 20);
        s += "needle";
        long found = 0;
        for (int i = 0; i < 100; i++)
            found += s.Find("needle");
        return found;
    });
    Time("CString compare and Mid of 64-byte strings", n, [&] {
        // The strings differ only in their 64th character, so each comparison runs to the end and
        // finds a the smaller.
        CString a('q', 64), b('q', 63);
        b += 'r';
        long less = 0;
        // The length test is always true and is there to use the result of Mid. Near the end Mid
        // is cut short: from 63 only one character is left.
        for (long i = 0; i < n; i++)
            less += a.Compare(b) < 0 && a.Mid(static_cast<int>(i % 64), 8).GetLength() >= 0;
        return less;
    });
    Time("CPtrArray Add", n, [&] {
        // The array's own address serves as a pointer to store; nothing reads through it.
        CPtrArray a;
        for (long i = 0; i < n; i++)
            a.Add(&a);
        return static_cast<long>(a.GetSize());
    });
    Time("CObList AddTail, then walk and RemoveAt", n, [&] {
        CObList l;
        for (long i = 0; i < n; i++)
            l.AddTail(static_cast<CObject*>(nullptr));
        for (POSITION pos = l.GetHeadPosition(); pos;) {
            POSITION here = pos;
            // Moves pos on before the node is removed, as the walk could not continue from a node
            // that is gone.
            l.GetNext(pos);
            l.RemoveAt(here);
        }
        return static_cast<long>(l.GetCount());
    });
    Time("CMapDWordToPtr SetAt then Lookup", n, [&] {
        // Half the operations are insertions and half are lookups, so the value printed should be
        // 500000.
        CMapDWordToPtr m;
        for (long i = 0; i < n / 2; i++)
            m.SetAt(static_cast<DWORD>(i * 7), &m);
        long found = 0;
        void* v;
        for (long i = 0; i < n / 2; i++)
            found += m.Lookup(static_cast<DWORD>(i * 7), v);
        return found;
    });
#ifdef _WIN32
    CWinApp app("Benchmark");
    CBenchWnd w;
    w.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr);
    const long m = 200000;
    Time("SendMessage, a handler in the map (WM_TIMER)", m, [&] {
        for (long i = 0; i < m; i++)
            w.SendMessage(WM_TIMER, 1);
        return w.hits;
    });
    Time("SendMessage, own message (ON_MESSAGE)", m, [&] {
        for (long i = 0; i < m; i++)
            w.SendMessage(WM_USER + 100, 1, 2);
        return w.hits;
    });
    Time("SendMessage, a command (ON_COMMAND)", m, [&] {
        for (long i = 0; i < m; i++)
            w.SendMessage(WM_COMMAND, 200, 0);
        return w.hits;
    });
    // No map entry takes this message, so hits stays where the run before left it.
    Time("SendMessage, no handler (to DefWindowProc)", m, [&] {
        for (long i = 0; i < m; i++)
            w.SendMessage(WM_USER + 5, 0, 0);
        return w.hits;
    });
    w.DestroyWindow();
#endif
    return 0;
}
