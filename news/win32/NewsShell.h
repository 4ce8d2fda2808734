// What posting and subscribing need of the main frame and the group pane, which carry it
// out; the application holds the one the program made (CNewsApp::SetShell).
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CNewsgroup;
class CNntpGroupCheckSession;
class CPelmoDoc;

class CNewsShell {
public:
    // The document the commands work on; null while there is none.
    virtual CPelmoDoc* GetNewsDocument() = 0;
    // The main window's message text.
    virtual void SetStatusText(const char* text) = 0;
    // The frame's post session is sending.
    virtual BOOL IsPostSessionBusy() = 0;
    // The frame's post session sends that posting file (or says why it cannot).
    virtual void StartPosting(const char* fileName) = 0;
    // The names of the selected group rows in row order joined by ","; their count.
    virtual int GetSelectedGroupNames(CString& names) = 0;
    // The names of the rows of groups read from the server, in row order.
    virtual void GetServerGroupNames(CStringArray& names) = 0;
    // Removes that subscription and its row; FALSE when there is none.
    virtual BOOL RemoveSubscription(const char* name, BOOL download) = 0;
    // A row for a group the document's subscriptions hold.
    virtual void AddGroupRow(CNewsgroup* group) = 0;
    // The group pane's group-check session, and the window its reports go to.
    virtual CNntpGroupCheckSession* GetGroupCheckSession() = 0;
    virtual CWnd* GetGroupReportWindow() = 0;
    virtual ~CNewsShell() = default;
};
