// Test stand-ins for the archie program's core: result links read from reply text as the
// Prospero reader reads them, a query whose request holds such links, a plain line list
// in place of the results list box, and a run host that records the progress dialogs.
#pragma once
#include <string>
#include <vector>

#include "archie/ResultTree.h"

// The LINK descriptions of a reply (with their ATTRIBUTE lines) as a link list.
pf_link* ReadLinks(const std::string& reply);
// A query for that string on that server whose request's results are the reply's links.
CArchieQuery* QueryWithResults(const char* search, const char* server, const std::string& reply);

// A request text without the writer's quotes.
std::string Unquoted(const std::string& text);

// The results list as a vector of nodes, with what the tree asked of it.
struct PlainLines : ResultLines {
    std::vector<CResultNode*> nodes;
    std::vector<int> ensured;   // the counts EnsureVisible was given
    int redrawOffs = 0;
    int GetLineCount() const override { return static_cast<int>(nodes.size()); }
    CResultNode* GetLineNode(int index) const override;
    void InsertLine(int index, CResultNode* node) override;
    void DeleteLine(int index) override;
    void SetLinesRedraw(bool on) override;
    void EnsureVisible(int n) override { ensured.push_back(n); }
    // The lines' names, "|" between them.
    std::string Names() const;
};

// Counts the dialogs and network uses a run asks for; Stop is pressed when stopAfter
// says so, from inside the run's waits (the caller installs that).
struct RecordingRunHost : QueryRunHost {
    int opened = 0, closed = 0, started = 0, stopped = 0;
    int stopFlag = 0;
    CArchieQuery* query = nullptr;
    void* OpenProgress(CArchieQuery& q) override;
    int CloseProgress() override;
    void StartNetwork() override { started++; }
    void StopNetwork() override { stopped++; }
};
