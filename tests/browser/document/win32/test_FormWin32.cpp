// The form builder over real control windows: their classes, styles, ids and user
// data, sizes from the controls' own text metrics, hidden until shown; submission
// from states set through window messages; a live check box on paper.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

#include "browser/document/include/Dither.h"
#include "browser/document/include/Form.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/Painter.h"
#include "browser/shell/ControlWindow.h"
#include "DocumentTestSupport.h"
#include "tests/browser/document/win32/DibCanvas.h"

namespace {

// The order of the controls matters: the ids the tests expect count up from 8192 in this order,
// and the submitted addresses list the fields in it. The nameless reset button takes 8197, which
// is why the table of expected controls jumps from 8196 to 8198. A control inserted here shifts
// every id after it.
const char kPage[] =
    "<FORM ACTION=go><INPUT NAME=e VALUE=x SIZE=12><INPUT TYPE=password NAME=p><INPUT TYPE=checkbox NAME=c>"
    "<INPUT TYPE=radio NAME=r VALUE=1><INPUT TYPE=submit NAME=s VALUE=Send><INPUT TYPE=reset>"
    "<SELECT NAME=combo><OPTION>one<OPTION>a longer option</SELECT>"
    "<SELECT NAME=list SIZE=3><OPTION>l1<OPTION>l2</SELECT>"
    "<SELECT NAME=multi MULTIPLE><OPTION>m1<OPTION VALUE=v2>m2</SELECT>"
    "<TEXTAREA NAME=t ROWS=3 COLS=20>a\nb</TEXTAREA><INPUT TYPE=hidden NAME=h VALUE=z></FORM>";

struct Metrics {
    int average, height;
    SIZE extent;
};

// Measures with the font the control's DC comes with; none is selected here. Callers that need
// only the average width and height pass an empty label, which leaves the extent unused.
Metrics Measured(HWND control, const char* label) {
    HDC dc = GetDC(control);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, label, static_cast<int>(strlen(label)), &extent);
    ReleaseDC(control, dc);
    return Metrics{tm.tmAveCharWidth, tm.tmHeight, extent};
}

class FormWin32Test : public DocumentTest {
protected:
    // The parent window and gLoadingWindow have to be set before ParsePage, because the controls
    // are created during the parse as children of that window.
    void SetUp() override {
        DocumentTest::SetUp();
        // The parent is visible because IsWindowVisible reports a child as visible only when its
        // ancestors are too; under a hidden parent the check after Form_ShowControls(document_, 1)
        // would fail.
        parent_ = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
        window_.window = parent_;
        gLoadingWindow = &window_;
        ParsePage(kPage, "http://host/dir/page.html");
        window_.currentDocument = Adopt();
        // Shown with the window it is attached to, as the shell shows a loaded page.
        ASSERT_NE(document_, nullptr);
    }
    // The parent is destroyed last: DestroyWindow takes the child windows with it, so the controls
    // still exist while the base class tears down.
    void TearDown() override {
        window_.currentDocument = nullptr;
        gLoadingWindow = nullptr;
        DocumentTest::TearDown();
        DestroyWindow(parent_);
    }
    // Walks the element array and skips elements without a control. A missing name fails the test
    // but does not stop it, and null is returned.
    const Element* Named(const char* name) {
        for (int32_t i = 0; i < document_->elementCount; i++) {
            const Element& e = document_->elements[i];
            // Lengths are compared first, so "c" does not match "combo" and memcmp reads no
            // further than the stored name.
            if (e.control && e.nameLength == strlen(name) && memcmp(document_->pool + e.nameOffset, name, e.nameLength) == 0)
                return &e;
        }
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    HWND WindowOf(const char* name) {
        const Element* e = Named(name);
        return e ? e->control->window : nullptr;
    }
    // The name must be on the page, since the result is a pointer difference from the start of the
    // element array.
    int32_t IndexOf(const char* name) { return static_cast<int32_t>(Named(name) - document_->elements); }

    HWND parent_ = nullptr;
    BrowserWindow window_;
};

TEST_F(FormWin32Test, RealControlsAsMade) {
    // An edit field takes its border out of its style and draws it itself, a combo
    // box keeps its scroll bar on its list; the rest of the style stands as asked.
    const DWORD kMoved = WS_BORDER | WS_VSCROLL;
    const struct {
        const char* name;
        const char* className;
        DWORD style;
        int id;
    } rows[] = {{"e", "Edit", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 8192},
                {"p", "Edit", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 8193},
                {"c", "Button", WS_CHILD | BS_AUTOCHECKBOX, 8194},
                {"r", "Button", WS_CHILD | BS_RADIOBUTTON, 8195},
                {"s", "Button", WS_CHILD | BS_PUSHBUTTON, 8196},
                {"combo", "ComboBox", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, 8198},
                {"list", "ListBox", WS_CHILD | WS_BORDER | WS_VSCROLL, 8199},
                {"multi", "ListBox", WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL, 8200},
                {"t", "Edit",
                 WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                     ES_WANTRETURN,
                 8201}};
    for (const auto& row : rows) {
        HWND control = WindowOf(row.name);
        ASSERT_TRUE(IsWindow(control)) << row.name;
        char className[32] = "";
        GetClassNameA(control, className, sizeof className);
        EXPECT_STRCASEEQ(className, row.className) << row.name;
        DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        DWORD exStyle = static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE));
        // For "e" this leaves WS_CHILD | ES_AUTOHSCROLL to be checked, the border being dropped.
        DWORD kept = row.style & ~kMoved;
        // The text area is the exception to the dropped scroll bar: an edit control keeps
        // WS_VSCROLL in its own style, so the bit is put back for it.
        if (row.className[0] == 'E' && row.style & WS_VSCROLL) kept |= WS_VSCROLL;
        // Only the expected bits are required; others that the system adds are allowed.
        EXPECT_EQ(style & kept, kept) << row.name;
        // A list box may show its border as the plain style or as a client edge, so either will
        // do.
        if ((row.style & WS_BORDER) && row.className[0] != 'E')
            EXPECT_TRUE((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE)) << row.name;
        // Tests the control's own style bit, which does not depend on the parent's visibility.
        EXPECT_EQ(style & WS_VISIBLE, 0u) << row.name;
        EXPECT_EQ(GetDlgCtrlID(control), row.id) << row.name;
        EXPECT_EQ(GetWindowLongPtrA(control, GWLP_USERDATA), IndexOf(row.name)) << row.name;
        EXPECT_EQ(GetParent(control), parent_) << row.name;
    }
    // Sizes from the metrics of each control's own DC.
    auto size_of = [](HWND control) {
        RECT box;
        GetWindowRect(control, &box);
        return SIZE{box.right - box.left, box.bottom - box.top};
    };
    Metrics m = Measured(WindowOf("e"), "");
    // SIZE=12 gives 14 average widths, two more than asked for.
    EXPECT_EQ(size_of(WindowOf("e")).cx, 14 * m.average);
    EXPECT_EQ(size_of(WindowOf("e")).cy, m.height + 10);
    EXPECT_EQ(size_of(WindowOf("c")).cx, 20);
    EXPECT_EQ(size_of(WindowOf("c")).cy, 14);
    Metrics send = Measured(WindowOf("s"), "Send");
    EXPECT_EQ(size_of(WindowOf("s")).cx, send.extent.cx + 10);
    EXPECT_EQ(size_of(WindowOf("s")).cy, send.extent.cy + 7);
    Metrics combo = Measured(WindowOf("combo"), "");
    // The longest option, "a longer option", has 15 characters, and the width is two more than
    // that.
    EXPECT_EQ(size_of(WindowOf("combo")).cx, 17 * combo.average);
    EXPECT_EQ(SendMessageA(WindowOf("combo"), CB_GETCOUNT, 0, 0), 2);
    Metrics list = Measured(WindowOf("list"), "");
    EXPECT_EQ(size_of(WindowOf("list")).cx, 12 * list.average);
    // A list box keeps to whole items of the height asked for.
    auto fits = [&](const char* name, int asked) {
        int got = size_of(WindowOf(name)).cy;
        int item = static_cast<int>(SendMessageA(WindowOf(name), LB_GETITEMHEIGHT, 0, 0));
        EXPECT_LE(got, asked) << name;
        EXPECT_GT(got, asked - item) << name;
    };
    fits("list", 3 * list.height);
    // This list has no SIZE, and the height expected is that of four lines.
    fits("multi", 4 * Measured(WindowOf("multi"), "").height);
    Metrics area = Measured(WindowOf("t"), "");
    EXPECT_EQ(size_of(WindowOf("t")).cx, 20 * area.average);
    EXPECT_EQ(size_of(WindowOf("t")).cy, 3 * area.height + 26);
    // The newline of the page's source comes back as CR LF, which the submission then sends as
    // %0d%0a.
    EXPECT_EQ(ControlWindow_Text(WindowOf("t")), "a\r\nb");

    Form_ShowControls(document_, 1);
    for (const char* name : {"e", "combo", "t"}) EXPECT_TRUE(IsWindowVisible(WindowOf(name))) << name;
    Form_ShowControls(document_, 0);
    EXPECT_FALSE(IsWindowVisible(WindowOf("e")));
}

TEST_F(FormWin32Test, SubmissionReadsTheWindows) {
    FormSubmission s;
    // Submitted through the button, so s=Send is included. The unchecked box and radio button are
    // left out, while the empty password is still sent as "p=".
    ASSERT_EQ(Form_BuildSubmission(document_, IndexOf("s"), nullptr, &s), 0);
    EXPECT_EQ(s.address, "http://host/dir/go?e=x&p=&combo=one&list=l1&multi=m1&t=a%0d%0ab&h=z&s=Send");
    SendMessageA(WindowOf("e"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("caf\xe9 ok"));
    // The box has no VALUE, so it is submitted as "on".
    SendMessageA(WindowOf("c"), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(WindowOf("r"), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(WindowOf("combo"), CB_SETCURSEL, 1, 0);
    SendMessageA(WindowOf("list"), LB_SETCURSEL, 1, 0);
    // LB_SETSEL adds to a multiple selection, so m1 stays selected and "multi" appears twice in
    // the address.
    SendMessageA(WindowOf("multi"), LB_SETSEL, TRUE, 1);
    // Submitted from the text field, so no button's name and value are sent.
    ASSERT_EQ(Form_BuildSubmission(document_, IndexOf("e"), nullptr, &s), 0);
    EXPECT_EQ(s.address,
              "http://host/dir/go?e=caf%e9+ok&p=&c=on&r=1&combo=a+longer+option&list=l2&multi=m1&multi=v2&"
              "t=a%0d%0ab&h=z");
    // Undoes the changes made through window messages; the address then equals the first one
    // without s=Send.
    Form_Reset(&window_, IndexOf("e"));
    ASSERT_EQ(Form_BuildSubmission(document_, IndexOf("e"), nullptr, &s), 0);
    EXPECT_EQ(s.address, "http://host/dir/go?e=x&p=&combo=one&list=l1&multi=m1&t=a%0d%0ab&h=z");
}

// On paper the painter draws the controls from their windows: a checked box shows
// its diagonals.
TEST_F(FormWin32Test, ALiveCheckBoxPrintsItsDiagonals) {
    gPrefs.greyBackground = 0;
    ASSERT_EQ(Palette_Create(), 1);
    DibCanvas canvas(600, 400, Prefs_WindowColor());
    // Layout and painting both use the window record's DC, so it is set before Layout_Reformat and
    // cleared before the canvas goes away.
    window_.dc = canvas.dc();
    RECT client = {0, 0, canvas.width(), canvas.height()};
    Layout_Reformat(&window_, &client);
    const Element* box = Named("c");
    ASSERT_GT(box->right - box->left, 0);
    int side = box->bottom - box->top;
    // The check picture is a square as high as the box, set at its left edge. With a height of 14
    // the point is 3 right and 3 down from the corner, on the falling diagonal and clear of the
    // frame.
    POINT quarter = {box->left + side / 4, box->top + side / 4};
    RECT all = {0, 0, canvas.width(), canvas.height()};
    Painter_DrawDocument(&window_, &all, 1, -1, -1, 0, 0);
    // The unchecked box is painted first to show that this point is not black by itself, so the
    // black found later comes from the check state.
    EXPECT_NE(canvas.at(quarter.x, quarter.y), RGB(0, 0, 0));
    SendMessageA(box->control->window, BM_SETCHECK, BST_CHECKED, 0);
    // Painted over the same canvas without another layout: the state is read from the live window
    // at paint time.
    Painter_DrawDocument(&window_, &all, 1, -1, -1, 0, 0);
    EXPECT_EQ(canvas.at(quarter.x, quarter.y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(box->left + side / 2, (box->top + box->bottom) / 2), RGB(0, 0, 0));
    window_.dc = nullptr;
    Palette_Free();
}

}  // namespace
