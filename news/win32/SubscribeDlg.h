// CSubscribeDlg: "Subscribe to Newsgroups": the server's groups from the group list file
// as a tree beside the current subscriptions, which a double click (or Return) on a
// group adds to and a double click on a subscription removes. EditSubscriptions runs it
// and applies the result.
#pragma once
#include "HierListBox.h"
#include "platform/classlib/win32/ClassLib.h"

class CNewsShell;

class CSubscribeDlg : public CDialog {
    DECLARE_DYNAMIC(CSubscribeDlg)
public:
    explicit CSubscribeDlg(CWnd* parent = nullptr);
    // The same lists on another template.
    CSubscribeDlg(UINT templateId, CWnd* parent);

    // Loads the icon strip, runs the dialog, frees the strip.
    INT_PTR DoModal() override;
    // A group list file that cannot be opened: the file-error box, and the dialog ends
    // with IDCANCEL.
    BOOL OnInitDialog() override;
    // The subscriptions become the rows of the chosen list, in order.
    void OnOK() override;

    // Opens the available row at index: a node expands or collapses, a group is added.
    void OpenRow(int index);

    CStringArray m_subscriptions;
    CString m_strGroupListFile;
    CStdioFile m_file;   // open while the dialog runs
    CHierListBox m_available;

protected:
    void OnAvailableDoubleClick();
    void OnChosenDoubleClick();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    StdioGroupLines m_lines{m_file};
    void Expand(int index, const GroupTreeRow& row);
    void Collapse(int index, const GroupTreeRow& row);
};

// The program's dialog: the same with its Help button.
class CSubscribeHelpDlg : public CSubscribeDlg {
    DECLARE_DYNAMIC(CSubscribeHelpDlg)
public:
    explicit CSubscribeHelpDlg(CWnd* parent = nullptr);

protected:
    void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

// The subscribe command: the dialog over the document's group list file and the pane's
// server groups; OK removes the groups no longer chosen, adds the new ones and checks
// them all. The dialog's result.
INT_PTR EditSubscriptions(CNewsShell& shell);
