// A session for the news tests: it records every reply and end its handlers get, the data
// lines and the article file's name, and lets a test script its next step.
#pragma once
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "news/win32/NntpSession.h"
#include "tests/suite/framework/win32/FrameworkTest.h"

// Writes a file into the test's directory and points the variable at it for its lifetime.
struct EnvFile {
    std::string variable;
    EnvFile(const char* var, const char* file, const std::string& text) : variable(var)
    {
        std::ofstream(file) << text;
        char full[MAX_PATH];
        GetFullPathNameA(file, sizeof full, full, nullptr);
        SetEnvironmentVariableA(var, full);
    }
    ~EnvFile() { SetEnvironmentVariableA(variable.c_str(), nullptr); }
};

// The scripted peer's port as the nntp service.
struct PeerService : EnvFile {
    PeerService() : EnvFile("TARNWELL_SERVICES", "news_services.txt", Line()) {}
    static std::string Line()
    {
        const char* port = std::getenv("PEER_PORT");
        return std::string("nntp ") + (port ? port : "1") + "/tcp\n";
    }
};

struct NntpEvent {
    std::string what;   // "group", "next", "list", "xhdr", "head", "article", "post"
    int code;
    std::string line;
};

class NntpTestSession : public CNntpSession {
public:
    std::vector<NntpEvent> events;
    std::vector<std::string> lines;   // data lines after the status
    std::function<void(NntpTestSession&, const NntpEvent&)> after;
    CString postText;                 // sent on 340

    void Record(const char* what, int code, const CString& line)
    {
        NntpEvent e{what, code, S(line)};
        while (!e.line.empty() && (e.line.back() == '\n' || e.line.back() == '\r'))
            e.line.pop_back();
        events.push_back(e);
        if (after)
            after(*this, e);
    }
    NntpGroupReply* OnGroupReply(int code, const CString& line) override
    {
        NntpGroupReply* r = CNntpSession::OnGroupReply(code, line);
        Record("group", code, line);
        return r;
    }
    BOOL OnListEnd(int code, const CString& line) override
    {
        Record("list", code, line);
        return code == 0;
    }
    NntpGroupReply* OnListLine(const CString& line) override
    {
        lines.push_back(S(line));
        return CNntpSession::OnListLine(line);
    }
    long OnXhdrLine(const CString& line) override
    {
        lines.push_back(S(line));
        return CNntpSession::OnXhdrLine(line);
    }
    BOOL OnXhdrEnd(int code, const CString& line) override
    {
        Record("xhdr", code, line);
        return code == 0;
    }
    CArticleInfo* OnHeadEnd(int code, const CString& line) override
    {
        CArticleInfo* a = CNntpSession::OnHeadEnd(code, line);
        Record("head", code, line);
        return a;
    }
    const CString* OnArticleEnd(int code, const CString& line) override
    {
        const CString* name = CNntpSession::OnArticleEnd(code, line);
        Record("article", code, line);
        return name;
    }
    int OnPostReply(int code, const CString& line) override
    {
        int r = CNntpSession::OnPostReply(code, line);
        if (r == 1)
            PostSource(new CPostingStringSource(postText));
        Record("post", code, line);
        return r;
    }
    bool Has(size_t n) const { return events.size() >= n; }
};
