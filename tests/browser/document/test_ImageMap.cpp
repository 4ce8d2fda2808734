// Client-side image maps: COORDS and SHAPE into areas, hit tests, maps collected from
// pages by the HTML object and by the map reader, the cache and its eviction, memory
// running out, and map documents loaded over a fake "http" load function.
#include "browser/document/include/ImageMap.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "browser/document/include/HTML.h"
#include "DocumentTestSupport.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "MapTestSupport.h"
#include "tests/generic/shared/TestHeap.h"

namespace {

const char kPage[] = "http://h/dir/page.html";

// The map of the key, none when the cache has no such map.
ImageMap* Cached(const std::string& key) {
    // Only looks, and copes with a cache that does not exist yet. ImageMap_Get would make a
    // missing record, and so could change what a test wants to observe.
    HashData data = 0;
    if (!gMapCache || Hash_Find(gMapCache, key.c_str(), nullptr, &data) < 0) return nullptr;
    return reinterpret_cast<ImageMap*>(data);
}

// Turns a missing address into text, so that hits and misses can be compared and printed alike
// without building a string from null.
std::string Address(const char* hit) { return hit ? hit : "(none)"; }

// A map of one area read from the arguments, as the readers hand them on.
const MapArea* OneArea(const char* coords, const char* shape, const char* href = "a.html") {
    // Each call begins the same map again, which drops the areas of the call before. The pointer
    // returned leads into the cached map, so it must not be used after the next call.
    ImageMap_Begin("m", kPage, kPage);
    ImageMap_AddArea(coords, href, 0, shape);
    ImageMap_End();
    ImageMap* map = Cached(std::string(kPage) + "#m");
    // Null stands for a map that is missing or holds any number of areas but one, which lets the
    // caller test for "no area" as well.
    return map && map->areaCount == 1 ? &map->areas[0] : nullptr;
}

// Keeps only the reports of the map module, because other modules, such as the address resolver,
// report their own failures in the same run.
std::vector<ReportRecorder::Report> MapReports(const ReportRecorder& reports) {
    std::vector<ReportRecorder::Report> mine;
    for (const auto& report : reports.reports()) {
        if (report.first == "generic/shared/MAPCACHE") mine.push_back(report);
    }
    return mine;
}

class ImageMapTest : public DocumentTest {
protected:
    // The page through the HTML object (reader 0) or the map reader (1), as the load
    // of the document address would feed it.
    void Read(int reader, const std::string& page, const char* address = kPage) {
        // The request has to carry the anchor before the reader is made, as the document's address
        // gives the maps their keys and their base.
        HTLoadRequest* request = HTLoadRequest_new();
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address));
        HTDataStream* s = nullptr;
        if (reader == 0) {
            s = HTML_toPresent(request, nullptr, HTAtom_intern("text/html"), HTAtom_intern("www/present"), nullptr);
        } else {
            s = HTMLToMap(request, nullptr, HTAtom_intern("text/html"), HTAtom_intern("www/map"), nullptr);
        }
        ASSERT_NE(s, nullptr);
        // The page goes in as a single block, so these tests do not cover tags split between
        // blocks.
        s->isa->putBlock(s, page.data(), static_cast<int32_t>(page.size()));
        s->isa->finish(s);
        HTLoadRequest_free(request);
        // Only the HTML object builds a document, which is handed to the base fixture here; the
        // map reader leaves none.
        if (reader == 0) Adopt();
    }
};

// Feeds attribute texts straight into the map functions, without a parser in between, and checks
// the numbers as well as the resulting shape.
TEST_F(ImageMapTest, CoordsAndShapeGiveAreas) {
    // Missing or unreadable numbers count as 0, trailing letters are skipped, so "9x" gives 9, and
    // 99999999999 is held at INT32_MAX. An area that cannot be hit still takes its place in the
    // map as AREA_DISABLED, with the numbers that were read.
    const struct {
        const char* coords;
        const char* shape;
        int32_t kind;
        int32_t numbers[4];   // a circle's three, then 0
    } rows[] = {
        {"1,2,30,40", "rect", AREA_RECT, {1, 2, 30, 40}},
        {"1,2,30,40", nullptr, AREA_RECT, {1, 2, 30, 40}},
        {"1,2,30,40", "", AREA_RECT, {1, 2, 30, 40}},
        {"1,2,30,40", "RecT", AREA_RECT, {1, 2, 30, 40}},
        {"50,60,10", "CIRCLE", AREA_CIRCLE, {50, 60, 10, 0}},
        {"1,2,3,4,5,6", "poly", AREA_DISABLED, {0, 0, 0, 0}},
        {"1,2,3,4", "polygon", AREA_DISABLED, {0, 0, 0, 0}},
        {"0,0,0,0", "rect", AREA_DISABLED, {0, 0, 0, 0}},
        {"5,5,0,9", "rect", AREA_DISABLED, {5, 5, 0, 9}},
        {" 10 , 20 ,30,40", "rect", AREA_RECT, {10, 20, 30, 40}},
        {"\t+7,\n8,9x,10;", "rect", AREA_RECT, {7, 8, 9, 10}},
        {"abc,,-5", "rect", AREA_DISABLED, {0, 0, -5, 0}},
        {"5,6", "rect", AREA_DISABLED, {5, 6, 0, 0}},
        {"99999999999,-99999999999,2147483648,1", "rect", AREA_RECT, {INT32_MAX, INT32_MIN, INT32_MAX, 1}},
        {"1,2,0", "circle", AREA_DISABLED, {1, 2, 0, 0}},
        {"1,2", "circle", AREA_DISABLED, {1, 2, 0, 0}},
        {"3,4,-5", "circle", AREA_CIRCLE, {3, 4, -5, 0}},
        {"1,2,182", "circle", AREA_CIRCLE, {1, 2, 182, 0}},
    };
    for (const auto& row : rows) {
        const MapArea* area = OneArea(row.coords, row.shape);
        ASSERT_NE(area, nullptr) << row.coords;
        EXPECT_EQ(area->shape, row.kind) << row.coords << " " << (row.shape ? row.shape : "(none)");
        // A disabled area no longer tells which shape was asked for, so the shape text decides
        // which fields to compare. The polygon rows match neither branch, and only their kind is
        // checked.
        if (row.kind == AREA_CIRCLE || (row.kind == AREA_DISABLED && row.shape && !strcmp(row.shape, "circle"))) {
            EXPECT_EQ(area->at.circle.x, row.numbers[0]) << row.coords;
            EXPECT_EQ(area->at.circle.y, row.numbers[1]) << row.coords;
            EXPECT_EQ(area->at.circle.radius, row.numbers[2]) << row.coords;
        } else if (row.kind == AREA_RECT || (row.shape && !strcmp(row.shape, "rect"))) {
            const int32_t got[4] = {area->at.rect.left, area->at.rect.top, area->at.rect.right, area->at.rect.bottom};
            for (int i = 0; i < 4; i++) EXPECT_EQ(got[i], row.numbers[i]) << row.coords << " number " << i;
        }
    }
    // No coords, or empty ones, make no area at all.
    for (const char* coords : {static_cast<const char*>(nullptr), ""}) EXPECT_EQ(OneArea(coords, "rect"), nullptr);
    // Nor does an area outside a map.
    ImageMap_AddArea("1,1,5,5", "x.html", 0, "rect");
    // The last OneArea call left a map that is cached but empty and closed, so a stray area would
    // show up here as a count of 1.
    EXPECT_EQ(Cached(std::string(kPage) + "#m")->areaCount, 0);
}

// Checks which area answers for a point: edges belong to the area, the first area listed wins, and
// distances are right at the ends of the 32-bit range.
TEST_F(ImageMapTest, HitTests) {
    ImageMap_Begin("m", kPage, "http://h/dir/");
    // The order of this list is part of the test. At 15,15 both r.html and over.html match and the
    // earlier one is the answer; moving a row can change the expected hits.
    const struct {
        const char* coords;
        const char* shape;
        const char* href;
    } areas[] = {
        {"10,10,20,20", "rect", "r.html"},
        {"50,50,10", "circle", "c.html"},
        {"15,15,30,30", "rect", "over.html"},   // under the first where they overlap
        {"40,0,45,5", "rect", nullptr},          // no address, yet it wins
        {"40,0,45,5", "rect", "late.html"},
        {"60,0,65,5", "rect", ""},
        {"0,0,0,0", "rect", "zero.html"},
        {"0,0,100,100", "poly", "poly.html"},
        {"300,300,182", "circle", "big.html"},
        {"3000,3000,1000", "circle", "huge.html"},
        {"2147483647,2147483647,2147483647", "circle", "edge.html"},
        {"-2147483648,0,-2147483648,5", "rect", "left.html"},
    };
    // The third argument says that the area has no address. It is set only for the row with a null
    // address, so the row with the empty one tests that case by itself.
    for (const auto& a : areas) ImageMap_AddArea(a.coords, a.href, a.href == nullptr, a.shape);
    ImageMap_End();
    ImageMap* map = Cached(std::string(kPage) + "#m");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->state, MAP_READY);
    // A circle is hit up to and including its radius. Around 50,50 with radius 10, the point 57,57
    // gives 49 + 49 = 98 against 100 and hits, while 58,57 gives 64 + 49 = 113 and misses. For
    // radius 182, whose square is 33124, 428,428 gives 32768 and 429,429 gives 33282.
    const struct {
        int32_t x, y;
        const char* hit;
    } points[] = {
        {10, 10, "http://h/dir/r.html"},   {20, 20, "http://h/dir/r.html"},  {15, 15, "http://h/dir/r.html"},
        {21, 20, "http://h/dir/over.html"}, {30, 30, "http://h/dir/over.html"}, {31, 30, nullptr},
        {9, 10, nullptr},                   {60, 50, "http://h/dir/c.html"},  {50, 40, "http://h/dir/c.html"},
        {57, 57, "http://h/dir/c.html"},    {58, 57, nullptr},                {50, 61, nullptr},
        {42, 2, nullptr},                   {62, 2, nullptr},                 {0, 0, nullptr},
        {5, 90, nullptr},                   {482, 300, "http://h/dir/big.html"}, {428, 428, "http://h/dir/big.html"},
        {429, 429, nullptr},                {3600, 3800, "http://h/dir/huge.html"}, {3600, 3801, nullptr},
        {0, 2147483647, "http://h/dir/edge.html"}, {-1, 2147483647, nullptr},
        {INT32_MIN, INT32_MIN, nullptr},    {INT32_MIN, 3, "http://h/dir/left.html"},
    };
    for (const auto& p : points) {
        // The corner at INT32_MIN lies 4294967295 from the centre of edge.html on each axis. The
        // square of that does not fit into a signed 64-bit number, so a hit test must not compute
        // it there unguarded.
        EXPECT_EQ(Address(ImageMap_HitTest(map, p.x, p.y)), Address(p.hit)) << p.x << "," << p.y;
    }
    EXPECT_EQ(ImageMap_HitTest(nullptr, 10, 10), nullptr);
    // A reset empties the map but keeps its record, so pointers to the map stay good and a later
    // hit test finds nothing.
    ImageMap_Reset(map);
    EXPECT_EQ(map->state, MAP_NOT_LOADED);
    EXPECT_EQ(map->areaCount, 0);
    EXPECT_EQ(map->pool, nullptr);
    EXPECT_EQ(ImageMap_HitTest(map, 10, 10), nullptr);
}

TEST_F(ImageMapTest, PagesGiveTheirMaps) {
    // Over 5000 characters, more than is accepted for a base. The row expects the address of the
    // page to be used in its place.
    std::string longBase = "http://long/" + std::string(5000, 'b') + "/";
    // Each row looks only at the map named m. A second map of the same name replaces the first, a
    // new MAP ends one left open, and an HREF counts even where NOHREF stands beside it.
    const struct {
        const char* name;
        std::string page;
        std::vector<std::string> areas;   // of page.html#m: the rectangle's left and the address
    } rows[] = {
        {"areas outside the map", "<AREA COORDS='1,1,5,5' HREF=a><MAP NAME=m><AREA COORDS='2,2,5,5' HREF=b></MAP>"
                                  "<AREA COORDS='3,3,5,5' HREF=c>",
         {"2 http://h/dir/b"}},
        {"a second map of the name", "<MAP NAME=m><AREA COORDS='1,1,5,5' HREF=a></MAP>"
                                     "<MAP NAME=m><AREA COORDS='2,2,5,5' HREF=b></MAP>",
         {"2 http://h/dir/b"}},
        {"BASE, trimmed and not resolved", "<BASE HREF='  http://other/x/ '><MAP NAME=m><AREA COORDS='1,1,5,5' "
                                           "HREF=' y.html '><AREA COORDS='2,2,5,5' HREF='/top'></MAP>",
         {"1 http://other/x/y.html", "2 http://other/top"}},
        {"a BASE too long", "<BASE HREF='" + longBase + "'><MAP NAME=m><AREA COORDS='1,1,5,5' HREF=a></MAP>",
         {"1 http://h/dir/a"}},
        {"no address, and an empty one", "<MAP NAME=m><AREA COORDS='1,1,5,5'><AREA COORDS='2,2,5,5' HREF=''>"
                                         "<AREA COORDS='3,3,5,5' HREF=x NOHREF></MAP>",
         {"1 (none)", "2 (none)", "3 http://h/dir/x"}},
        {"an area without coords", "<MAP NAME=m><AREA HREF=a><AREA COORDS='' HREF=b><AREA COORDS=4,4,5,5 HREF=c></MAP>",
         {"4 http://h/dir/c"}},
        {"a map never closed", "<MAP NAME=m><AREA COORDS='1,1,5,5' HREF=a>", {"1 http://h/dir/a"}},
        {"a map in a map", "<MAP NAME=outer><AREA COORDS=9,9,9,9 HREF=o><MAP NAME=m><AREA COORDS=1,1,5,5 HREF=a>",
         {"1 http://h/dir/a"}},
    };
    // Both readers get the same rows, so a page shown and a page loaded just for its maps have to
    // give the same areas.
    for (int reader = 0; reader < 2; reader++) {
        for (const auto& row : rows) {
            // Without this, a map left by the first reader or by the row before could pass for the
            // result of this one.
            FreeMapCache();
            Read(reader, row.page);
            ImageMap* map = Cached(std::string(kPage) + "#m");
            ASSERT_NE(map, nullptr) << row.name << " reader " << reader;
            EXPECT_EQ(map->state, MAP_READY) << row.name << " reader " << reader;
            std::vector<std::string> got;
            for (int32_t i = 0; i < map->areaCount; i++) {
                const MapArea& a = map->areas[i];
                // The address of an area is an offset into the map's pool, negative for none. An
                // offset stays right when the pool moves as it grows, where a pointer would not.
                got.push_back(std::to_string(a.at.rect.left) + " " +
                              Address(a.address >= 0 ? map->pool + a.address : nullptr));
            }
            EXPECT_EQ(got, row.areas) << row.name << " reader " << reader;
        }
    }
    // The map reader makes no document, and garbage makes no map.
    std::string garbage;
    // Bytes of every kind but markup, which could open an element that swallows the rest.
    for (int i = 0; i < 8192; i++) {
        // 167 is odd, so its multiples run through all byte values, and i / 5 shifts the sequence
        // as it goes: i = 0 gives 0, i = 1 gives 167, i = 5 gives 836 & 255 = 68. Zero bytes are
        // among them.
        char c = static_cast<char>((i * 167 + i / 5) & 255);
        garbage += c == '<' || c == '&' ? ' ' : c;
    }
    for (int reader = 0; reader < 2; reader++) {
        FreeMapCache();
        // Cleared first, so that a document left by the HTML object is not blamed on the map
        // reader.
        gLoadedDocument = nullptr;
        // The commas separate empty numbers, each read as 0. The four that count are used up long
        // before the final 1, so the rectangle is 0,0,0,0 and disabled.
        Read(reader, garbage + "<MAP NAME=g><AREA COORDS=" + std::string(100000, ',') + "1 HREF=z>" + garbage);
        if (reader == 1) EXPECT_EQ(gLoadedDocument, nullptr);
        ImageMap* map = Cached(std::string(kPage) + "#g");
        ASSERT_NE(map, nullptr) << reader;
        ASSERT_EQ(map->areaCount, 1) << reader;
        EXPECT_EQ(map->areas[0].shape, AREA_DISABLED) << reader;
    }
}

// Makes both the area array and the address pool grow many times, then checks that the earlier
// entries came through unchanged.
TEST_F(ImageMapTest, ManyAreasAndLongAddressesStayWhole) {
    std::string page = "<MAP NAME=m>";
    std::string longHref = std::string(5000, 'L');
    // Area i covers the column i + 1 alone.
    auto href = [&](int i) { return (i % 1000 == 7 ? longHref : "a") + std::to_string(i); };
    for (int i = 0; i < 10000; i++) {
        std::string x = std::to_string(i + 1);
        page += "<AREA COORDS='" + x + ",0," + x + ",1' HREF='" + href(i) + "'>";
    }
    page += "</MAP>";
    for (int reader = 0; reader < 2; reader++) {
        FreeMapCache();
        Read(reader, page);
        ImageMap* map = Cached(std::string(kPage) + "#m");
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->areaCount, 10000) << reader;
        // Every area is checked through its offset, since a wrong copy during growth could spoil a
        // single entry somewhere in the middle.
        for (int i = 0; i < 10000; i++) {
            const MapArea& a = map->areas[i];
            ASSERT_EQ(a.shape, AREA_RECT) << i;
            ASSERT_EQ(Address(a.address >= 0 ? map->pool + a.address : nullptr), "http://h/dir/" + href(i))
                << i << " reader " << reader;
        }
        // Hit tests are tried on a sample: the first and last area, one from the middle and three
        // with long addresses. Area i is hit at x = i + 1.
        for (int i : {0, 7, 1007, 5000, 9007, 9999})
            EXPECT_EQ(Address(ImageMap_HitTest(map, i + 1, 1)), "http://h/dir/" + href(i)) << i << " reader " << reader;
    }
}

TEST_F(ImageMapTest, TheCacheKeepsMapsThatAreHeld) {
    // Maps have no setting of their own; the number of images to keep limits them too.
    gPrefs.imageCacheSize = 3;
    ImageMap* a = ImageMap_Get("a#m");
    ImageMap* b = ImageMap_Get("b#m");
    ImageMap* c = ImageMap_Get("c#m");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->state, MAP_NOT_LOADED);
    EXPECT_EQ(ImageMap_Get("a#m"), a);
    // The tests set the count by hand, as an element that uses the map would.
    a->references = 1;
    // The oldest map no element holds makes room.
    ImageMap* d = ImageMap_Get("d#m");
    EXPECT_EQ(Cached("a#m"), a);
    EXPECT_EQ(Cached("b#m"), nullptr);
    EXPECT_EQ(Cached("c#m"), c);
    EXPECT_EQ(Cached("d#m"), d);
    // Every map held: the cache grows.
    c->references = d->references = 1;
    // The three records left, a, c and d, are all held, so e becomes the fourth despite the limit
    // of 3.
    ImageMap* e = ImageMap_Get("e#m");
    EXPECT_EQ(Hash_Count(gMapCache), 4);
    EXPECT_EQ(Cached("e#m"), e);
    // The map being collected is never what makes room, though no element holds it.
    e->references = 1;
    gPrefs.imageCacheSize = 1;
    // The limit is now 1 and every other map is held, which makes the open map the only candidate
    // for eviction when f is added.
    ImageMap_Begin("open", "x", "");
    ImageMap* open = Cached("x#open");
    ASSERT_NE(open, nullptr);
    ImageMap_Get("f#m");
    EXPECT_EQ(Cached("x#open"), open);
    // Goes into the map that is still open. Had the record been freed for f, this would write into
    // released memory.
    ImageMap_AddArea("1,1,2,2", "y", 0, "rect");
    ImageMap_End();
    EXPECT_EQ(open->areaCount, 1);
    EXPECT_EQ(open->state, MAP_READY);
}

// Makes memory fail at three different steps of adding an area. Each time the area is dropped
// whole and the map stays usable for the areas that follow.
TEST_F(ImageMapTest, MemoryRunningOutDropsTheAreaWithOneReport) {
    ReportRecorder reports;
    ImageMap_Begin("m", kPage, kPage);
    ImageMap_AddArea("1,1,5,5", "kept", 0, "rect");
    {
        // The address cannot be copied.
        FailingHeap heap(0);
        for (int i = 0; i < 3; i++) ImageMap_AddArea("2,2,5,5", "dropped", 0, "rect");
    }
    {
        // The address is had, the pool cannot grow to hold it.
        FailingHeap heap(-1, 6000);
        ImageMap_AddArea("3,3,5,5", std::string(5000, 'x').c_str(), 0, "rect");
    }
    // With the area kept at the start these make 8, which fills the array, so that the next area
    // needs a larger one.
    for (int i = 0; i < 7; i++) ImageMap_AddArea("6,6,9,9", "more", 0, "rect");
    {
        // The area array is full and cannot grow.
        FailingHeap heap(0);
        ImageMap_AddArea("2,2,5,5", "dropped", 0, "rect");
    }
    ImageMap_End();
    ImageMap* map = Cached(std::string(kPage) + "#m");
    ASSERT_NE(map, nullptr);
    // Of 13 areas added, 5 were dropped: three without an address, one without room in the pool
    // and one without room in the array.
    ASSERT_EQ(map->areaCount, 8);
    EXPECT_EQ(Address(ImageMap_HitTest(map, 1, 1)), "http://h/dir/kept");
    EXPECT_EQ(Address(ImageMap_HitTest(map, 7, 7)), "http://h/dir/more");
    // The address resolver reports its own failures; the map reports once.
    EXPECT_EQ(MapReports(reports), (std::vector<ReportRecorder::Report>{{"generic/shared/MAPCACHE", "ImageMap_AddArea"}}));
    // The next map reports again.
    ImageMap_Begin("n", kPage, kPage);
    {
        FailingHeap heap(0);
        ImageMap_AddArea("2,2,5,5", "dropped", 0, "rect");
    }
    ImageMap_End();
    EXPECT_EQ(MapReports(reports).size(), 2u);
    // A reader that cannot be made.
    {
        FailingHeap heap(0);
        // No request is needed, as the reader gives up when it cannot get memory for itself.
        EXPECT_EQ(HTMLToMap(nullptr, nullptr, 0, 0, nullptr), nullptr);
    }
    EXPECT_EQ(reports.reports().back(), ReportRecorder::Report("generic/shared/MAPCACHE", "HTMLToMap"));
}

// What the fake server answers for an address: a page, or a move.
struct Served {
    // Filled by position as {body, new address}; a new address that is not empty wins over the
    // body.
    std::string body;
    std::string movedTo;
};

// What each load saw.
struct Seen {
    std::string address;
    bool sourceBuffer;
    // Whether the user could stop the transfer at the moment the load began.
    int abortable;
};

std::map<std::string, Served> gServed;
std::vector<Seen> gSeen;
std::vector<std::string> gStatus;

// Answers with an error, a move or a whole page in one block. The load is noted first, so failed
// and moved addresses are counted as well.
int fake_load(HTLoadRequest* request) {
    std::string address = request->anchor->address;
    gSeen.push_back({address, gSourceBuffer != nullptr, Progress_Current()->abortable});
    auto found = gServed.find(address);
    if (found == gServed.end()) return -404;
    if (!found->second.movedTo.empty()) {
        HTLoad_setRedirectAddress(found->second.movedTo.c_str());
        return LOAD_MOVED;
    }
    HTDataStream* stream = HTConvert_newStream(HTAtom_intern("text/html"), request);
    if (!stream) return -501;
    // A parser copies into the source buffer it finds.
    if (gSourceBuffer) ByteBuffer_Append(gSourceBuffer, "overwritten", 11);
    const std::string& body = found->second.body;
    stream->isa->putBlock(stream, body.data(), static_cast<int32_t>(body.size()));
    stream->isa->finish(stream);
    return LOAD_DONE;
}

void record_status(const char* text) {
    // Empty and null texts only clear the status line, so they are not kept.
    if (text && *text) gStatus.push_back(text);
}

// Adds a fake server and a recorder for status texts, so that whole map documents can be fetched
// through the loader.
class MapFetchTest : public ImageMapTest {
protected:
    void SetUp() override {
        // The base class prepares the library first; the converters and the fake protocol are
        // installed on top of that.
        ImageMapTest::SetUp();
        HTML_InstallConverters();
        HTLoad_installProtocol("HTLoadHTTP", fake_load);
        gServed.clear();
        gSeen.clear();
        gStatus.clear();
        // All other callbacks stay null, and only the text is recorded. The display that was set
        // before is kept so that TearDown can put it back.
        BusyDisplay display = {};
        display.setText = record_status;
        previous_ = Busy_SetDisplay(display);
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
    }
    void TearDown() override {
        // The old display returns before Busy_End, so ending the busy state no longer reaches the
        // recorder.
        Busy_SetDisplay(previous_);
        Busy_End();
        ImageMapTest::TearDown();
    }

    // The result is 1 when the map is ready afterwards, whether it was loaded just now or before,
    // and 0 otherwise.
    int Fetch(ImageMap* map) { return ImageMap_Fetch(&window_, map); }
    // Gives the addresses in the order of their loads, so a test can check the sequence as well as
    // the number.
    std::vector<std::string> Loads() {
        std::vector<std::string> addresses;
        for (const Seen& s : gSeen) addresses.push_back(s.address);
        return addresses;
    }

    BrowserWindow window_;
    BusyDisplay previous_;
};

TEST_F(MapFetchTest, AMapDocumentIsLoadedOnceForAllItsMaps) {
    gServed["http://h/maps.html"] = {"<MAP NAME=nav><AREA COORDS=0,0,9,9 HREF=one.html></MAP>"
                                     "<MAP NAME=more><AREA COORDS=0,0,9,9 HREF=/two.html></MAP>", ""};
    // All three records exist before anything is loaded. Fetching nav must also fill more, which
    // comes from the same document.
    ImageMap* nav = ImageMap_Get("http://h/maps.html#nav");
    ImageMap* more = ImageMap_Get("http://h/maps.html#more");
    ImageMap* none = ImageMap_Get("http://h/maps.html#none");
    // The page's own globals come back as they were, its source untouched.
    ByteBuffer* source = ByteBuffer_New();
    ByteBuffer_Append(source, "<page>", 6);
    gSourceBuffer = source;
    HTLoad_setLoadingAddress("http://h/page.html");
    EXPECT_EQ(Fetch(nav), 1);
    EXPECT_EQ(gSourceBuffer, source);
    // fake_load appends to any source buffer it sees, so the unchanged text shows that the page's
    // buffer was out of reach during the load.
    EXPECT_EQ(std::string(ByteBuffer_Data(source), ByteBuffer_Length(source)), "<page>");
    EXPECT_STREQ(gLoadingAddress, "http://h/page.html");
    gSourceBuffer = nullptr;
    ByteBuffer_Delete(source);

    EXPECT_EQ(nav->state, MAP_READY);
    EXPECT_EQ(more->state, MAP_READY);
    EXPECT_EQ(Address(ImageMap_HitTest(nav, 5, 5)), "http://h/one.html");
    EXPECT_EQ(Address(ImageMap_HitTest(more, 5, 5)), "http://h/two.html");
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_FALSE(gSeen[0].sourceBuffer);
    EXPECT_EQ(gSeen[0].abortable, 0);
    EXPECT_NE(std::find(gStatus.begin(), gStatus.end(), "Loading maps from http://h/maps.html"), gStatus.end());
    // A ready map is not fetched again; one its document lacks ends not found, for good.
    EXPECT_EQ(Fetch(more), 1);
    // The document is loaded a second time, because this map was not yet known to be missing. The
    // result is then remembered, and the next call makes no load.
    EXPECT_EQ(Fetch(none), 0);
    EXPECT_EQ(none->state, MAP_NOT_FOUND);
    EXPECT_EQ(Fetch(none), 0);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"http://h/maps.html", "http://h/maps.html"}));
    // Until it is reset.
    ImageMap_Reset(none);
    EXPECT_EQ(Fetch(none), 0);
    EXPECT_EQ(gSeen.size(), 3u);
    // A record the cache does not hold is not fetched.
    ImageMap stray = {};
    // The state would permit a fetch, so the only thing that stops it is that the cache does not
    // hold this record.
    stray.state = MAP_NOT_LOADED;
    EXPECT_EQ(Fetch(&stray), 0);
    EXPECT_EQ(Fetch(nullptr), 0);
    EXPECT_EQ(gSeen.size(), 3u);
}

TEST_F(MapFetchTest, AMovedMapDocumentFillsTheMapAskedFor) {
    // The body is empty because a move is answered without one.
    gServed["http://h/old/maps.html"] = {"", "http://h/new/maps.html"};
    gServed["http://h/new/maps.html"] = {"<MAP NAME=m><AREA COORDS=0,0,9,9 HREF=here.html></MAP>", ""};
    // The key has the old address, while the document will be read at the new one. The areas have
    // to reach this record, since it is the one that was asked for.
    ImageMap* map = ImageMap_Get("http://h/old/maps.html#m");
    HTLoad_setLoadingAddress("http://h/page.html");
    EXPECT_EQ(Fetch(map), 1);
    EXPECT_STREQ(gLoadingAddress, "http://h/page.html");
    EXPECT_EQ(map->state, MAP_READY);
    // Resolved where the document now is.
    EXPECT_EQ(Address(ImageMap_HitTest(map, 1, 1)), "http://h/new/here.html");
    // The map must not be kept a second time under the address it moved to.
    EXPECT_EQ(Cached("http://h/new/maps.html#m"), nullptr);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"http://h/old/maps.html", "http://h/new/maps.html"}));
}

TEST_F(MapFetchTest, TheMapFetchedStaysWhileItsDocumentFillsTheCache) {
    gPrefs.imageCacheSize = 1;
    std::string maps;
    // These five maps come before the wanted one and each needs a record. With a limit of 1, the
    // wanted map would be evicted before its own areas arrive if the fetch did not hold it.
    for (int i = 0; i < 5; i++) maps += "<MAP NAME=m" + std::to_string(i) + "><AREA COORDS=0,0,1,1 HREF=x></MAP>";
    gServed["http://h/maps.html"] = {maps + "<MAP NAME=wanted><AREA COORDS=0,0,1,1 HREF=w></MAP>", ""};
    ImageMap* wanted = ImageMap_Get("http://h/maps.html#wanted");
    EXPECT_EQ(Fetch(wanted), 1);
    EXPECT_EQ(Cached("http://h/maps.html#wanted"), wanted);
    EXPECT_EQ(Address(ImageMap_HitTest(wanted, 0, 0)), "http://h/w");
    // The fetch holds the map only while it runs and gives the reference back, so the map can be
    // evicted normally later.
    EXPECT_EQ(wanted->references, 0);
}

TEST_F(MapFetchTest, TheStatusTextIsCutAt512) {
    // Not served, so the load fails and the map ends as not found; the status text is shown all
    // the same.
    std::string address = "http://h/" + std::string(900, 'p') + ".html";
    ImageMap* map = ImageMap_Get((address + "#m").c_str());
    EXPECT_EQ(Fetch(map), 0);
    EXPECT_EQ(map->state, MAP_NOT_FOUND);
    // The words before the address take 18 characters, so 494 characters of the address remain.
    std::string want = ("Loading maps from " + address).substr(0, 512);
    EXPECT_NE(std::find(gStatus.begin(), gStatus.end(), want), gStatus.end());
}

}  // namespace
