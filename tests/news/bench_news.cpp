// Prints figures, not a test: the subscription file's load and save times for 2,000 groups
// of 200 ranges each, the lines per second of a 50,000-line reply through the data-line
// reader, and natively the time to write and read back 5,000 [Blocked Authors] keys of the
// document's settings through the map store.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "news/NewsProfile.h"
#include "news/NewsrcFile.h"
#include "news/NewsSettings.h"
#include "news/NntpFraming.h"
#include "news/Subscriptions.h"
#ifndef _WIN32
#include "tests/suite/framework/MapProfile.h"
#endif

namespace {

// Takes a steady clock start, so a change of the system time during a run cannot bend a figure.
// The time is read at the call, so callers store the result before doing further work they don't
// want counted.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main()
{
    const std::string path = "bench_news.rc";
    {
        // This block ends before the load starts, so the load gets a list of its own.
        CNewsgroupList list;
        for (int g = 0; g < 2000; g++) {
            CNewsgroup* group = new CNewsgroup(CString(("bench.group." + std::to_string(g)).c_str()));
            std::string ranges;
            // Gives "1-5,11-15,...,1991-1995": r = 1 makes 11-15 and r = 199 makes 1991-1995. The
            // five numbers missing between neighbours keep the ranges from merging, so 200 stay
            // 200. The last one gets no comma.
            for (int r = 0; r < 200; r++)
                ranges += std::to_string(r * 10 + 1) + "-" + std::to_string(r * 10 + 5) + (r < 199 ? "," : "");
            ReadRanges(ranges, *group);
            list.Add(group);
        }
        // The clock starts once the list is built, so making the groups and reading their ranges
        // is not part of the save figure.
        auto start = std::chrono::steady_clock::now();
        SaveSubscriptions(path.c_str(), list, "bench_news.ini");
        std::printf("save: 2000 groups x 200 ranges in %.3f s\n", Seconds(start));
    }
    {
        // Starts empty, so the count printed below comes from the file alone.
        CNewsgroupList list;
        auto start = std::chrono::steady_clock::now();
        LoadSubscriptions(path.c_str(), list, "bench_news.ini");
        std::printf("load: %d groups in %.3f s\n", list.GetCount(), Seconds(start));
    }
    std::filesystem::remove(path);

    std::string reply = "221 subject fields follow\r\n";
    for (int i = 1; i <= 50000; i++)
        reply += std::to_string(i) + " Re: a subject line of a usual length, number " + std::to_string(i) + "\r\n";
    reply += ".\r\n";
    long lines = 0;
    NntpDataLines reader;
    reader.onLine = [&](CString&) { lines++; };
    auto start = std::chrono::steady_clock::now();
    // Feeds the reply in pieces of 4096 bytes with no regard for line ends, so most cuts fall
    // inside a line and the reader has to join the parts. The minimum keeps the last, shorter
    // piece within the string.
    for (size_t at = 0; at < reply.size(); at += 4096)
        reader.Feed(reply.data() + at, std::min<size_t>(4096, reply.size() - at));
    double s = Seconds(start);
    // A coarse clock may give 0 seconds, and the test then prints 0 instead of dividing by it.
    std::printf("reply: %ld lines in %.4f s, %.0f lines/s\n", lines, s, s > 0 ? lines / s : 0.0);
#ifndef _WIN32
    {
        // Not named again below: the settings reach the store without being handed it, so it has
        // to stay in scope until the read back is done.
        MapProfile store;
        SetNewsIniFile("bench_news_settings.ini");
        NewsSettings settings;
        for (int i = 0; i < 5000; i++)
            settings.m_blockedAuthors.Add(CString(("Author " + std::to_string(i) + " <a" + std::to_string(i) +
                                                   "@example.org>").c_str()));
        auto written = std::chrono::steady_clock::now();
        settings.WriteOptions();
        // Stored before the second settings object exists, so neither its construction nor the
        // read enters the write figure.
        double writeSeconds = Seconds(written);
        // A separate object, so the second count shows what was read and not the list that was
        // just filled.
        NewsSettings again;
        auto read = std::chrono::steady_clock::now();
        again.Read(nullptr);
        std::printf("blocked authors: %d keys written in %.3f s, %d read back in %.3f s\n",
                    settings.m_blockedAuthors.GetSize(), writeSeconds, again.m_blockedAuthors.GetSize(), Seconds(read));
    }
#endif
    return 0;
}
