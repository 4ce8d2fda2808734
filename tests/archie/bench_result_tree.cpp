// Prints the time to build the result tree of a large answer (2,500 links by default,
// spread over 50 hosts and 20 directories each) and to open every line of it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "SeekmerTestSupport.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 2500;
    std::string reply;
    for (int i = 0; i < n; i++) {
        std::string host = "ftp" + std::to_string(i % 50) + ".example";
        std::string path = "/pub/d" + std::to_string(i / 50 % 20) + "/f" + std::to_string(i);
        reply += "LINK L FILE f" + std::to_string(i) + " INTERNET-D " + host + " ASCII " + path + " 0\n";
        reply += "ATTRIBUTE LINK FIELD SIZE ASCII " + std::to_string(1000 + i) + " bytes\n";
        reply += "ATTRIBUTE LINK FIELD LAST-MODIFIED ASCII 19940315123000Z\n";
    }
    std::unique_ptr<CArchieQuery> query(QueryWithResults("f", "archie.example", reply));
    if (query->GetMatchCount() != n) {
        std::fprintf(stderr, "read %d links of %d\n", query->GetMatchCount(), n);
        return 1;
    }

    CResultNode root;
    auto start = std::chrono::steady_clock::now();
    CResultNode* header = AddSearchResults(root, *query);
    double build = SecondsSince(start);

    PlainLines lines;
    lines.InsertLine(-1, header);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < lines.GetLineCount(); i++)
        ToggleLine(lines, i);
    double open = SecondsSince(start);

    std::printf("built the tree of %d results in %.4f s\n", n, build);
    std::printf("opened every line (%d lines) in %.4f s\n", lines.GetLineCount(), open);
    ClearLines(lines, root);
    return 0;
}
