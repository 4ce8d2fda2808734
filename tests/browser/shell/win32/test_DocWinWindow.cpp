// The document window under Wine on pages loaded from files: keys and scrolling, the
// mouse selection driven by messages at points taken from element rectangles, link
// clicks with modifier keys, the form controls' keys, the forwarded commands and the
// menu's states.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/document/include/Form.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Selection.h"
#include "generic/shared/HTFWriter.h"
#include "browser/shell/include/Hotlist.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ScriptedPresenter.h"
#include "DocWinDriver.h"

namespace {

using DocWinWindowTest = DocWinDriver;

// Builds a page of short paragraphs, each on its own line, so its height grows with the count:
// callers use 300 to pass 2000 px of scrolling and 5000 to pass 65535 px of height.
std::string tall_page(int lines) {
    std::string html = "<title>Tall</title>";
    for (int i = 0; i < lines; i++) html += "<p>Line number " + std::to_string(i) + "\n";
    return html;
}

// Runs one chain of key presses in which each expected position builds on the one before, then
// checks that Tab moves the focus and not the page.
TEST_F(DocWinWindowTest, KeysScrollAsComputedAndTabLeavesForTheBars) {
    BrowserWindow* w = Open("tall.htm", tall_page(300));
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    ASSERT_GT(d->scrollMaxY, 2000);
    // A line is an eighth of the client height and a page is the rest, so one line stays in view
    // after a page down. With h = 399, line is 400 >> 3 = 50 and page is 350, so the first steps
    // go to 350, 400, 350 and 0.
    int32_t h = Client(w).bottom, line = (h + 1) >> 3, page = h + 1 - line;
    const struct {
        WPARAM key;
        int32_t y;
    } steps[] = {{VK_NEXT, page},     {VK_DOWN, page + line}, {VK_UP, page}, {VK_PRIOR, 0},
                 {VK_UP, 0},          {VK_END, d->scrollMaxY}, {VK_DOWN, d->scrollMaxY}, {VK_HOME, 0}};
    // The order matters: Up at 0 and Down at scrollMaxY follow steps that reached those ends, so
    // they show that the position is held there and does not run past.
    for (const auto& s : steps) {
        SendMessageA(w->window, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(w->scrollY, s.y) << s.key;
        // The scroll bar holds units, not pixels, so its position is the pixel offset divided by
        // scrollUnitY, rounded down.
        EXPECT_EQ(GetScrollPos(w->window, SB_VERT), s.y / d->scrollUnitY) << s.key;
    }
    SetFocus(w->window);
    SendMessageA(w->window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(w->scrollY, 0);
    // The focus may land on whichever control comes first in the bars; being inside the bar
    // container is enough.
    EXPECT_TRUE(IsChild(gFrame.barContainer, GetFocus()));
}

// Checks a page whose height does not fit in 16 bits, where pixel offsets can no longer serve as
// scroll bar positions.
TEST_F(DocWinWindowTest, ATallPageScrollsInUnitsAndItsThumbStaysInRange) {
    BrowserWindow* w = Open("taller.htm", tall_page(5000));
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    // The rest of the test means nothing on a shorter page, so this stops it when the layout gives
    // less than the 16-bit limit.
    ASSERT_GT(d->height, 65535);
    EXPECT_GT(d->scrollUnitY, 1);
    SendMessageA(w->window, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(w->scrollY, d->scrollMaxY);
    int lowest = 0, highest = 0;
    GetScrollRange(w->window, SB_VERT, &lowest, &highest);
    // 32767 is the largest signed 16-bit value; the range must stay within it although the page is
    // more than twice as tall, which is why a unit is more than one pixel here.
    EXPECT_LE(highest, 32767);
    EXPECT_EQ(GetScrollPos(w->window, SB_VERT), d->scrollMaxY / d->scrollUnitY);
    // A selection far down reads the run under the pointer, past 65535 px.
    std::vector<int32_t> texts = Texts(d);
    int32_t last = texts.back();
    const Element& e = d->elements[last];
    // The points are in document coordinates, taken straight from the element's rectangle. The
    // page is at its end after VK_END, so the last run is in view.
    Mouse(w, WM_LBUTTONDOWN, e.left + 1, e.top + 2, MK_LBUTTON);
    Mouse(w, WM_MOUSEMOVE, e.right - 1, e.top + 2, MK_LBUTTON);
    Mouse(w, WM_LBUTTONUP, e.right - 1, e.top + 2);
    // Both ends in the same run show that the hit test used the full vertical position. One cut to
    // 16 bits would find a run some 65536 px higher up.
    EXPECT_EQ(d->selStartElement, last);
    EXPECT_EQ(d->selEndElement, last);
    EXPECT_EQ(GetScrollPos(w->window, SB_VERT), w->scrollY / d->scrollUnitY);
}

// Goes through three stages on one page: the distance that starts a drag, a drag backwards over
// two runs, and a Shift+click that turns the selection round its fixed end.
TEST_F(DocWinWindowTest, ADragStartsAtSixPixelsAndShiftClickExtendsFromTheFixedEnd) {
    BrowserWindow* w = Open("runs.htm", "<p>Plain words here <b>bold words here</b> <i>italic words here</i>");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    std::vector<int32_t> texts = Texts(d);
    ASSERT_GE(texts.size(), 3u);
    const Element& first = d->elements[texts[0]];
    int32_t x = first.left + 4, y = first.top + 3;
    const struct {
        int32_t dx, dy;
        bool starts;
    } moves[] = {{5, 0, false}, {6, 0, true}, {5, 1, true}, {0, -5, false}};
    for (const auto& m : moves) {
        // Each row must begin without a selection, or the -1 check would see what the row before
        // left.
        DocWin_ClearSelection(w);
        Mouse(w, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Mouse(w, WM_MOUSEMOVE, x + m.dx, y + m.dy, MK_LBUTTON);
        // Read while the button is still down, so the answer comes from the move and not from
        // anything the release does.
        EXPECT_EQ(d->selStartElement != -1, m.starts) << m.dx << "," << m.dy;
        Mouse(w, WM_LBUTTONUP, x + m.dx, y + m.dy);
    }
    // Backwards: from the middle of the second run to the first.
    const Element& second = d->elements[texts[1]];
    const Element& third = d->elements[texts.back()];   // the italic run, after a blank's
    // The middle of the bold run leaves text on both sides of the press, so the selection can grow
    // to the left now and to the right later.
    int32_t midX = (second.left + second.right) / 2, midY = second.top + 3;
    Mouse(w, WM_LBUTTONDOWN, midX, midY, MK_LBUTTON);
    Mouse(w, WM_MOUSEMOVE, midX + 6, midY, MK_LBUTTON);   // the drag starts here
    // The pointer goes to an earlier run than the press, which makes the selection a backward one:
    // selForward becomes 0.
    Mouse(w, WM_MOUSEMOVE, first.left + 20, first.top + 3, MK_LBUTTON);
    Mouse(w, WM_LBUTTONUP, first.left + 20, first.top + 3);
    ASSERT_EQ(d->selForward, 0);
    // In a backward selection the start follows the pointer and the end stays at the press, so the
    // fixed point is read from the end fields.
    int32_t fixedElement = d->selEndElement, fixedOffset = d->selEndOffset;
    EXPECT_EQ(fixedElement, texts[1]);
    // Shift+click in the third run: from the fixed end, forward now.
    SetKeys(1, 0, 0);
    // Shift is given both as key state and in the message's flags, so the two agree as they do for
    // a real click.
    Mouse(w, WM_LBUTTONDOWN, third.right - 2, third.top + 3, MK_LBUTTON | MK_SHIFT);
    Mouse(w, WM_LBUTTONUP, third.right - 2, third.top + 3, MK_SHIFT);
    // Without this the later mouse messages would still count as made with Shift down.
    SetKeys(0, 0, 0);
    // The fixed point has moved from the end fields to the start fields with the same element and
    // offset, as the moving end now lies after it.
    EXPECT_EQ(d->selStartElement, fixedElement);
    EXPECT_EQ(d->selStartOffset, fixedOffset);
    EXPECT_EQ(d->selEndElement, texts.back());
    EXPECT_EQ(d->selForward, 1);
    // Every selected run reads back highlighted somewhere in its box.
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Paints what is still waiting before the pixels are read; otherwise they could show the
    // selection as it was earlier.
    UpdateWindow(w->window);
    HDC dc = GetDC(w->window);
    // Starts at 1 because the first run fell out of the selection when the Shift+click turned it
    // forward.
    for (size_t k = 1; k < texts.size(); k++) {
        int32_t run = texts[k];
        const Element& e = d->elements[run];
        if (e.right - e.left < 8) continue;   // the blank between the runs
        // The run that holds the fixed end is selected from about midX on. Starting 8 px further
        // right keeps the search inside the selected part, so highlight found there belongs to it.
        int32_t from = run == d->selStartElement ? midX + 8 : e.left;
        bool lit = false;
        // Stops 2 px short of the right edge, where the click landed. One highlighted pixel is
        // enough, since glyphs cover part of the background.
        for (int32_t px = from; px < e.right - 2 && !lit; px++)
            for (int32_t py = e.top; py < e.bottom && !lit; py++)
                lit = GetPixel(dc, px - w->scrollX, py - w->scrollY) == highlight;
        EXPECT_TRUE(lit) << run;
    }
    ReleaseDC(w->window, dc);
    SaveClient(w->window, "docwin-three-runs.bmp");   // plain, bold and italic, for review
}

// Holds the pointer outside the window while the button is down: above it on a long page, where
// timer messages scroll, and below it on a page too short to scroll.
TEST_F(DocWinWindowTest, DraggingAboveScrollsAnEighthPerTickAndBelowEndsAtTheLastText) {
    BrowserWindow* w = Open("drag.htm", tall_page(300));
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    int32_t h = Client(w).bottom;
    SendMessageA(w->window, WM_KEYDOWN, VK_END, 0);
    int32_t y = w->scrollY;
    // Three ticks take less than half a client height, so this leaves plenty of room and the top
    // of the page cannot cut a tick short.
    ASSERT_GT(y, 4 * h);
    std::vector<int32_t> texts = Texts(d);
    const Element& e = d->elements[texts.back()];
    Mouse(w, WM_LBUTTONDOWN, e.left + 2, e.top + 2, MK_LBUTTON);
    // These are client coordinates, 40 px above the window. The cast to WORD keeps the low 16 bits
    // of -40, which the receiver reads back as a signed value.
    PostMessageA(w->window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, static_cast<WORD>(-40)));
    Pump();
    ASSERT_NE(d->selStartElement, -1);
    // Taken after the first move, so that scrolling done by the move itself does not count towards
    // the ticks.
    int32_t before = w->scrollY;
    for (int tick = 1; tick <= 3; tick++) {
        PostMessageA(w->window, WM_TIMER, SELECTION_TIMER, 0);
        Pump();
        // A tick is h / 8 and not the keys' (h + 1) >> 3. With h = 399 a tick is 49 px and an
        // arrow key 50; after three ticks the page stands 147 px higher.
        EXPECT_EQ(w->scrollY, before - tick * (h / 8)) << tick;
    }
    // The same client point as before, given in document coordinates by adding the scroll offsets,
    // so that the release does not look like a further move.
    Mouse(w, WM_LBUTTONUP, 10 + w->scrollX, w->scrollY - 40);
    int32_t after = w->scrollY;
    // A timer message can still be in the queue when the button comes up; it must not scroll a
    // page that is no longer being dragged.
    PostMessageA(w->window, WM_TIMER, SELECTION_TIMER, 0);   // after the button is up
    Pump();
    EXPECT_EQ(w->scrollY, after);
    EXPECT_EQ(GetScrollPos(w->window, SB_VERT), w->scrollY / d->scrollUnitY);

    // A short page: below the last line the selection ends at the last text.
    BrowserWindow* s = Open("short.htm", "<p>One line<p>Two lines");
    ASSERT_TRUE(s && s->currentDocument);
    Document* sd = s->currentDocument;
    std::vector<int32_t> runs = Texts(sd);
    const Element& top = sd->elements[runs[0]];
    Mouse(s, WM_LBUTTONDOWN, top.left + 2, top.top + 2, MK_LBUTTON);
    // The page is not scrolled, so client and document coordinates agree and the point lies 60 px
    // below the window. Its x is near the left, yet the selection still takes the last run to its
    // end.
    Mouse(s, WM_MOUSEMOVE, top.left + 30, Client(s).bottom + 60, MK_LBUTTON);
    Mouse(s, WM_LBUTTONUP, top.left + 30, Client(s).bottom + 60);
    EXPECT_EQ(sd->selEndElement, runs.back());
    // An end offset equal to textLength means that the whole run is selected, up to and including
    // its last character.
    EXPECT_EQ(sd->selEndOffset, sd->elements[runs.back()].textLength);
}

// A page with a title and no text offers nothing to hit, so moves, a release without a press and a
// full drag must leave the selection at -1 and the page at the top.
TEST_F(DocWinWindowTest, MouseOnAnEmptyPageAndWithoutAPress) {
    BrowserWindow* w = Open("empty.htm", "<title>Nothing</title>");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    Mouse(w, WM_MOUSEMOVE, 30, 30);
    Mouse(w, WM_LBUTTONUP, 30, 30);
    Mouse(w, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // -30000 still fits a signed 16-bit coordinate, so the point arrives as far above and to the
    // left and does not wrap round to a positive one.
    Mouse(w, WM_MOUSEMOVE, -30000, -30000, MK_LBUTTON);
    PostMessageA(w->window, WM_TIMER, SELECTION_TIMER, 0);
    Mouse(w, WM_LBUTTONUP, -30000, -30000);
    EXPECT_EQ(d->selStartElement, -1);
    EXPECT_EQ(w->scrollY, 0);
}

// Compares the clipboard with the converter's own output for the whole document, then makes Copy
// fail in two ways and counts the alerts.
TEST_F(DocWinWindowTest, SelectAllThenCopyIsThePlainTextAndCopyFailuresSayMessage4) {
    AlertRecorder alerts;
    BrowserWindow* w = Open("copy.htm", "<h1>Head</h1><p>Some <b>bold</b> text<p>More");
    ASSERT_TRUE(w && w->currentDocument);
    HTML_OnCommand(w->window, CMD_SELECT_ALL, nullptr, 0);
    HTML_OnCommand(w->window, CMD_COPY, nullptr, 0);
    // The buffer belongs to the caller, so its bytes are copied into a string before it is
    // deleted. The length is passed along, so the copy does not stop at a zero byte.
    ByteBuffer* plain = Document_ToPlainText(w->currentDocument);
    std::string expected(ByteBuffer_Data(plain), ByteBuffer_Length(plain));
    ByteBuffer_Delete(plain);
    EXPECT_EQ(Clipboard(), expected);
    EXPECT_TRUE(alerts.shown().empty());

    // Another window holds the clipboard open.
    ASSERT_TRUE(OpenClipboard(gFrameWindow));
    HTML_OnCommand(w->window, CMD_COPY, nullptr, 0);
    // Closed before the checks, so that a failed ASSERT does not leave the clipboard locked for
    // the tests that follow.
    CloseClipboard();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("clipboard"), std::string::npos);

    BrowserWindow* none = Open("blank.htm", "<title>Blank</title>");
    ASSERT_TRUE(none && none->currentDocument);
    HTML_OnCommand(none->window, CMD_SELECT_ALL, nullptr, 0);
    HTML_OnCommand(none->window, CMD_COPY, nullptr, 0);
    // Select All on a page without text leaves nothing to copy, and Copy then gives an alert
    // instead of doing nothing: one more, two in all.
    EXPECT_EQ(alerts.shown().size(), 2u);
}

// gSaveName and gSaveFilter are the answer given to the save-as question: 1 saves the source, 2
// the plain text and -1 stands for Cancel.
TEST_F(DocWinWindowTest, SaveAsWritesTheBytesReceivedOrTheTextWithCRLF) {
    AlertRecorder alerts;
    const struct {
        const char* name;
        std::string bytes;
    } pages[] = {{"lf.htm", "<p>one\n<p>two\n"}};
    for (const auto& p : pages) {
        BrowserWindow* w = Open(p.name, p.bytes);
        ASSERT_TRUE(w && w->currentDocument) << p.name;
        gSaveName = folder_ + "saved.htm";
        files_.push_back(gSaveName);
        gSaveFilter = 1;
        HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
        // The page has bare LF line ends, and they must reach the disk as they are: a file opened
        // in text mode would turn each into CR LF.
        EXPECT_EQ(read_file(gSaveName), p.bytes) << p.name;
        gSaveName = folder_ + "saved.txt";
        files_.push_back(gSaveName);
        gSaveFilter = 2;
        HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
        std::string text = read_file(gSaveName);
        EXPECT_NE(text.find("one"), std::string::npos) << p.name;
        size_t lines = 0, ends = 0;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] != '\n') continue;
            lines++;
            // Counts an LF as a good end when exactly one CR stands before it: "one\r\n" counts,
            // while "one\n" and "one\r\r\n" do not. The i < 2 test keeps the look two back inside
            // the string.
            if (i > 0 && text[i - 1] == '\r' && (i < 2 || text[i - 2] != '\r')) ends++;
        }
        EXPECT_GT(lines, 1u) << p.name;
        EXPECT_EQ(ends, lines) << p.name;
    }
    EXPECT_TRUE(alerts.shown().empty());
    // The loop's own pointer is gone, and the window it opened last is the current one.
    BrowserWindow* w = gCurrentWindow;
    // A body received with CR LF, which the window keeps as CR CR LF (files are read
    // as text, so a served page is what brings one).
    const char kept[] = "<p>one\r\r\n<p>two\r\r\n";
    // The contents are replaced in place, so the document goes on owning the same buffer.
    ByteBuffer_Clear(w->currentDocument->source);
    // sizeof counts the closing zero of the array, which must not become part of the page.
    ByteBuffer_Append(w->currentDocument->source, kept, sizeof kept - 1);
    gSaveName = folder_ + "saved.htm";
    gSaveFilter = 1;
    HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
    // Each CR CR LF goes out as CR LF, so the file has the line ends that were received.
    EXPECT_EQ(read_file(gSaveName), "<p>one\r\n<p>two\r\n");
    // The folder does not exist, so the file cannot be created and the failure has to be told.
    gSaveName = folder_ + "missing\\dir\\saved.htm";
    gSaveFilter = 1;
    HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("couldn't save"), std::string::npos);
    ByteBuffer* source = w->currentDocument->source;
    w->currentDocument->source = nullptr;
    HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
    // The buffer goes back before the next ASSERT can leave the test, so the document is whole
    // again when its window goes.
    w->currentDocument->source = source;
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_NE(alerts.shown()[1].text.find("HTML source is not available"), std::string::npos);
    // Cancel writes nothing and says nothing.
    gSaveFilter = -1;
    HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
    EXPECT_EQ(alerts.shown().size(), 2u);
    // A number the handler has no command for must be reported with the handler's name, not
    // ignored.
    HTML_OnCommand(w->window, 77, nullptr, 0);
    ASSERT_EQ(alerts.shown().size(), 3u);
    EXPECT_NE(alerts.shown()[2].text.find("HTML_OnCommand"), std::string::npos);
}

// Takes one window through several states and, in each, asks for the menu's states afresh and
// compares the rows given.
TEST_F(DocWinWindowTest, TheMenuFollowsTheDocument) {
    BrowserWindow* w = Open("menu.htm", "<p>Words to select");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    HMENU menu = GetMenu(gFrameWindow);
    ASSERT_NE(menu, nullptr);
    SetFocus(w->window);
    auto check = [&](const char* state, std::vector<std::pair<int, bool>> rows) {
        // The states are worked out when the menu is about to open, so this message must come
        // before the reading, or the rows would show the previous state. In a row, true means
        // grey.
        SendMessageA(w->window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        for (const auto& r : rows) EXPECT_EQ(Grayed(menu, r.first), r.second) << state << " " << r.first;
    };
    check("no selection", {{CMD_COPY, true}, {CMD_CUT, true}, {CMD_PASTE, true}, {CMD_CLEAR, true},
                           {CMD_BACK, true}, {CMD_FORWARD, true}, {CMD_LOAD_MISSING_IMAGES, true},
                           {CMD_SELECT_ALL, false}, {CMD_HOME, false}, {CMD_RELOAD, false}, {CMD_FIND, false},
                           {CMD_SAVE_AS, false}, {CMD_PRINT, false}, {CMD_VIEW_SOURCE, false},
                           {CMD_FIND_AGAIN, true}, {CMD_CLOSE, false}});
    HTML_OnCommand(w->window, CMD_SELECT_ALL, nullptr, 0);
    // The state is set directly, without the Find dialog or a failed image load, since the menu
    // looks at the values and not at how they came about.
    snprintf(gFindText, sizeof gFindText, "%s", "select");
    d->missingImages = 1;
    check("selection, find text, missing images",
          {{CMD_COPY, false}, {CMD_FIND_AGAIN, false}, {CMD_LOAD_MISSING_IMAGES, false}});
    d->missingImages = 0;
    ByteBuffer* source = d->source;
    d->source = nullptr;
    check("no source", {{CMD_SAVE_AS, true}});
    d->source = source;
    // Cut, Paste and Clear follow the focus: they are grey while the page has it and become
    // available once a field in the bars does.
    SendMessageA(gFrame.barContainer, WMU_BAR_FOCUS_FIRST, 0, 0);
    check("focus in the bars", {{CMD_CUT, false}, {CMD_PASTE, false}, {CMD_CLEAR, false}});

    // Back after a second page; Forward after going back.
    std::string next = URL(Write("menu2.htm", "<p>Second"));
    BrowserWindow_LoadURL(w, next.c_str(), 1, 0, 0, 0);
    Pump();
    // The load gave the window another document, so the earlier pointer must not be used again.
    d = w->currentDocument;
    SetFocus(w->window);
    check("second page", {{CMD_BACK, false}, {CMD_FORWARD, true}});
    HTML_OnCommand(w->window, CMD_BACK, nullptr, 0);
    Pump();
    d = w->currentDocument;
    // There are two pages in all, so going back from the second leaves nothing behind and one page
    // ahead: the two states change places.
    check("back", {{CMD_BACK, true}, {CMD_FORWARD, false}});
}

TEST_F(DocWinWindowTest, LinksFollowAndModifiersOpenOrDownload) {
    std::string target = URL(Write("target.htm", "<title>Target</title><p>Arrived"));
    std::string page = "<p><a href=\"" + target + "\">Go there</a><p><a href=\"#far\">Far</a>";
    // The filler puts the named anchor well below the first screen, so that reaching it takes real
    // scrolling.
    for (int i = 0; i < 200; i++) page += "<p>filler " + std::to_string(i);
    page += "<p><a name=\"far\">Far away</a><p>end";
    BrowserWindow* w = Open("links.htm", page);
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    int32_t link = -1, fragment = -1;
    // Takes the first link element for the target and the next for "#far". This needs each link's
    // text to be a single element; a link split in two would be taken for both.
    for (int32_t i = 0; i < d->elementCount; i++) {
        if (!(d->elements[i].flags & ELEFLAG_LINK)) continue;
        if (link < 0) link = i;
        else if (fragment < 0) fragment = i;
    }
    // fragment is set after link has been found, so this one check covers both.
    ASSERT_GE(fragment, 0);
    // Copies, not references: other pages are loaded further down, and the rectangles must outlive
    // the array they came from.
    const Element link_e = d->elements[link], fragment_e = d->elements[fragment];

    // The status text follows the pointer.
    Mouse(w, WM_MOUSEMOVE, link_e.left + 2, link_e.top + 2);
    EXPECT_EQ(std::string(gStatusBar.text), "Link: " + target);
    Mouse(w, WM_MOUSEMOVE, link_e.right + 200, link_e.top + 2);
    EXPECT_EQ(std::string(gStatusBar.text), "");

    // Alt on "#far": a new window on the same page, scrolled there.
    int before = 0;
    for (BrowserWindow* b = gWindowList; b; b = b->next) before++;
    SetKeys(0, 0, 1);
    Mouse(w, WM_LBUTTONDOWN, fragment_e.left + 2, fragment_e.top + 2, MK_LBUTTON);
    Mouse(w, WM_LBUTTONUP, fragment_e.left + 2, fragment_e.top + 2);
    SetKeys(0, 0, 0);
    int after = 0;
    for (BrowserWindow* b = gWindowList; b; b = b->next) after++;
    EXPECT_EQ(after, before + 1);
    // The next line reads the current window's position, which proves something only if that
    // window is the new one.
    ASSERT_NE(gCurrentWindow, w);
    EXPECT_GT(gCurrentWindow->scrollY, 0);

    // Ctrl: downloaded through the save-as asker.
    gSaveName = folder_ + "download.htm";
    files_.push_back(gSaveName);
    gSaveFilter = 1;
    SetKeys(0, 1, 0);
    Mouse(w, WM_LBUTTONDOWN, link_e.left + 2, link_e.top + 2, MK_LBUTTON);
    Mouse(w, WM_LBUTTONUP, link_e.left + 2, link_e.top + 2);
    SetKeys(0, 0, 0);
    Pump();
    EXPECT_EQ(read_file(gSaveName), "<title>Target</title><p>Arrived");

    // A plain click loads the page in this window.
    Mouse(w, WM_LBUTTONDOWN, link_e.left + 2, link_e.top + 2, MK_LBUTTON);
    Mouse(w, WM_LBUTTONUP, link_e.left + 2, link_e.top + 2);
    ASSERT_TRUE(w->currentDocument);
    EXPECT_STREQ(HTAnchor_title(w->currentDocument->anchor), "Target");
}

// The two forms use the radio name r on purpose, so that a group found by name alone would wrongly
// reach into the second form.
TEST_F(DocWinWindowTest, FormControlsTakeTabEscAndRadiosStayInTheirForm) {
    BrowserWindow* w = Open("forms.htm",
                           "<form action=\"x\"><input name=a><input type=hidden name=h value=1><input name=b>"
                           "<input type=radio name=r value=1 checked><input type=radio name=r value=2></form>"
                           "<form action=\"y\"><input type=radio name=r value=3 checked></form>");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    std::vector<HWND> controls;
    std::vector<int32_t> radios;
    // Follows the next links from element 0 until a negative index, so the controls come in
    // document order, which is the order Tab should take.
    for (int32_t i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const Element& e = d->elements[i];
        if (e.control && e.control->window) controls.push_back(e.control->window);
        if (e.type == ELE_RADIO) radios.push_back(i);
    }
    // The two text fields and the three radios; the hidden input has no window and is not counted.
    ASSERT_EQ(controls.size(), 5u);
    SetFocus(controls[0]);
    // From a to b: the hidden input between them has no window to take the focus and is passed
    // over.
    SendMessageA(controls[0], WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), controls[1]);
    SendMessageA(controls[1], WM_KEYDOWN, VK_SHIFT, 0);
    SendMessageA(controls[1], WM_KEYDOWN, VK_TAB, 0);
    // The key goes up at the field that has the focus by then, not at the one where it went down,
    // so the state of Shift must not be kept for each field apart.
    SendMessageA(controls[0], WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(GetFocus(), controls[0]);
    SendMessageA(controls[0], WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetFocus(), w->window);

    // The second radio of the first form: the third, in another form, stays checked.
    HWND second = d->elements[radios[1]].control->window;
    // The notification a button sends to its parent when clicked, made by hand with the control's
    // id and window, so no mouse message is needed.
    SendMessageA(w->window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(second), BN_CLICKED),
                 reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(d->elements[radios[0]].control->window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(d->elements[radios[2]].control->window, BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace

// Command 21: the Edit Title-URL dialog starts from the document's title and address; OK
// adds what it gives, a title already there is refused with the message, Cancel adds
// nothing.
TEST_F(DocWinWindowTest, AddCurrentToHotlistThroughTheTitleURLDialog) {
    enum { EDIT_TITLE = 1121, EDIT_ADDRESS = 1122 };
    AlertRecorder alerts;
    const std::string address = URL(Write("hot.htm", "<title>Hot Page</title><p>Keep me"));
    BrowserWindow* w = OpenAddress(address);
    ASSERT_TRUE(w && w->currentDocument);
    const int32_t before = Hash_Count(&gHotlist);
    std::vector<std::string> shown;
    ScriptedPresenter presenter;
    for (const char* title : {"My hot page", "My hot page"}) {
        // title is captured by value, as the loop variable changes before the next dialog. The
        // function runs while the command below has its dialog open.
        presenter.driveDialog([&, title](HWND d) {
            shown.push_back(ScriptedPresenter::readText(d, EDIT_TITLE) + "|" + ScriptedPresenter::readText(d, EDIT_ADDRESS));
            ScriptedPresenter::setText(d, EDIT_TITLE, title);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        HTML_OnCommand(w->window, CMD_ADD_TO_HOTLIST, nullptr, 0);
    }
    presenter.driveDialog([](HWND d) { ScriptedPresenter::clickButton(d, IDCANCEL); });
    HTML_OnCommand(w->window, CMD_ADD_TO_HOTLIST, nullptr, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Hot Page|" + address);
    // Three dialogs were opened but the count grows by one: the repeated title and the Cancel
    // added nothing.
    ASSERT_EQ(Hash_Count(&gHotlist), before + 1);
    const char *key = nullptr, *value = nullptr;
    // The index equal to the old count is the place of an entry added at the end, and 0 is the
    // result for success.
    ASSERT_EQ(Hash_GetAt(&gHotlist, before, &key, &value, nullptr), 0);
    EXPECT_STREQ(key, "My hot page");
    EXPECT_EQ(std::string(value), address);
    ASSERT_EQ(alerts.shown().size(), 1u);   // the second, with the same title
    // The hotlist is global, so the entry is taken out again. key and value are not used after
    // this.
    Hash_DeleteAt(&gHotlist, before);
}
