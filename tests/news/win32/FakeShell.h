// The shell that posting and subscribing see, in place of the main frame and the group
// pane: a document of the test's own, selected group names, server group rows, and a
// record of the status texts, the files started and the rows removed and added.
#pragma once
#include <string>
#include <vector>

#include "news/win32/NewsShell.h"
#include "news/win32/NntpGroupCheckSession.h"
#include "news/win32/PelmoDoc.h"

class FakeShell : public CNewsShell {
public:
    CPelmoDoc* doc = nullptr;
    bool postBusy = false;
    std::vector<std::string> selected;   // names of the selected rows
    std::vector<std::string> rows;       // server group rows, in order
    std::vector<std::string> status, started, removed, added;
    CNntpGroupCheckSession check;
    CWnd* report = nullptr;

    CPelmoDoc* GetNewsDocument() override { return doc; }
    void SetStatusText(const char* text) override { status.push_back(text); }
    BOOL IsPostSessionBusy() override { return postBusy; }
    void StartPosting(const char* fileName) override { started.push_back(fileName); }
    int GetSelectedGroupNames(CString& names) override
    {
        names.Empty();
        for (const std::string& n : selected)
            names += CString(names.IsEmpty() ? "" : ",") + n.c_str();
        return static_cast<int>(selected.size());
    }
    void GetServerGroupNames(CStringArray& names) override
    {
        names.RemoveAll();
        for (const std::string& n : rows)
            names.Add(n.c_str());
    }
    BOOL RemoveSubscription(const char* name, BOOL download) override
    {
        removed.push_back(name);
        for (auto at = rows.begin(); at != rows.end(); ++at)
            if (*at == name) {
                rows.erase(at);
                break;
            }
        for (POSITION pos = doc->m_subscriptions.m_groups.GetHeadPosition(); pos;) {
            POSITION here = pos;
            CNewsgroup* g = static_cast<CNewsgroup*>(doc->m_subscriptions.m_groups.GetNext(pos));
            if (g->m_strName == name && g->m_bDownload == download) {
                doc->m_subscriptions.m_groups.RemoveAt(here);
                delete g;
                return TRUE;
            }
        }
        return FALSE;
    }
    void AddGroupRow(CNewsgroup* group) override
    {
        std::string name(group->m_strName, static_cast<size_t>(group->m_strName.GetLength()));
        added.push_back(name);
        rows.push_back(name);
    }
    CNntpGroupCheckSession* GetGroupCheckSession() override { return &check; }
    CWnd* GetGroupReportWindow() override { return report; }
};
