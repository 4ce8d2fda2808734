// The bookmark chain and the home server in Delvane.INI: what SaveSettings writes (read
// back section by section, the same goldens natively and through Wine's profile calls),
// and how the start reads hand-edited chains: cycles, missing sections, bad numbers and
// types, the Activate start list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gopher/BookmarkChain.h"
#include "gopher/GopherItem.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

// Runs the bookmark chain and home server code against a real INI file that each test writes for
// itself. Items are built on the heap, handed over in a CObList and saved; the sections are then
// read back as joined lines and compared with complete expected texts. The reading tests go the
// other way, from typed INI text to lists of items, which are turned into strings for comparing.
// CObList does not delete what it points to, so a test that reads a chain has to free the items
// itself.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

class ChainIni {
public:
    explicit ChainIni(const std::string& text) : etc("bookmarks")
    {
        etc.put("Delvane.INI", text);
        file = etc.path("Delvane.INI");
    }
    // The section's lines joined by "|"; empty when it is not there.
    std::string Section(const char* name) const
    {
        // 64 KiB, far more than the sections compared through this method hold; a section cut
        // short by the buffer would make a comparison fail.
        std::vector<char> lines(1 << 16);
        uint32_t n = Profile_GetSection(name, lines.data(), static_cast<uint32_t>(lines.size()), file.c_str());
        std::string joined;
        // The lines lie one behind another, each ended by a NUL, so strlen + 1 leads to the next:
        // with "A=1" at 0, the next line starts at 4. The loop ends at the returned length n.
        for (uint32_t i = 0; i < n; i += static_cast<uint32_t>(std::strlen(&lines[i])) + 1)
            joined += (joined.empty() ? "" : "|") + std::string(&lines[i]);
        return joined;
    }
    TestEtc etc;
    std::string file;
};

// The item is allocated here and belongs to the caller, who puts it in a list. The defaults stand
// for an item that is not started and has no file name.
CGopherItem* Item(char type, const char* display, const char* selector, const char* host, unsigned short port,
                  WORD activate = 0, const char* fileName = "")
{
    CGopherItem* item = new CGopherItem;
    item->SetType(type);
    item->SetDisplay(display);
    item->SetSelector(selector);
    item->SetHost(host);
    item->SetPort(port);
    item->SetActivate(activate);
    item->SetFileName(fileName);
    return item;
}

void DeleteAll(CObList& list)
{
    // RemoveHead takes the pointer out before the item is deleted, so the list never holds a
    // dangling one and can be used again afterwards.
    while (!list.IsEmpty())
        delete static_cast<CGopherItem*>(list.RemoveHead());
}

// Each item as "type|display|selector|host|port|activate|file".
std::vector<std::string> Rows(CObList& list)
{
    std::vector<std::string> rows;
    // GetNext returns the current item and moves pos on; pos becomes null behind the last item,
    // and an empty list starts with null, giving no rows.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CGopherItem* i = static_cast<const CGopherItem*>(list.GetNext(pos));
        rows.push_back(std::string(1, i->GetType()) + "|" + S(i->GetDisplay()) + "|" + S(i->GetSelector()) + "|" +
                       S(i->GetHost()) + "|" + std::to_string(i->GetPort()) + "|" +
                       std::to_string(i->GetActivate()) + "|" + S(i->GetFileName()));
    }
    return rows;
}

// The old chain is deleted before the new one is written. Without that step, saving one item over
// a chain of three would leave Bookmark1 and Bookmark2 behind.
void Save(const ChainIni& ini, std::vector<CGopherItem*> items)
{
    CObList list;
    for (CGopherItem* i : items)
        list.AddTail(i);
    DeleteBookmarkChain(ini.file.c_str());
    WriteBookmarkChain(ini.file.c_str(), list);
    // Writing has to take the items out of the list. Save does not delete them itself, and the
    // callers keep no pointers to them.
    EXPECT_TRUE(list.IsEmpty());
}

const char kBookmark[] = "Description=%s|Host=%s|Port=%s|Activate=%s|Selector=%s|Type=%s|Filename=%s|Nextentry=%s";

// Takes the values in the order of the keys in kBookmark, which is not the order of Item's
// arguments. Whole sections are compared as one string, so a changed key order fails a test just
// as a wrong value does.
std::string Golden(const char* d, const char* h, const char* p, const char* a, const char* s, const char* t,
                   const char* f, const char* n)
{
    char text[512];
    // snprintf cuts at 511 characters, so an expected section with longer values needs a larger
    // buffer.
    std::snprintf(text, sizeof text, kBookmark, d, h, p, a, s, t, f, n);
    return text;
}

}  // namespace

TEST(BookmarkChain, SaveWritesTheChainAndLeavesNoOldSections)
{
    // Settings and Viewer are sections of other owners; they have to come through all three saves
    // unchanged.
    ChainIni ini("[Settings]\nTextFont=x\n[Viewer]\nGIF fileExt=GIF\n");
    // The first section has no number and the following ones count from 1. A display text is
    // written only up to its first line break, so "About\nsecond line" becomes "About". Nextentry
    // names the following section and is empty in the last.
    Save(ini, {Item('1', "Root", "", "gopher.example", 70, 1), Item('0', "About\nsecond line", "/about.txt",
                                                                    "127.0.0.1", 7070),
               Item('9', "Tool", "/bin/tool", "h", 70, 0, "C:\\TEMP\\TOOL.BIN")});
    EXPECT_EQ(Golden("Root", "gopher.example", "70", "1", "", "1", "", "Bookmark1"), ini.Section("Bookmark"));
    EXPECT_EQ(Golden("About", "127.0.0.1", "7070", "0", "/about.txt", "0", "", "Bookmark2"),
              ini.Section("Bookmark1"));
    EXPECT_EQ(Golden("Tool", "h", "70", "0", "/bin/tool", "9", "C:\\TEMP\\TOOL.BIN", ""), ini.Section("Bookmark2"));

    // One item replaces three: its selector is cut at the CR, and the two numbered sections of the
    // first save have to be gone.
    Save(ini, {Item('7', "Search", "sel\r\nmore", "h", 70)});
    EXPECT_EQ(Golden("Search", "h", "70", "0", "sel", "7", "", ""), ini.Section("Bookmark"));
    EXPECT_EQ("", ini.Section("Bookmark1"));
    EXPECT_EQ("", ini.Section("Bookmark2"));

    // An empty list leaves no Bookmark section at all, not one with empty values.
    Save(ini, {});
    EXPECT_EQ("", ini.Section("Bookmark"));
    EXPECT_EQ("TextFont=x", ini.Section("Settings"));
    EXPECT_EQ("GIF fileExt=GIF", ini.Section("Viewer"));
}

TEST(BookmarkChain, HomeServerLeavesOutTheDefaultHost)
{
    // The old Host line matters: with the default host the key must be removed, not merely left
    // unwritten, or old.example would remain in force.
    ChainIni ini("[Home Gopher Server]\nHost=old.example\n");
    CGopherItem home;
    home.SetType('1');
    home.SetDisplay("Home\rjunk");
    home.SetHost("gopher.default");
    home.SetPort(70);
    home.SetActivate(1);
    WriteHomeServer(ini.file.c_str(), home, "gopher.default");
    EXPECT_EQ("Description=Home|Port=70|Activate=1", ini.Section("Home Gopher Server"));
    // A host other than the default is written, and Host then stands last in the section.
    home.SetHost("other.example");
    home.SetActivate(0);
    WriteHomeServer(ini.file.c_str(), home, "gopher.default");
    EXPECT_EQ("Description=Home|Port=70|Activate=0|Host=other.example", ini.Section("Home Gopher Server"));
}

TEST(BookmarkChain, ReadingHandEditedChains)
{
    const std::string longText(2000, 'x');
    // Wrong values fall back one by one: a port of "abc" or 99999 becomes 70, an empty or longer
    // type becomes 1, and "Activate=yes" counts as 0. Section names match in any letter case, so
    // BOOKMARK closes the cycle. A Nextentry naming a missing section still yields an item with
    // default values, while one naming the program's own Viewer section ends the chain without an
    // item.
    const struct {
        const char* name;
        std::string ini;
        std::vector<std::string> rows;
        // The rows expected in the second list: the items with Activate=1, in chain order.
        std::vector<std::string> started;
    } cases[] = {
        {"no section", "[Settings]\nA=1\n", {}, {}},
        {"cycle", "[Bookmark]\nHost=a\nNextentry=Bookmark1\n[bookmark1]\nHost=b\nNextentry=BOOKMARK\n",
         {"1|||a|70|0|", "1|||b|70|0|"}, {}},
        {"self-cycle", "[Bookmark]\nHost=a\nNextentry=bookMark\n", {"1|||a|70|0|"}, {}},
        {"missing target", "[Bookmark]\nHost=a\nNextentry=Gone\n", {"1|||a|70|0|", "1||||70|0|"}, {}},
        {"empty first host", "[Bookmark]\nHost=\nDescription=Info\nType=i\nNextentry=B2\n[B2]\nHost=b\n",
         {"i|Info|||70|0|", "1|||b|70|0|"}, {}},
        {"ports", "[Bookmark]\nHost=a\nPort=abc\nNextentry=B2\n[B2]\nHost=b\nPort=99999\nNextentry=B3\n[B3]\nHost=c\n"
                  "Port=7070\n",
         {"1|||a|70|0|", "1|||b|70|0|", "1|||c|7070|0|"}, {}},
        {"types", "[Bookmark]\nHost=a\nType=\nNextentry=B2\n[B2]\nHost=b\nType=xyz\nNextentry=B3\n[B3]\nType=I\n",
         {"1|||a|70|0|", "1|||b|70|0|", "I||||70|0|"}, {}},
        {"activate", "[Bookmark]\nHost=a\nActivate=1\nNextentry=B2\n[B2]\nHost=b\nActivate=yes\nNextentry=B3\n"
                     "[B3]\nHost=c\nActivate=1\n",
         {"1|||a|70|1|", "1|||b|70|0|", "1|||c|70|1|"}, {"1|||a|70|1|", "1|||c|70|1|"}},
        {"program sections", "[Bookmark]\nHost=a\nNextentry=Viewer\n[Viewer]\nGIF fileExt=GIF\nNextentry=X\n",
         {"1|||a|70|0|"}, {}},
        {"long values", "[Bookmark]\nHost=a\nDescription=" + longText + "\nSelector=[x];y\n", 
         {"1|" + longText + "|[x];y|a|70|0|"}, {}},
    };
    for (const auto& c : cases) {
        ChainIni ini(c.ini);
        CObList bookmarks, started;
        ReadBookmarkChain(ini.file.c_str(), bookmarks, started);
        EXPECT_EQ(c.rows, Rows(bookmarks)) << c.name;
        EXPECT_EQ(c.started, Rows(started)) << c.name;
        // Both lists are freed item by item, so the reader must put separate objects in them; an
        // item shared by the two would be deleted twice.
        DeleteAll(bookmarks);
        DeleteAll(started);
    }
}

TEST(BookmarkChain, AWrittenChainReadsBack)
{
    ChainIni ini("");
    const std::string selector(1000, 's');
    // Brackets and a semicolon inside a value must survive the file, and so must a selector of
    // 1000 characters. The second display text comes back as "Search", since its rest was dropped
    // on writing.
    Save(ini, {Item('1', "[Menu]; one", selector.c_str(), "a", 70, 1), Item('7', "Search\nx", "/s", "b", 71)});
    CObList bookmarks, started;
    ReadBookmarkChain(ini.file.c_str(), bookmarks, started);
    EXPECT_EQ((std::vector<std::string>{"1|[Menu]; one|" + selector + "|a|70|1|", "7|Search|/s|b|71|0|"}),
              Rows(bookmarks));
    // Only the first item was saved with activate set to 1, so only that one is in the start list.
    EXPECT_EQ(1u, Rows(started).size());
    DeleteAll(bookmarks);
    DeleteAll(started);
}

TEST(BookmarkChain, ALongChainAndACycleEnd)
{
    std::string text;
    // Section 0 is plain "Bookmark" and names Bookmark1; the last one, 1999, gets (1999 + 1) %
    // 2000 = 0 and so names "Bookmark0".
    for (int i = 0; i < 2000; i++)
        text += "[" + std::string(i ? "Bookmark" + std::to_string(i) : "Bookmark") + "]\nHost=h\nNextentry=Bookmark" +
                std::to_string((i + 1) % 2000) + "\n";
    ChainIni ini(text);
    CObList bookmarks, started;
    ReadBookmarkChain(ini.file.c_str(), bookmarks, started);
    // Bookmark1999 names "Bookmark0", which is not there.
    EXPECT_EQ(2001, bookmarks.GetCount());
    DeleteAll(bookmarks);
    // Deleting has to follow the chain to its end: the first and the last section are both
    // checked.
    DeleteBookmarkChain(ini.file.c_str());
    EXPECT_EQ("", ini.Section("Bookmark"));
    EXPECT_EQ("", ini.Section("Bookmark1999"));
}
