// The result tree's benchmark over a results list.
#include "ResultTreeBench.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "SeekmerTestSupport.h"

namespace {

// Times how fast a large answer becomes a result tree and how fast its lines open. TimeResultTree
// writes a reply text, has it parsed into a query, then times AddSearchResults and the toggling of
// the lines separately. SecondsSince reads the steady clock, which changes to the system time
// don't move.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int TimeResultTree(int n, ResultLines& lines, CResultNode& root, const char* list)
{
    std::string reply;
    for (int i = 0; i < n; i++) {
        // The directory changes once per round of 50 hosts: i = 1234 gives host ftp34 and path
        // /pub/d4/f1234.
        std::string host = "ftp" + std::to_string(i % 50) + ".example";
        std::string path = "/pub/d" + std::to_string(i / 50 % 20) + "/f" + std::to_string(i);
        reply += "LINK L FILE f" + std::to_string(i) + " INTERNET-D " + host + " ASCII " + path + " 0\n";
        reply += "ATTRIBUTE LINK FIELD SIZE ASCII " + std::to_string(1000 + i) + " bytes\n";
        reply += "ATTRIBUTE LINK FIELD LAST-MODIFIED ASCII 19940315123000Z\n";
    }
    std::unique_ptr<CArchieQuery> query(QueryWithResults("f", "archie.example", reply));
    // A short read would time a smaller tree, so it ends the run before root or lines are touched.
    if (query->GetMatchCount() != n) {
        std::fprintf(stderr, "read %d links of %d\n", query->GetMatchCount(), n);
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    CResultNode* header = AddSearchResults(root, *query);
    double build = SecondsSince(start);

    lines.InsertLine(-1, header);
    start = std::chrono::steady_clock::now();
    // The count is read afresh on each pass, so lines added by opening a node are reached as well.
    for (int i = 0; i < lines.GetLineCount(); i++)
        ToggleLine(lines, i);
    double open = SecondsSince(start);

    std::printf("%s: built the tree of %d results in %.4f s\n", list, n, build);
    std::printf("%s: opened every line (%d lines) in %.4f s\n", list, lines.GetLineCount(), open);
    std::fflush(stdout);
    ClearLines(lines, root);
    return 0;
}
