// Prints figures, not a test: seconds and peak memory of a LIST reply of 100,000 names
// (received through the data-line reader into the name blocks, sorted, written), of the
// subscribe tree over a 100,000-line group list file (the top level, then the largest
// hierarchy opened), and the bytes per second of a posting file read back as article text.
// Peak memory is the process's so far, so the phases run from the smallest up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "news/GroupNameBlocks.h"
#include "news/GroupTree.h"
#include "news/NntpFraming.h"
#include "news/PostingSource.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Returns the highest memory use since the process started. It never goes down, so a phase that
// needs less than an earlier one just repeats the earlier figure.
long PeakKiB()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters = {};
    // The call uses this field to learn the size of the structure, so it must be set first.
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // Windows counts in bytes, hence the division. The other branch returns its value as it comes,
    // which is KiB on Linux.
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// 100,000 names in 25 hierarchies of 2 levels, in no order.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < 100000; i++) {
        // 7919 shares no factor with 100,000, so n takes each value from 0 to 99,999 exactly once,
        // in scattered order. The largest product, about 792 million, fits 32 bits.
        unsigned n = (i * 7919u) % 100000u;
        char name[64];
        // i = 1 gives n = 7919 and the name h19.sub319.group007919. As 25 divides 400, a sub
        // number belongs to a single h: each h has 16 subs of 250 names, 4,000 names in all.
        std::snprintf(name, sizeof name, "h%02u.sub%03u.group%06u", n % 25, n % 400, n);
        names.push_back(name);
    }
    return names;
}

void ReadChunkRate()
{
    const char* path = "bench_posting.pst";
    {
        // The stream lives in its own block because closing it writes out what is still buffered.
        // Without that, the size taken below could be short and the source could miss the end.
        std::ofstream out(path, std::ios::binary);
        // 120,000 lines of 70 bytes, plus a leading dot on each tenth, make 8,412,000 bytes. The
        // dots bring lines that start with one into the measured path.
        for (int i = 0; i < 120000; i++)
            out << (i % 10 == 0 ? "." : "") << std::string(69, 'x') << "\n";
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    // Opening the file counts towards the rate.
    auto start = std::chrono::steady_clock::now();
    CPostingFileSource source;
    source.Open(path);
    // Kept apart from the file size because the text handed out need not be as long as the file.
    // Printing it also shows that the chunks were really produced.
    size_t sent = 0;
    // The source's own flag ends the loop, not an empty chunk.
    while (source.m_bMoreData)
        sent += static_cast<size_t>(source.ReadChunk(4096).GetLength());
    double s = Seconds(start);
    std::printf("ReadChunk: %.1f MB in %.3f s, %.1f MB/s (%zu bytes out), peak %ld KiB\n", bytes / 1e6, s,
                bytes / 1e6 / s, sent, PeakKiB());
    std::filesystem::remove(path);
}

void Tree(const std::vector<std::string>& names)
{
    const char* path = "bench_posting.grp";
    // A sorted copy puts the names of one hierarchy on neighbouring lines. The caller's list keeps
    // its scattered order, which List needs for its sort figure.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& n : sorted)
            out << n << "\r\r\n";
    }
    CStdioFile file;
    file.Open(path, CFile::modeRead | CFile::typeText);
    // One reader over one open file serves all three reads below, so the file is closed only after
    // the last of them.
    StdioGroupLines lines(file);
    auto start = std::chrono::steady_clock::now();
    std::vector<GroupTreeRow> top = ReadTopLevelRows(lines);
    double topSeconds = Seconds(start);
    start = std::chrono::steady_clock::now();
    // Each step opens the first row of the one before: the first top row, then its first child.
    // front() needs a row to be there, so the order cannot change and the file cannot be empty.
    std::vector<GroupTreeRow> children = ReadChildRows(lines, top.front());
    std::vector<GroupTreeRow> leaves = ReadChildRows(lines, children.front());
    double openSeconds = Seconds(start);
    std::printf("tree of 100,000 lines: %zu top rows in %.3f s; %zu and %zu rows opened in %.3f s, peak %ld KiB\n",
                top.size(), topSeconds, children.size(), leaves.size(), openSeconds, PeakKiB());
    // Closed before the removal, since Windows does not normally delete a file that is still open.
    file.Close();
    std::filesystem::remove(path);
}

void List(const std::vector<std::string>& names)
{
    std::string reply;
    // A LIST line holds the name, the last number, the first number and the posting flag. The
    // first one reads "h00.sub000.group000000 1 1 y".
    for (size_t i = 0; i < names.size(); i++)
        reply += names[i] + " " + std::to_string(i + 1) + " 1 y\r\n";
    // The lone dot that ends a multi-line reply.
    reply += ".\r\n";
    GroupNameBlocks blocks;
    NntpDataLines lines;
    // Runs inside Feed, so the receive figure includes parsing and storing. Lines that do not
    // parse are passed over, and the printed count is therefore that of the names accepted. The
    // blocks are declared before the reader that refers to them and so outlive it.
    lines.onLine = [&](CString& line) {
        NntpGroupReply parsed;
        if (NntpParseListLine(line, parsed))
            blocks.Add(parsed.name, static_cast<size_t>(parsed.name.GetLength()));
    };
    auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < reply.size(); at += 4096)
        lines.Feed(reply.data() + at, std::min<size_t>(4096, reply.size() - at));
    double receive = Seconds(start);
    start = std::chrono::steady_clock::now();
    // Comes before the write so that the file gets the names in order, and is timed by itself.
    blocks.Sort();
    double sort = Seconds(start);
    start = std::chrono::steady_clock::now();
    const char* path = "bench_posting_list.grp";
    bool written = WriteGroupListFile(path, blocks);
    double write = Seconds(start);
    // The size is asked for only after a successful write, because file_size throws when the file
    // is missing. A failed write prints 0 bytes.
    std::printf("LIST of %lu names: receive %.3f s, sort %.3f s, write %.3f s (%s, %ju bytes), peak %ld KiB\n",
                blocks.Count(), receive, sort, write, written ? "written" : "NOT WRITTEN",
                static_cast<uintmax_t>(written ? std::filesystem::file_size(path) : 0), PeakKiB());
    std::filesystem::remove(path);
}

}  // namespace

int main()
{
    std::printf("peak at start %ld KiB\n", PeakKiB());
    ReadChunkRate();
    // Built after the first phase, so the 100,000 strings are not in that phase's peak. The two
    // later peaks include them.
    std::vector<std::string> names = Names();
    Tree(names);
    List(names);
    return 0;
}
