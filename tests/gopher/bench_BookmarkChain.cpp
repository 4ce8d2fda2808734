// Prints the seconds to write and to read a chain of 500 bookmarks in Delvane.INI
// (through Wine's profile calls in the Windows tree, the map store natively).
#include <chrono>
#include <cstdio>
#include <string>

#include "gopher/BookmarkChain.h"
#include "tests/suite/framework/ProfileTestSupport.h"

// Times a round trip of 500 bookmarks through a profile file in a test directory. The list is
// built before the clock starts, so only the chain calls are measured, and the exit status is 0
// only if 500 items come back.
int main()
{
    TestEtc etc("bench-bookmarks");
    etc.put("Delvane.INI", "[Settings]\nTextFont=x\n");
    const std::string file = etc.path("Delvane.INI");
    CObList list;
    for (int i = 0; i < 500; i++) {
        CGopherItem* item = new CGopherItem;
        item->SetType('1');
        item->SetDisplay(("Bookmark number " + std::to_string(i)).c_str());
        item->SetSelector(("/some/selector/of/the/server/" + std::to_string(i)).c_str());
        item->SetHost("gopher.example.org");
        item->SetPort(70);
        list.AddTail(item);
    }
    auto start = std::chrono::steady_clock::now();
    // Deleting the old chain counts towards the write time.
    DeleteBookmarkChain(file.c_str());
    WriteBookmarkChain(file.c_str(), list);
    auto written = std::chrono::steady_clock::now();
    CObList read, started;
    ReadBookmarkChain(file.c_str(), read, started);
    auto done = std::chrono::steady_clock::now();
    std::printf("write 500 bookmarks: %.3f s\n", std::chrono::duration<double>(written - start).count());
    std::printf("read %d bookmarks: %.3f s\n", read.GetCount(), std::chrono::duration<double>(done - written).count());
    // Taken before the loop below empties the list, because the exit status depends on it.
    const int count = read.GetCount();
    while (!read.IsEmpty())
        delete static_cast<CGopherItem*>(read.RemoveHead());
    return count == 500 ? 0 : 1;
}
