// The image streams and the image cache, over a fake "http" load function that serves
// bodies from a table: lengths and growth, the body limit, abort, decode failure,
// sharing and eviction, file:/// images, Esc, the display forms, the globals of a page
// load, "-grab" and a heap that runs out.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "browser/document/ImageGrab.h"
#include "browser/document/include/Dither.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/Image.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WebLibReset.h"
#include "ScreenDepth.h"
#include "tests/generic/shared/TestHeap.h"
#include "tests/support/AlertRecorder.h"

namespace {

// The stream is opened in binary so that no byte of an image is translated. A file that cannot be
// opened gives an empty string instead of an error, which then shows up as failed decodes in the
// tests.
std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(TARNWELL_FIXTURES) + "/browser/document/images/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Both bodies are read once, while the program's globals are set up. The tests compare against
// these same bytes, so any test that needs a longer body builds a new string.
const std::string kGif = Fixture("corpus/lzw_gce_transparent.gif");   // 5 x 3, transparent 2
const std::string kXbm = Fixture("xbm/pbm10x3_char.xbm");

// What the fake server answers for an address.
struct Served {
    // The tests fill this struct by position, as in {big, "image/gif", 0, "", true}, so a new
    // field belongs at the end, with a default.
    std::string body;
    const char* type = "image/gif";
    int32_t length = -1;          // Content-Length; -1: the body's, 0: unknown
    // When this is not empty it wins: fake_load reports the move and never looks at the body.
    std::string movedTo;          // a move instead of a body
    bool abortMidway = false;     // the user stops the transfer halfway
    int32_t repeat = 1;           // the body this many times
};

// What a load saw of the page's globals.
struct Seen {
    // A load is noted before its address is looked up, so addresses that are not served, and ones
    // that only move, count as well.
    std::string address;
    BrowserWindow* window;
    std::string referer;
    // True when a source buffer was in place as the load began; an image's bytes must not land in
    // a page's source.
    bool sourceBuffer;
};

// fake_load is a plain function with no way to reach the fixture, so what it serves and what it
// saw pass through these two globals. SetUp empties both.
std::map<std::string, Served> gServed;
std::vector<Seen> gSeen;

// Plays the protocol's part for one address: it answers with an error, a move, or a stream fed in
// blocks. Once a stream exists it is ended exactly once, by abort or by finish.
int fake_load(HTLoadRequest* request) {
    std::string address = request->anchor->address;
    // A null gReferer is recorded as "", because a std::string may not be built from a null
    // pointer.
    gSeen.push_back({address, gLoadingWindow, gReferer ? gReferer : "", gSourceBuffer != nullptr});
    auto found = gServed.find(address);
    if (found == gServed.end()) return -404;
    const Served& s = found->second;
    if (!s.movedTo.empty()) {
        HTLoad_setRedirectAddress(s.movedTo.c_str());
        return LOAD_MOVED;
    }
    // The product is taken in 64 bits, since a repeated body can be large. It is narrowed below
    // only when the case gives no length of its own.
    int64_t total = static_cast<int64_t>(s.body.size()) * s.repeat;
    // Set before the stream is made, so that the converter finds it. A length of 0 is passed on as
    // 0 and does not fall back to the body's size.
    gContentLength = s.length >= 0 ? s.length : static_cast<int32_t>(total);
    HTDataStream* stream = HTConvert_newStream(HTAtom_intern(s.type), request);
    // No stream means there is nothing to finish or abort. The "image/jpeg" case takes this path,
    // as no converter exists for its type.
    if (!stream) return -501;
    int64_t sent = 0;
    for (int32_t r = 0; r < s.repeat; r++) {
        // Blocks of at most 1000 bytes make a large body arrive in many calls, so a stream that
        // does not know the length has to grow while it collects.
        for (size_t at = 0; at < s.body.size(); at += 1000) {
            // The stop is raised before the block is handed over. For a body of 3000 bytes the
            // half is 1500, so it comes with 2000 bytes sent, before the third block.
            if (s.abortMidway && sent >= total / 2) Progress_SetAbort(1);
            int32_t n = static_cast<int32_t>(s.body.size() - at < 1000 ? s.body.size() - at : 1000);
            int go = stream->isa->putBlock(stream, s.body.data() + at, n);
            sent += n;
            // An interrupted transfer ends with abort in place of finish, so a half body is not
            // decoded as if it were whole.
            if (gInterrupted) {
                stream->isa->abort(stream, nullptr);
                return -1;
            }
            // Zero from putBlock means that the stream wants no more. Setting r to the repeat
            // count ends the outer loop too, and finish still runs so that the stream can settle
            // its record.
            if (!go) {
                r = s.repeat;
                break;
            }
        }
    }
    stream->isa->finish(stream);
    return LOAD_DONE;
}

// Gives each test a reset library, a fresh palette and an empty server, with a window whose
// request turns served bodies into inline images.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first; the converters, the protocol and the preferences set after it
        // would otherwise be at its mercy.
        WebLib_ResetForTests();
        Prefs_SetDefaults(&gPrefs);
        HTML_InstallConverters();
        HTLoad_installProtocol("HTLoadHTTP", fake_load);
        gServed.clear();
        gSeen.clear();
        Palette_Create();
        // The window is a plain struct kept as a member, so it is zeroed by hand before the few
        // fields the tests need are set.
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
        window_.imageRequest = HTLoadRequest_new();
        HTConversions_setup(window_.imageRequest->conversions);
        // Together with the served type this output format picks the converter, so "image/gif"
        // leads to the GIF stream and not to a page.
        window_.imageRequest->outputFormat = HTAtom_intern("www/inline_image");
    }
    void TearDown() override {
        // The elements' references are not counted down here, because the whole cache is dropped
        // in the next step.
        for (Document& d : documents_) HT_Free(d.elements);
        Image_FreeCache();
        HTLoadRequest_free(window_.imageRequest);
        Palette_Free();
        // The grab settings outlive a test; left on, they would make later tests write files.
        gGrabImages = 0;
        ImageGrab_SetDirectory(nullptr);
        WebLib_ResetForTests();
    }

    ImageInfo* Fetch(const std::string& address, int withoutNetwork = 0) {
        return Image_Fetch(&window_, address.c_str(), nullptr, window_.imageRequest, withoutNetwork);
    }

    // A page of image elements, each holding a reference as the builder's do; shown
    // in the window.
    Document* Page(const std::vector<std::string>& addresses) {
        documents_.emplace_back();
        Document* d = &documents_.back();
        memset(d, 0, sizeof *d);
        d->elementCount = static_cast<int32_t>(addresses.size());
        // One element more than asked for is allocated, all zeroed, so even an empty list gives a
        // block.
        d->elements = static_cast<Element*>(HT_Calloc(addresses.size() + 1, sizeof(Element)));
        for (size_t i = 0; i < addresses.size(); i++) {
            Element& e = d->elements[i];
            e.type = ELE_IMAGE;
            // Asking without network leaves http images not loaded, so that
            // Image_LoadDocumentImages is what fetches them.
            e.image = Fetch(addresses[i], 1);
            // The count keeps the record from being evicted. An address without a record leaves
            // the element's image null.
            if (e.image) e.image->references++;
        }
        window_.currentDocument = d;
        return d;
    }

    // Reads the state through each element's image, so the page may hold only addresses that gave
    // a record.
    static std::vector<int> States(const Document* d) {
        std::vector<int> states;
        for (int32_t i = 0; i < d->elementCount; i++) states.push_back(d->elements[i].image->state);
        return states;
    }

    // Counts attempts, not successes; each comparison adds 1 or 0.
    static int Loads(const std::string& address) {
        int n = 0;
        for (const Seen& s : gSeen) n += s.address == address;
        return n;
    }

    BrowserWindow window_;
    std::deque<Document> documents_;   // stays where it is as pages are added
};

TEST_F(ImageTest, StreamsCollectAndDecode) {
    std::string big = kGif + std::string(100000, '\0');   // what follows the trailer is not looked at
    struct Case {
        const char* name;
        Served served;
        int state;
        int width;
        int transparent;
    };
    Served known{kGif};
    Served unknown{kGif, "image/gif", 0};
    Served grown{big, "image/gif", 0};
    // The claimed length is the largest 32-bit value while the body is tiny, so the image has to
    // come from the bytes that arrive and not from the claim.
    Served falseLength{kGif, "image/gif", 2147483647};
    Served shortLength{big, "image/gif", 10};
    Served bitmap{kXbm, "image/x-xbitmap"};
    Served bitmapUnknown{kXbm, "image/x-xbitmap", 0};
    // Stopped past half of a body of over 100000 bytes. The record goes back to not loaded rather
    // than failed, so the image can be asked for again.
    Served stopped{big, "image/gif", 0, "", true};
    // The signature is neither GIF87a nor GIF89a, the two that the format knows.
    Served notAGif{"GIF88a and then nothing"};
    // Has a width but neither a height nor any bits.
    Served notABitmap{"#define x_width 8\n", "image/x-xbitmap"};
    Served jpeg{"\xff\xd8\xff", "image/jpeg"};
    Served moved;
    moved.movedTo = "http://x/known.gif";
    const Case cases[] = {
        {"known length", known, IMAGE_READY, 5, 2},
        {"unknown length", unknown, IMAGE_READY, 5, 2},
        {"growth past the first buffer", grown, IMAGE_READY, 5, 2},
        {"Content-Length 2147483647 with a short body", falseLength, IMAGE_READY, 5, 2},
        {"a body longer than its length", shortLength, IMAGE_READY, 5, 2},
        {"X bitmap", bitmap, IMAGE_XBM, 10, -1},
        {"X bitmap of unknown length", bitmapUnknown, IMAGE_XBM, 10, -1},
        {"stopped halfway", stopped, IMAGE_NOT_LOADED, 0, -1},
        {"not a GIF", notAGif, IMAGE_FAILED, 0, -1},
        {"not an X bitmap", notABitmap, IMAGE_FAILED, 0, -1},
        {"a type without a converter", jpeg, IMAGE_FAILED, 0, -1},
        {"moved to a GIF", moved, IMAGE_READY, 5, 2},
        {"nothing there", Served{}, IMAGE_FAILED, 0, -1},
    };
    gServed["http://x/known.gif"] = known;
    int i = 0;
    for (const Case& c : cases) {
        // Each case has an address of its own, so none is answered from a record an earlier case
        // left in the cache.
        std::string address = "http://x/" + std::to_string(i++);
        // The empty Served of "nothing there" is left out of the table, which makes fake_load
        // answer -404.
        if (c.served.body.size() || !c.served.movedTo.empty()) gServed[address] = c.served;
        ImageInfo* image = Fetch(address);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->state, c.state) << c.name;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->transparent, c.transparent) << c.name;
        // The collected pixels and the bitmap to draw exist together, exactly when the image is
        // ready; a failed or stopped load leaves neither.
        EXPECT_EQ(image->display != nullptr, Image_IsReady(image) != 0) << c.name;
        EXPECT_EQ(image->pixels != nullptr, Image_IsReady(image) != 0) << c.name;
        EXPECT_EQ(gCurrentImage, nullptr) << c.name;
        // The stopped case may leave the flag set, and fake_load would then abort the next case
        // after its first block.
        gInterrupted = 0;
    }
}

TEST_F(ImageTest, TheBodyLimitActsAsOutOfMemory) {
    AlertRecorder alerts;
    Served flood{std::string(1 << 20, 'x'), "image/gif", 0};
    // The division rounds down, so one more round of 1 MiB always passes the limit: a limit of 2.5
    // MiB would give 2 + 1 = 3 rounds.
    flood.repeat = IMAGE_BODY_MAX / (1 << 20) + 1;
    gServed["http://x/flood.gif"] = flood;
    ImageInfo* image = Fetch("http://x/flood.gif");
    EXPECT_EQ(image->state, IMAGE_FAILED);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("load an image"), std::string::npos) << alerts.shown()[0].text;
}

TEST_F(ImageTest, RunningOutOfMemoryWhileCollecting) {
    struct Case {
        const char* name;
        const char* type;
        // Requests above this many bytes fail. The body has 50000 bytes and an unknown length, so
        // 40000 lets collecting start and stops a later growth, while 2000 already stops the first
        // buffer.
        size_t failAbove;
        bool message;
    };
    const Case cases[] = {
        {"GIF growth", "image/gif", 40000, true},
        {"GIF first buffer", "image/gif", 2000, true},
        {"X bitmap growth", "image/x-xbitmap", 40000, false},
    };
    for (const Case& c : cases) {
        AlertRecorder alerts;
        std::string address = std::string("http://x/") + c.name;
        // A run of x is no GIF and would fail to decode anyway, so for the GIF cases it is the
        // alert that shows that memory was the cause.
        gServed[address] = Served{std::string(50000, 'x'), c.type, 0};
        ImageInfo* image = nullptr;
        {
            // Only the stream's buffer is that large.
            FailingHeap heap(-1, c.failAbove);
            // The heap fails only inside this block; the checks and their messages below need
            // memory themselves.
            image = Fetch(address);
        }
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->state, IMAGE_FAILED) << c.name;
        ASSERT_EQ(alerts.shown().size(), c.message ? 1u : 0u) << c.name;
        if (c.message)
            EXPECT_EQ(alerts.shown()[0].text,
                      "The program was unable to load an image because the system is running low on memory.")
                << c.name;
    }
}

TEST_F(ImageTest, TheCacheSharesAndEvicts) {
    gServed["http://x/a.gif"] = Served{kGif};
    Document* one = Page({"http://x/a.gif"});
    Image_LoadDocumentImages(&window_, 0);
    Document* two = Page({"http://x/a.gif"});
    // The second page shares the record that is already ready, so there is nothing to load and the
    // result is 0.
    EXPECT_EQ(Image_LoadDocumentImages(&window_, 0), 0);
    EXPECT_EQ(one->elements[0].image, two->elements[0].image);
    EXPECT_EQ(one->elements[0].image->references, 2);
    EXPECT_EQ(Loads("http://x/a.gif"), 1);

    // At the limit with every record referenced, the cache grows.
    gPrefs.imageCacheSize = 2;
    // The record of a.gif is held by both pages, and b is held before c is added. With nothing to
    // evict, the cache goes past its limit of 2 to 3.
    Page({"b", "c"});
    EXPECT_EQ(Hash_Count(gImageCache), 3);
    // Unreferenced records go oldest first, one per add.
    for (const char* address : {"d", "e", "f"}) Fetch(address, 1);
    // Adding d finds every record held and grows the cache to 4. Then e replaces d and f replaces
    // e, which leaves a.gif, b, c and f.
    EXPECT_EQ(Hash_Count(gImageCache), 4);
    HashData data;
    EXPECT_LT(Hash_Find(gImageCache, "d", nullptr, &data), 0);
    EXPECT_LT(Hash_Find(gImageCache, "e", nullptr, &data), 0);
    EXPECT_GE(Hash_Find(gImageCache, "f", nullptr, &data), 0);
    // A limit of 0 does not refuse new records: g still gets one and takes the place of f.
    gPrefs.imageCacheSize = 0;
    Fetch("g", 1);
    EXPECT_LT(Hash_Find(gImageCache, "f", nullptr, &data), 0);
    EXPECT_EQ(Hash_Count(gImageCache), 4);
}

TEST_F(ImageTest, AddressesAndWhatIsFetched) {
    // A path that starts with a slash gives four slashes in a row after the scheme. The loop
    // removes the one at index 8 until three are left; a path with a drive letter needs no change.
    std::string file = std::string("file:///") + std::filesystem::path(TARNWELL_FIXTURES).generic_string() +
                       "/browser/document/images/corpus/lzw_gce_transparent.gif";
    while (file.compare(0, 9, "file:////") == 0) file.erase(8, 1);
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    ImageInfo* local = Fetch(file, 1);
    EXPECT_EQ(local->state, IMAGE_READY) << file;
    EXPECT_EQ(local->width, 5);
    EXPECT_EQ(Fetch(file, 1), local);

    EXPECT_EQ(Fetch(""), nullptr);
    EXPECT_EQ(Image_Fetch(&window_, nullptr, nullptr, window_.imageRequest, 0), nullptr);
    // No window: nothing is fetched.
    gServed["http://x/a.gif"] = Served{kGif};
    // A record is still made and returned, only not loaded, so the next fetch with a window can
    // complete it.
    EXPECT_EQ(Image_Fetch(nullptr, "http://x/a.gif", nullptr, window_.imageRequest, 0)->state, IMAGE_NOT_LOADED);
    EXPECT_EQ(Loads("http://x/a.gif"), 0);
    // A not-loaded record loads when asked with network.
    EXPECT_EQ(Fetch("http://x/a.gif")->state, IMAGE_READY);
    EXPECT_EQ(Loads("http://x/a.gif"), 1);
    // The case-sensitive scheme: "FILE:///" needs network.
    EXPECT_EQ(Fetch("FILE:///x.gif", 1)->state, IMAGE_NOT_LOADED);
    // An address longer than the record holds is not fetched, and is kept under its whole text.
    std::string longer = "http://x/" + std::string(1100, 'a');
    // Served on purpose: if the address were fetched the image would be ready, so the failed state
    // shows that it was not.
    gServed[longer] = Served{kGif};
    ImageInfo* cut = Fetch(longer);
    EXPECT_EQ(cut->state, IMAGE_FAILED);
    EXPECT_EQ(strlen(cut->address), static_cast<size_t>(IMAGE_ADDRESS_SIZE - 1));
    EXPECT_EQ(Fetch(longer), cut);
    // The cut text is a different key, so an address that equals the stored part does not get the
    // failed record.
    EXPECT_EQ(Fetch(longer.substr(0, IMAGE_ADDRESS_SIZE - 1), 1) == cut, false);
    EXPECT_EQ(Loads(longer), 0);
}

TEST_F(ImageTest, EscStopsTheImagesOfAPage) {
    std::vector<std::string> addresses;
    for (int i = 0; i < 5; i++) {
        addresses.push_back("http://x/" + std::to_string(i) + ".gif");
        // The padding spreads the body over several blocks, so that a stop halfway falls inside
        // the transfer.
        gServed[addresses.back()] = Served{kGif + std::string(3000, '\0')};
    }
    gServed[addresses[2]].abortMidway = true;
    Document* page = Page(addresses);
    EXPECT_EQ(Image_LoadDocumentImages(&window_, 0), 1);
    // 0 is ready and 4 is not loaded. The third image was stopped, and the last two were not
    // started after it.
    EXPECT_EQ(States(page), (std::vector<int>{0, 0, 4, 4, 4}));
    // The stop is used up by the page it ended; left set, it would also stop the next load.
    EXPECT_EQ(gInterrupted, 0);
    EXPECT_TRUE(page->needsRelayout);
    gServed[addresses[2]].abortMidway = false;
    EXPECT_EQ(Image_LoadDocumentImages(&window_, 0), 1);
    EXPECT_EQ(States(page), (std::vector<int>{0, 0, 0, 0, 0}));
    // The second run fetches only what is not ready: the stopped image a second time, the two
    // after it for the first time.
    for (const std::string& a : addresses) EXPECT_EQ(Loads(a), a == addresses[2] ? 2 : 1) << a;
    // Forgetting drops them all, for every page that shows them.
    EXPECT_EQ(Image_ForgetDocumentImages(page, 0), 1);
    EXPECT_EQ(States(page), (std::vector<int>{4, 4, 4, 4, 4}));
    // Only the image data goes. The record stays, since the page's elements still point to it.
    EXPECT_EQ(page->elements[0].image->pixels, nullptr);
    EXPECT_EQ(Image_ForgetDocumentImages(page, 0), 0);
}

TEST_F(ImageTest, DisplayForms) {
    gServed["http://x/a.gif"] = Served{kGif};
    gServed["http://x/a.xbm"] = Served{kXbm, "image/x-xbitmap"};
    {
        ScreenDepth eight(8);
        // The palette is made again because the screen depth has changed since SetUp.
        Palette_Create();
        ImageInfo* gif = Fetch("http://x/a.gif");
        EXPECT_EQ(gif->state, IMAGE_DITHERED);
        EXPECT_EQ(gif->palette, nullptr);
        ASSERT_NE(gif->display, nullptr);
        EXPECT_EQ(gif->display->bmiHeader.biBitCount, 8);
        ImageInfo* xbm = Fetch("http://x/a.xbm");
        EXPECT_EQ(xbm->state, IMAGE_DITHERED | IMAGE_XBM);
        EXPECT_EQ(xbm->display->bmiHeader.biBitCount, 1);
        // Without this the fetches at 24 bits would return the records already prepared for 8
        // bits.
        Image_FreeCache();
    }
    ScreenDepth deep(24);
    Palette_Create();
    gPrefs.greyBackground = 0;
    ImageInfo* gif = Fetch("http://x/a.gif");
    EXPECT_EQ(gif->state, IMAGE_READY);
    ASSERT_NE(gif->palette, nullptr);
    ASSERT_NE(gif->display, nullptr);
    EXPECT_EQ(gif->display->bmiHeader.biClrUsed, 256u);
    // The transparent entry shows the background; a new background after a rebuild.
    RGBQUAD before = gif->display->bmiColors[2];
    COLORREF window = Prefs_WindowColor();
    EXPECT_EQ(before.rgbRed, GetRValue(window));
    gPrefs.greyBackground = 1;
    // The display form is made anew from the kept pixels with the current preferences, so the
    // entry turns grey without another fetch.
    Image_RebuildBitmaps();
    ASSERT_NE(gif->display, nullptr);
    EXPECT_EQ(gif->display->bmiColors[2].rgbRed, 192);
    EXPECT_EQ(gif->display->bmiColors[2].rgbGreen, 192);
    ImageInfo* xbm = Fetch("http://x/a.xbm");
    EXPECT_EQ(xbm->state, IMAGE_XBM);
    EXPECT_EQ(xbm->display->bmiColors[0].rgbRed, 192);
}

TEST_F(ImageTest, APageLoadKeepsItsGlobals) {
    gServed["http://x/moved.gif"] = Served{};
    gServed["http://x/moved.gif"].movedTo = "http://x/a.gif";
    gServed["http://x/a.gif"] = Served{kGif};
    ByteBuffer* source = ByteBuffer_New();
    ByteBuffer_PutByte(source, 'p');
    BrowserWindow page = {};
    // From here on the globals look as they do in the middle of a page load. An image fetched then
    // may borrow them but has to put each one back.
    HTLoad_setLoadingAddress("http://x/page.html");
    gLoadingWindow = &page;
    gReferer = "http://x/before.html";
    gSourceBuffer = source;
    HTDocumentAnchor* referer = HTAnchor_document(HTAnchor_forAddress("http://x/page.html"));
    ImageInfo* image = Image_Fetch(&window_, "http://x/moved.gif", referer, window_.imageRequest, 0);
    EXPECT_EQ(image->state, IMAGE_READY);
    EXPECT_STREQ(gLoadingAddress, "http://x/page.html");
    EXPECT_EQ(gLoadingWindow, &page);
    EXPECT_STREQ(gReferer, "http://x/before.html");
    EXPECT_EQ(gSourceBuffer, source);
    EXPECT_EQ(ByteBuffer_Length(source), 1);
    // The move and its target are two loads, and both must see the image's window and referer.
    ASSERT_EQ(gSeen.size(), 2u);
    for (const Seen& s : gSeen) {
        EXPECT_EQ(s.window, &window_) << s.address;
        EXPECT_EQ(s.referer, "http://x/page.html") << s.address;
        EXPECT_FALSE(s.sourceBuffer) << s.address;
    }
    ByteBuffer_Delete(source);
}

TEST_F(ImageTest, GrabWritesEachImageAndOneLineEach) {
    // The folder is removed first, so files from an earlier run can neither pass for new ones nor
    // add lines to the list.
    std::filesystem::path folder = std::filesystem::current_path() / "grab";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ImageGrab_SetDirectory(folder.string().c_str());
    gGrabImages = 1;
    gServed["http://x/a.gif"] = Served{kGif};
    // The tail lies behind the GIF's trailer, so it shows that the body is saved as received, not
    // just the part the decoder used.
    gServed["http://x/b.gif"] = Served{kGif + "tail"};
    gServed["http://x/c.xbm"] = Served{kXbm, "image/x-xbitmap"};
    // This failure comes first, and a.gif still becomes img0.gif: a number is used up only by an
    // image that is written.
    Fetch("http://x/missing.gif");   // never written
    Fetch("http://x/a.gif");
    Fetch("http://x/b.gif");
    Fetch("http://x/c.xbm");
    // The list is a text file: CR LF on Windows.
    auto read = [&](const char* name) {
        // The list is read in text mode, which turns its line ends into plain newlines, while the
        // images are read byte for byte.
        bool list = strcmp(name, "images.txt") == 0;
        std::ifstream file(folder / name, list ? std::ios::in : std::ios::in | std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read("img0.gif"), kGif);
    EXPECT_EQ(read("img1.gif"), kGif + "tail");
    // The numbers run separately for each extension, so the first X bitmap is 0 again after two
    // GIFs.
    EXPECT_EQ(read("img0.xbm"), kXbm);
    EXPECT_EQ(read("images.txt"), "http://x/a.gif\timg0.gif\nhttp://x/b.gif\timg1.gif\nhttp://x/c.xbm\timg0.xbm\n");
}

TEST_F(ImageTest, AStreamWithoutARecordFreesWhatItMade) {
    gContentLength = static_cast<int32_t>(kGif.size());
    HTDataStream* stream = GIF_new(nullptr, nullptr, 0, 0, nullptr);
    ASSERT_NE(stream, nullptr);
    // Text is turned down with 0; a body goes in through putBlock, which answers 1.
    EXPECT_EQ(stream->isa->putString(stream, "GIF"), 0);
    EXPECT_EQ(stream->isa->putBlock(stream, kGif.data(), static_cast<int32_t>(kGif.size())), 1);
    stream->isa->finish(stream);   // nothing is fetched: ASan sees that nothing stays
    EXPECT_EQ(gCurrentImage, nullptr);
    Busy_End();
}

}  // namespace
