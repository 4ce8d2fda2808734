// The subscribe dialog and the subscribe command.
#include "SubscribeDlg.h"

#include "NewsBox.h"
#include "NewsFiles.h"
#include "NewsShell.h"
#include "NntpGroupCheckSession.h"
#include "PelmoDoc.h"
#include "PostingIds.h"
#include "suite/framework/WordString.h"

// Lets the user pick newsgroups from a tree read out of a group-list file, then applies the choice
// to the document. The caller fills the file name and the present names before DoModal; the tree
// starts with its top-level rows, and deeper ones are read as a node is opened. A double-click
// moves names in or out of the chosen list box, and OK copies that box back into m_subscriptions.
// EditSubscriptions compares the result with the shell's names, removes and adds the differences,
// then starts a group check.
IMPLEMENT_DYNAMIC(CSubscribeDlg, CDialog)
IMPLEMENT_DYNAMIC(CSubscribeHelpDlg, CSubscribeDlg)

BEGIN_MESSAGE_MAP(CSubscribeDlg, CDialog)
    ON_LBN_DBLCLK(IDC_SUBSCRIBE_AVAILABLE, OnAvailableDoubleClick)
    ON_LBN_DBLCLK(IDC_SUBSCRIBE_CHOSEN, OnChosenDoubleClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSubscribeHelpDlg, CSubscribeDlg)
    ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

CSubscribeDlg::CSubscribeDlg(CWnd* parent) : CDialog(IDD_SUBSCRIBE, parent) {}

CSubscribeDlg::CSubscribeDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// The bitmap strip is loaded before the window exists and freed only after the modal loop ends, so
// the tree has it for as long as it can be painted.
INT_PTR CSubscribeDlg::DoModal()
{
    TreeState& state = m_available.m_state;
    LoadBitmapStrip(AfxGetResourceHandle(), IDB_TREE_STRIP, 4, 3, FALSE, state, TRUE);
    INT_PTR result = CDialog::DoModal();
    FreeBitmapStrip(state);
    return result;
}

BOOL CSubscribeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    CListBox* chosen = static_cast<CListBox*>(GetDlgItem(IDC_SUBSCRIBE_CHOSEN));
    for (int i = 0; i < m_subscriptions.GetSize(); i++)
        chosen->AddString(m_subscriptions[i]);
    m_available.SubclassDlgItem(IDC_SUBSCRIBE_AVAILABLE, this);
    SetItemHeightFromFont(m_hWnd, GetFont() ? static_cast<HFONT>(GetFont()->m_hObject) : nullptr,
                          m_available.m_state);
    CFileException error;
    // The file stays open after this method, since later expansions still read from the list;
    // OnDestroy closes it.
    if (!m_file.Open(m_strGroupListFile, CFile::modeRead | CFile::typeText, &error)) {
        ShowFileError(error, m_strGroupListFile, m_hWnd);
        // Ends the dialog with IDCANCEL, so EditSubscriptions returns before it changes any
        // subscription.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    TRY {
        for (const GroupTreeRow& row : ReadTopLevelRows(m_lines))
            m_available.InsertRow(-1, row);
    }
    // A failed read leaves the tree empty but the dialog open, so chosen names can still be
    // removed.
    CATCH(CFileException, e) { ShowFileError(*e, m_strGroupListFile, m_hWnd); }
    END_CATCH
    return TRUE;
}

void CSubscribeDlg::OnDestroy()
{
    // The handle is null when the open failed. Abort closes without throwing, which suits a window
    // being destroyed.
    if (m_file.m_hFile != CFile::hFileNull)
        m_file.Abort();
    CDialog::OnDestroy();
}

void CSubscribeDlg::OnAvailableDoubleClick() { OpenRow(m_available.GetCurSel()); }

void CSubscribeDlg::OpenRow(int index)
{
    const GroupTreeRow* found = m_available.RowAt(index);
    if (!found)
        return;
    const GroupTreeRow row = *found;
    if (!IsTreeNode(row)) {
        CListBox* chosen = static_cast<CListBox*>(GetDlgItem(IDC_SUBSCRIBE_CHOSEN));
        CString name = TreeRowText(row).c_str();
        // The list's own search, which ignores case.
        if (!name.IsEmpty() && chosen->FindStringExact(-1, name) == LB_ERR)
            chosen->AddString(name);
        return;
    }
    // The expanded state is looked up by the list's own row pointer, not by the copy; Expand and
    // Collapse pass RowAt's pointer for the same reason.
    if (IsExpanded(m_available.m_state, found))
        Collapse(index, row);
    else
        Expand(index, row);
}

void CSubscribeDlg::Expand(int index, const GroupTreeRow& row)
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->DoWaitCursor(1);
    AddExpanded(m_available.m_state, m_available.RowAt(index));
    std::vector<GroupTreeRow> children;
    TRY { children = ReadChildRows(m_lines, row); }
    CATCH(CFileException, e) { ShowFileError(*e, m_strGroupListFile, m_hWnd); }
    END_CATCH
    m_available.SetRedraw(FALSE);
    // Each child goes right after the one before it, keeping file order: with the node at 4, three
    // children land at 5, 6 and 7.
    int at = index;
    for (const GroupTreeRow& child : children)
        at = m_available.InsertRow(at + 1, child);
    m_available.SetRedraw(TRUE);
    m_available.Invalidate();
    EnsureVisible(m_available.m_state, m_available.m_hWnd, index, static_cast<int>(children.size()));
    if (app)
        app->DoWaitCursor(-1);
}

void CSubscribeDlg::Collapse(int index, const GroupTreeRow& row)
{
    (void)row;
    RemoveExpanded(m_available.m_state, m_available.RowAt(index));
    const int under = RowsUnder(index, m_available.GetCount(), [this](int i) { return m_available.RowAt(i)->level; });
    m_available.SetRedraw(FALSE);
    // Deletes from the bottom up so the remaining indexes stay right: with the node at 4 and three
    // rows under it, 7, 6 and 5 go in turn.
    for (int i = under; i > 0; i--)
        m_available.DeleteString(static_cast<UINT>(index + i));   // expanded ones leave the list as they go
    m_available.SetRedraw(TRUE);
    m_available.Invalidate();
}

void CSubscribeDlg::OnChosenDoubleClick()
{
    CListBox* chosen = static_cast<CListBox*>(GetDlgItem(IDC_SUBSCRIBE_CHOSEN));
    int selected = chosen->GetCurSel();
    if (selected != LB_ERR)
        chosen->DeleteString(static_cast<UINT>(selected));
}

void CSubscribeDlg::OnOK()
{
    CListBox* chosen = static_cast<CListBox*>(GetDlgItem(IDC_SUBSCRIBE_CHOSEN));
    // Only OK rewrites the names; after a cancel m_subscriptions still holds what the caller put
    // in.
    m_subscriptions.RemoveAll();
    for (int i = 0; i < chosen->GetCount(); i++) {
        CString name;
        chosen->GetText(i, name);
        m_subscriptions.Add(name);
    }
    EndDialog(IDOK);
}

CSubscribeHelpDlg::CSubscribeHelpDlg(CWnd* parent) : CSubscribeDlg(parent) { m_nIDHelp = HELP_SUBSCRIBE; }

void CSubscribeHelpDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HELP_SUBSCRIBE, HELP_CONTEXT);
}

namespace {

// Compares with case, unlike the list box search: replacing "Alt.test" by "alt.test" counts as one
// removal and one addition.
bool Holds(const CStringArray& names, const CString& name)
{
    for (int i = 0; i < names.GetSize(); i++)
        if (names[i] == name)
            return true;
    return false;
}

}  // namespace

INT_PTR EditSubscriptions(CNewsShell& shell)
{
    CPelmoDoc* doc = shell.GetNewsDocument();
    if (!doc)
        return IDCANCEL;
    CSubscribeHelpDlg dialog;
    dialog.m_strGroupListFile = doc->m_strGroupListFile;
    shell.GetServerGroupNames(dialog.m_subscriptions);
    INT_PTR result = dialog.DoModal();
    if (result != IDOK)
        return result;
    CWinApp* app = AfxGetApp();
    if (app)
        app->DoWaitCursor(1);
    // Fetched again because OnOK has overwritten the names given to the dialog. With a and b
    // current and b and c chosen, a is removed, b is left alone and c is added.
    CStringArray current;
    shell.GetServerGroupNames(current);
    for (int i = 0; i < current.GetSize(); i++)
        if (!Holds(dialog.m_subscriptions, current[i]))
            shell.RemoveSubscription(current[i], FALSE);
    for (int i = 0; i < dialog.m_subscriptions.GetSize(); i++) {
        const CString& name = dialog.m_subscriptions[i];
        if (Holds(current, name))
            continue;
        CNewsgroup* group = new CNewsgroup(name);
        // The document's list and the shell's row are given the same pointer, and nothing here
        // deletes it.
        doc->m_subscriptions.Add(group);
        shell.AddGroupRow(group);
    }
    if (app)
        app->DoWaitCursor(-1);
    // The check runs after every OK, even with no change made. If there is no session or the
    // connection is refused, the box appears, but the subscription changes stand and IDOK is still
    // returned.
    CNntpGroupCheckSession* check = shell.GetGroupCheckSession();
    if (check && doc->AcquireConnection(check))
        check->CheckGroups(&doc->m_subscriptions, shell.GetGroupReportWindow());
    else
        NewsBox_Show(nullptr, "A group refresh is already in progress", "Refresh failed", kBoxOk | kBoxIconWarning);
    return result;
}
