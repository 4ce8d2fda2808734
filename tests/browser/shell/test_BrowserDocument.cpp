// The life of a document: what Document_new fills in, attaching and detaching
// (counts, scroll positions, controls), and Document_Free releasing what it holds.
#include "browser/shell/include/BrowserWindow.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/ControlWindowFake.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "PrefsTestFiles.h"
#include "tests/browser/document/MapTestSupport.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/generic/shared/TestHeap.h"

namespace {

// The document's one element: an edit field with that window.
void OnlyControl(Document* d, HWND window) {
    // The list holds one element: index 0 is both the first and lastElement, and next = -1 ends
    // the chain. The control comes from HT_Calloc, so its other fields start as zero, and it
    // belongs to the document, which gives it up in Document_Free.
    d->elements[0].type = ELE_EDIT;
    d->elements[0].next = -1;
    d->elements[0].control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
    d->elements[0].control->window = window;
    d->elementCount = 1;
    d->lastElement = 0;
}

// Gives the tests default preferences, an empty INI file and the built-in style sheets, which
// Document_new needs to find "MixedMedium". The window is a zeroed struct, not one from
// BrowserWindow_New, so it has no screen window and no current document until a test sets them.
class BrowserDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Stub_ClearLog();
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        UseIni(WriteIni("document.ini", ""));
        StyleSheet_Init();
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
    }
    // Images and maps live in caches that outlast a document, so freeing the document does not
    // empty them. They are dropped here to keep one test's entries out of the next.
    void TearDown() override {
        FreeMapCache();
        Image_FreeCache();
        StyleSheet_FreeAll();
    }
    BrowserWindow window_;
};

TEST_F(BrowserDocumentTest, NewDocumentValues) {
    HTDocumentAnchor anchor = {};
    ByteBuffer* source = ByteBuffer_New();
    Document* d = Document_new(&window_, "http://h/a.html", &anchor, source);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Stub_Log(), std::vector<std::string>{"BrowserWindow_CacheDocument(ptr,\"http://h/a.html\",ptr)"});
    EXPECT_EQ(d->anchor, &anchor);
    EXPECT_EQ(d->source, source);
    EXPECT_EQ(d->poolCapacity, 8192);
    EXPECT_EQ(d->poolUsed, 0);
    EXPECT_EQ(d->elementCapacity, 1024);
    EXPECT_EQ(d->elementCount, 0);
    // Element indexes start at 0, so "no element" has to be -1. The selection ends below follow
    // the same rule.
    EXPECT_EQ(d->lastElement, -1);
    EXPECT_EQ(d->elements[0].next, -1);
    EXPECT_EQ(d->firstPainted, 0);
    EXPECT_EQ(d->nextControlId, 8192);
    EXPECT_EQ(d->styleSheet, StyleSheet_Find("MixedMedium"));
    EXPECT_NE(d->styleSheet, nullptr);
    EXPECT_EQ(d->selStartElement, -1);
    EXPECT_EQ(d->selStartOffset, -1);
    EXPECT_EQ(d->selEndElement, -1);
    EXPECT_EQ(d->selEndOffset, -1);
    EXPECT_EQ(d->selForward, 1);
    EXPECT_EQ(d->scrollUnitY, 1);
    EXPECT_EQ(d->windowsShowing, 0);
    EXPECT_EQ(d->needsRelayout, 0);
    EXPECT_EQ(d->width, 0);
    Document_Free(&window_, d);
    // Document_Free releases what the document holds and clears the pointer, but leaves the struct
    // itself. That is why source can still be read here and why HT_Free(d) has to follow.
    EXPECT_EQ(d->source, nullptr);
    HT_Free(d);
    // Without a window the document goes into no cache.
    Stub_ClearLog();
    d = Document_new(nullptr, "x", nullptr, nullptr);
    EXPECT_TRUE(Stub_Log().empty());
    Document_Free(nullptr, d);
    HT_Free(d);
}

TEST_F(BrowserDocumentTest, NoMemoryGivesNone) {
    // Runs with the heap set to fail at 0, 1 and 2 in turn. The FailingHeap lives for one pass, so
    // the ordinary heap is back before the next.
    for (long fail = 0; fail < 3; fail++) {
        FailingHeap heap(fail);
        EXPECT_EQ(Document_new(&window_, "x", nullptr, nullptr), nullptr) << fail;
    }
    // A document that could not be completed must not have reached the window's cache, or the
    // cache would hold a dead pointer.
    EXPECT_TRUE(Stub_Log().empty());
}

TEST_F(BrowserDocumentTest, AttachAndDetach) {
    // The fake provider has to be in place before the edit window is created, because its record
    // is what the visible and destroyed checks read. The previous provider is kept to be put back
    // at the end.
    ControlWindows previous = ControlWindow_SetProvider(ControlWindow_FakeProvider());
    ControlWindow_FakeReset();
    Document* d = Document_new(&window_, "x", nullptr, nullptr);
    // One control, shown while a window shows the document on screen.
    HWND edit = ControlWindow_Create("EDIT", CONTROL_CHILD, nullptr, DOCUMENT_FIRST_CONTROL_ID, 0);
    OnlyControl(d, edit);
    // Copied before anything is attached, so the second window also starts without a document or a
    // screen window.
    BrowserWindow other = window_;
    d->savedScrollX = 3;
    d->savedScrollY = 40;
    Stub_ClearLog();
    // Attaching counts the window and hands it the saved scroll position, 3 and 40, so both
    // windows start at the same place.
    Document_Attach(d, &window_);
    Document_Attach(d, &other);
    EXPECT_EQ(d->windowsShowing, 2);
    EXPECT_EQ(ControlWindow_Fake(edit)->visible, 1);
    EXPECT_EQ(window_.currentDocument, d);
    EXPECT_EQ(window_.scrollX, 3);
    EXPECT_EQ(window_.scrollY, 40);
    other.scrollY = 90;
    other.window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));   // a window on screen
    // This window has a screen handle, so its detach hides the control even though window_ still
    // shows the document. Its scroll position goes back into the document: 90 replaces the saved
    // 40.
    Document_Detach(d, &other);
    EXPECT_EQ(ControlWindow_Fake(edit)->visible, 0);
    EXPECT_EQ(d->windowsShowing, 1);
    EXPECT_EQ(other.currentDocument, nullptr);
    EXPECT_EQ(d->savedScrollY, 90);
    window_.scrollX = 11;
    Document_Detach(d, &window_);   // no screen window: no controls to hide, no rectangle
    EXPECT_EQ(d->windowsShowing, 0);
    EXPECT_EQ(d->savedScrollX, 11);
    // The last window to leave decides the saved position: window_ was still at 40, which replaces
    // the 90 from the other window.
    EXPECT_EQ(d->savedScrollY, 40);
    EXPECT_EQ(Stub_Log(), (std::vector<std::string>{"DocWin_GetLayoutRect(ptr)"}));
    Stub_ClearLog();
    Document_Detach(nullptr, &window_);
    EXPECT_TRUE(Stub_Log().empty());
    Document_Free(&window_, d);
    HT_Free(d);
    // The fake's record outlives the document, so it is read before the reset that clears it.
    EXPECT_EQ(ControlWindow_Fake(edit)->destroyed, 1);
    ControlWindow_FakeReset();
    ControlWindow_SetProvider(previous);
}

TEST_F(BrowserDocumentTest, FreeReleasesReferencesAndControls) {
    Document* d = Document_new(&window_, "x", nullptr, nullptr);
    ImageInfo* image = Image_Fetch(&window_, "a.gif", nullptr, nullptr, 1);
    ImageMap* map = ImageMap_Get("x#m");
    const int types[] = {ELE_IMAGE, ELE_FORMIMAGE, ELE_TEXT, ELE_EDIT, ELE_COMBO};
    for (int i = 0; i < 5; i++) {
        Element& e = d->elements[i];
        e.type = static_cast<uint8_t>(types[i]);
        e.next = i + 1 < 5 ? i + 1 : -1;
        // The two image kinds share one image and one map, and each element adds its own
        // reference. Document_Free must give back one per element, not one per image.
        if (i < 2) {
            e.image = image;
            e.map = map;
            image->references++;
            map->references++;
        }
    }
    // These controls have no child window, since HT_Calloc left the handle null, so freeing has to
    // cope with that. The combo box also owns a hash of options.
    d->elements[3].control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
    d->elements[4].control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
    d->elements[4].control->options = Hash_New();
    Hash_Insert(d->elements[4].control->options, "one", nullptr, 1);
    d->elementCount = 5;
    d->lastElement = 4;
    d->source = ByteBuffer_New();
    image->references++;   // held elsewhere too
    Document_Free(&window_, d);
    // Two elements and the outside holder made three references; freeing the document takes two
    // away. The map had just the two, so it falls to 0.
    EXPECT_EQ(image->references, 1);
    EXPECT_EQ(map->references, 0);
    EXPECT_EQ(d->pool, nullptr);
    EXPECT_EQ(d->elements, nullptr);
    EXPECT_EQ(d->elementCount, 0);
    HT_Free(d);
}

#ifdef _WIN32
// A control's child window goes with its document, whether or not the browser
// window still has its own.
TEST_F(BrowserDocumentTest, FreeDestroysControlWindows) {
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 700, 600, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // The edit window is a child of parent in both passes, and parent lives until the end of the
    // test. So if the edit window is gone, Document_Free destroyed it and not the loss of its
    // parent.
    for (bool windowAlive : {true, false}) {
        window_.window = windowAlive ? parent : nullptr;
        Document* d = Document_new(&window_, "x", nullptr, nullptr);
        HWND edit = CreateWindowA("EDIT", "", WS_CHILD, 0, 0, 40, 20, parent, nullptr, nullptr, nullptr);
        OnlyControl(d, edit);
        Document_Free(&window_, d);
        HT_Free(d);
        EXPECT_FALSE(IsWindow(edit));
    }
    DestroyWindow(parent);
}
#endif

}  // namespace
