// A printer that records what a print job sends it, page by page, and a table of lines
// as the text to print; both trees.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "news/PrintPages.h"

class PrintRecorder : public PrintTarget {
public:
    int StartDoc(const char* jobName) override
    {
        calls.push_back("StartDoc");
        job = jobName ? jobName : "";
        return startDocResult;
    }
    int StartPage() override
    {
        calls.push_back("StartPage");
        current.clear();
        return 1;
    }
    void PrintText(int x, int y, const char* text, int length) override
    {
        (void)x;
        current += (current.empty() ? "" : "|") + std::to_string(y) + ":" + std::string(text, length);
    }
    int EndPage() override
    {
        calls.push_back("EndPage");
        pages.push_back(current);
        return static_cast<int>(pages.size()) == failEndPageAt ? -1 : 1;
    }
    int EndDoc() override
    {
        calls.push_back("EndDoc");
        return 1;
    }
    bool Aborted() override { return abortAfterPage > 0 && static_cast<int>(pages.size()) >= abortAfterPage; }

    std::vector<std::string> calls;
    std::vector<std::string> pages;
    std::string current;
    std::string job;
    int startDocResult = 1;
    int failEndPageAt = 0;    // this page's EndPage fails (1-based; 0 none)
    int abortAfterPage = 0;   // the user cancels while this page prints
};

class LineTable : public PrintLineSource {
public:
    explicit LineTable(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    int LineCount() override { return static_cast<int>(lines_.size()); }
    int GetLine(int index, char* buffer, int max) override
    {
        const std::string& line = lines_.at(static_cast<size_t>(index));
        int n = static_cast<int>(line.size()) < max ? static_cast<int>(line.size()) : max;
        std::memcpy(buffer, line.data(), static_cast<size_t>(n));
        return n;
    }

private:
    std::vector<std::string> lines_;
};
