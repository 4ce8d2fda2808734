// The font dialog with its real procedures, resources and TCPTRML.FON: the size buttons,
// the selection by mouse and arrow keys, OK and Cancel, and font lists of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "telnet/engine/TerminalFonts.h"
#include "telnet/shell/FontSelector.h"
#include "tests/support/ScriptedPresenter.h"
#include "TermelaProgram.h"

namespace {
using Size = std::pair<int, int>;

std::set<Size> PrimarySizes() {
    std::set<Size> sizes;
    for (const FontNode* n = GetPrimaryFontList()->Head; n != nullptr; n = n->Next)
        sizes.insert({n->LogFont.Width, n->LogFont.Height});
    return sizes;
}

// The posted selections and reports, as the dialog's own loop would take them.
void Pump(HWND dialog) {
    MSG msg;
    for (int round = 0; round < 3; ++round)
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> Buttons(HWND selector) {
    std::vector<HWND> found;
    EnumChildWindows(selector, CollectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Text(HWND window) {
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Pushed(HWND button) { return (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

// The sizes whose buttons are labelled "A", and whether those are the pushed ones.
std::vector<Size> Marked(HWND selector) {
    std::vector<Size> marked;
    for (HWND b : Buttons(selector)) {
        EXPECT_EQ(Text(b) == "A", Pushed(b)) << GetDlgCtrlID(b);
        if (Text(b) == "A") {
            int w, h;
            FontSizeFromId(GetDlgCtrlID(b), &w, &h);
            marked.push_back({w, h});
        }
    }
    return marked;
}

// A key through the dialog manager, pressed and released on the focus.
void Key(HWND dialog, WPARAM key) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG msg = {GetFocus(), message, key, 1, 0, {0, 0}};
        if (!IsDialogMessageA(dialog, &msg))
            DispatchMessageA(&msg);
        Pump(dialog);
    }
}

struct Choice {
    int width, height, autoFont, autoWindow, result;
};

Choice RunDialog(int width, int height, int autoFont, std::function<void(HWND)> script) {
    ScriptedPresenter presenter;
    presenter.driveDialog(std::move(script));
    Choice c = {width, height, autoFont, 7, 0};
    c.result = ChooseSessionFont(App().main, &c.width, &c.height, &c.autoFont, &c.autoWindow);
    EXPECT_EQ(presenter.unanswered, 0);
    return c;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A primary font list of the test's own for its lifetime: every width with every height.
struct OwnFontList {
    FontList* primary = GetPrimaryFontList();
    FontList kept = *primary;
    OwnFontList(const std::vector<int>& widths, const std::vector<int>& heights) {
        *primary = {nullptr, nullptr};
        for (int w : widths)
            for (int h : heights) {
                TermLogFont lf = {};
                lf.Height = h;
                lf.Width = w;
                lf.Weight = 400;
                lf.CharSet = 255;
                lf.PitchAndFamily = 49;
                strcpy(lf.FaceName, kFacePrimary);
                FontListInsert(primary, lf, TermTextMetric{}, 0);
            }
    }
    ~OwnFontList() {
        FreeFontList(primary);
        *primary = kept;
    }
};

TEST(FontDialog, SizesOfTheFontFile) {
    App();
    const std::set<Size> sizes = PrimarySizes();
    ASSERT_EQ(sizes.size(), 7u) << "the sizes of ORVTCPA in TCPTRML.FON";
    const Size session = *sizes.begin(), other = *sizes.rbegin();
    Choice c = RunDialog(session.first, session.second, 1, [&](HWND d) {
        HWND selector = GetDlgItem(d, 100);
        std::set<Size> shown;
        for (HWND b : Buttons(selector)) {
            int w, h;
            FontSizeFromId(GetDlgCtrlID(b), &w, &h);
            shown.insert({w, h});
        }
        EXPECT_EQ(shown, sizes) << "one button per size";
        EXPECT_EQ(Marked(selector), std::vector<Size>{session});
        EXPECT_EQ(Text(GetDlgItem(d, 103)),
                  "Sample " + std::to_string(session.first) + "x" + std::to_string(session.second));
        EXPECT_TRUE(Checked(d, 104));
        EXPECT_TRUE(Checked(d, 105));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 104) << "Auto Font Resizing takes the focus first";

        SendMessageA(GetDlgItem(selector, FontSizeId(other.first, other.second)), BM_CLICK, 0, 0);
        Pump(d);
        EXPECT_EQ(Marked(selector), std::vector<Size>{other});
        EXPECT_EQ(Text(GetDlgItem(d, 103)), "Sample " + std::to_string(other.first) + "x" + std::to_string(other.second));
        EXPECT_EQ(Text(GetDlgItem(d, 102)), "AaBbYyZz");
        EXPECT_FALSE(Checked(d, 104)) << "picking a size turns automatic resizing off";
        EXPECT_EQ(GetFocus(), selector) << "the grid keeps the keyboard";

        // The arrows stay in the grid and keep the keyboard there (their steps: ArrowKeys).
        for (WPARAM key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
            Key(d, key);
            EXPECT_EQ(GetFocus(), selector) << "key " << key;
            EXPECT_EQ(Marked(selector).size(), 1u) << "key " << key;
        }
        // Back to a known size for OK.
        SendMessageA(GetDlgItem(selector, FontSizeId(other.first, other.second)), BM_CLICK, 0, 0);
        Pump(d);
        ScriptedPresenter::clickButton(d, 105);
        EXPECT_FALSE(Checked(d, 105));
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.width, other.first);
    EXPECT_EQ(c.height, other.second);
    EXPECT_EQ(c.autoFont, 0);
    EXPECT_EQ(c.autoWindow, 0);
}

// The arrow keys through the dialog manager walk every size of a full 3 x 3 grid.
TEST(FontDialog, ArrowKeys) {
    App();
    OwnFontList own({6, 8, 10}, {12, 16, 20});
    const struct {
        WPARAM key;
        Size want;
    } steps[] = {{VK_RIGHT, {8, 20}}, {VK_RIGHT, {8, 12}}, {VK_DOWN, {10, 12}}, {VK_DOWN, {6, 12}},
                 {VK_LEFT, {6, 20}}, {VK_UP, {10, 20}}, {VK_UP, {8, 20}}};
    Choice c = RunDialog(8, 16, 0, [&](HWND d) {
        HWND selector = GetDlgItem(d, 100);
        EXPECT_EQ(Buttons(selector).size(), 9u);
        SetFocus(selector);   // as Tab would: the grid re-selects and reports
        Pump(d);
        EXPECT_EQ(Marked(selector), std::vector<Size>{Size(8, 16)});
        for (const auto& s : steps) {
            Key(d, s.key);
            EXPECT_EQ(Marked(selector), std::vector<Size>{s.want}) << "key " << s.key;
        }
        Key(d, 'A');
        EXPECT_EQ(Marked(selector), std::vector<Size>{Size(8, 20)}) << "other keys do nothing";
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.width * 100 + c.height, 816) << "Cancel changes nothing";
    EXPECT_EQ(c.autoFont, 0);
    EXPECT_EQ(c.autoWindow, 7);
}

// The session's size has no button (7 x 12 is not in the file): nothing pushed, OK keeps
// the size but hands back the options, and an arrow selects the first button.
TEST(FontDialog, SessionSizeWithoutAButton) {
    App();
    ASSERT_EQ(PrimarySizes().count(Size(7, 12)), 0u);
    Choice c = RunDialog(7, 12, 1, [](HWND d) {
        EXPECT_TRUE(Marked(GetDlgItem(d, 100)).empty());
        EXPECT_EQ(Text(GetDlgItem(d, 103)), "Sample");
        EXPECT_EQ(Text(GetDlgItem(d, 102)), "");
        ScriptedPresenter::clickButton(d, 104);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.width * 100 + c.height, 712);
    EXPECT_EQ(c.autoFont, 0);
    EXPECT_EQ(c.autoWindow, 1);

    std::vector<Size> marked;
    c = RunDialog(7, 12, 0, [&](HWND d) {
        HWND selector = GetDlgItem(d, 100);
        SetFocus(selector);
        Pump(d);
        EXPECT_TRUE(Marked(selector).empty()) << "nothing to re-select";
        Key(d, VK_DOWN);
        marked = Marked(selector);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    ASSERT_EQ(marked.size(), 1u);
    // The first present width, then the first height that has a font.
    std::set<Size> sizes = PrimarySizes();
    int firstWidth = sizes.begin()->first, firstHeight = 0;
    for (const Size& s : sizes)
        if (s.first == firstWidth && (firstHeight == 0 || s.second < firstHeight))
            firstHeight = s.second;
    EXPECT_EQ(marked[0], Size(firstWidth, firstHeight));
    EXPECT_EQ(c.width * 100 + c.height, firstWidth * 100 + firstHeight);
}

// Font lists of the test's own: one size, and 10 widths x 10 heights; and none at all.
TEST(FontDialog, OtherFontLists) {
    App();
    const struct {
        std::vector<int> widths, heights;
    } lists[] = {{{4}, {8}}, {{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}};
    for (const auto& l : lists) {
        OwnFontList own(l.widths, l.heights);
        const size_t count = l.widths.size() * l.heights.size();
        const Size last = {l.widths.back(), l.heights.back()};
        Choice c = RunDialog(4, 8, 0, [&](HWND d) {
            HWND selector = GetDlgItem(d, 100);
            EXPECT_EQ(Buttons(selector).size(), count);
            EXPECT_EQ(Marked(selector), std::vector<Size>{Size(4, 8)});
            SetFocus(selector);
            Pump(d);
            Key(d, VK_LEFT);
            Key(d, VK_UP);
            EXPECT_EQ(Marked(selector), std::vector<Size>{last}) << "both wrap to the last";
            ScriptedPresenter::clickButton(d, IDOK);
        });
        EXPECT_EQ(c.result, 1);
        EXPECT_EQ(c.width * 100 + c.height, last.first * 100 + last.second) << count;
    }
    // No sizes at all: no grid, no dialog, the session keeps its font.
    OwnFontList none({}, {});
    ScriptedPresenter presenter;
    int w = 8, h = 12, a = 1, aw = 0;
    EXPECT_EQ(ChooseSessionFont(App().main, &w, &h, &a, &aw), 0);
    EXPECT_TRUE(presenter.dialogs.empty());
    EXPECT_EQ(w * 100 + h, 812);
}

// A selector that never got a grid answers its messages harmlessly.
TEST(FontDialog, SelectorWithoutAGrid) {
    App();
    HWND selector = CreateWindowA("FontSelectorClass", "", WS_CHILD, 0, 0, 100, 80, App().main, nullptr, Win.Instance,
                                  nullptr);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(SendMessageA(selector, WM_USER + 2, 0, static_cast<LPARAM>(PackFontSize(8, 12))), 0);
    EXPECT_EQ(SendMessageA(selector, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(SendMessageA(selector, WM_USER + 4, 0, 0), -1);
    EXPECT_EQ(SendMessageA(selector, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    SendMessageA(selector, WM_KEYUP, VK_DOWN, 0);
    SendMessageA(selector, WM_COMMAND, FontSizeId(8, 12), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, selector, 0, 0, PM_NOREMOVE)) << "nothing posted";
    UpdateWindow(selector);
    DestroyWindow(selector);
}
}  // namespace
