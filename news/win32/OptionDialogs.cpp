// The option dialogs.
#include "OptionDialogs.h"

#include <string>
#include <vector>

#include "NewsBox.h"
#include "NewsFiles.h"
#include "news/OptionRules.h"
#include "PostingIds.h"
#include "resource.h"

// Shows option values in dialog controls and takes them back: the dialogs that edit members fill
// the controls in OnInitDialog after the base call and copy them back in OnOK before the dialog
// ends, so Cancel leaves those members as they were. The deferred-posts dialog differs: it
// shortens its member array along with the list at each deletion. The signature dialog keeps its
// text in a file, and a flag set while loading decides whether OK may write it. List rows are
// removed by number, so both list dialogs pass the chosen rows through RemovalOrder first.
BEGIN_MESSAGE_MAP(CSubscribeByNameDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
END_MESSAGE_MAP()

CSubscribeByNameDlg::CSubscribeByNameDlg(CWnd* pParent) : CDialog(IDD_SUBSCRIBE_BY_NAME, pParent) {}

BOOL CSubscribeByNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    if (CWnd* edit = GetDlgItem(IDC_GROUP_NAME)) {
        // 255 characters and the end zero just fill the 256-byte buffer OnOK reads into, so a name
        // is not cut there.
        edit->SendMessage(EM_LIMITTEXT, 255, 0);
        edit->SetFocus();
    }
    // FALSE tells Windows that the focus was set here; with TRUE it would move to the dialog's
    // first tab stop.
    return FALSE;
}

void CSubscribeByNameDlg::OnOK()
{
    char typed[256] = "";
    GetDlgItemText(IDC_GROUP_NAME, typed, sizeof typed);
    // An empty name would end the whole check, and one with a blank reads back as another.
    std::string name;
    if (!TakeSubscribeName(typed, name)) {
        NewsBox_Show(m_hWnd, "A newsgroup name cannot be empty or contain blanks.", "Subscribe by Name",
                     kBoxOk | kBoxIconWarning);
        return;
    }
    // Reached only with an accepted name. The early return above leaves m_strGroup untouched and
    // the typed text in the edit for correction.
    m_strGroup = name.c_str();
    EndDialog(IDOK);
}

void CSubscribeByNameDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HELP_SUBSCRIBE, HELP_CONTEXT);
}

namespace {

// Shared by the dialogs below; without an application object the button does nothing.
void Help(DWORD context)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, HELP_CONTEXT);
}

CString ItemText(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text;
}

// The rows selected in a multiple-selection list.
std::vector<int> SelectedRows(CWnd* dialog, int id)
{
    // LB_GETSELCOUNT gives LB_ERR (-1) for a single-selection list, so a count below zero is
    // treated like no selection and the result is an empty vector.
    int count = static_cast<int>(dialog->SendDlgItemMessage(id, LB_GETSELCOUNT, 0, 0));
    std::vector<int> selection(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        dialog->SendDlgItemMessage(id, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                   reinterpret_cast<LPARAM>(selection.data()));
    return selection;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUnblockDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
    ON_BN_CLICKED(IDC_UNBLOCK, OnUnblock)
    ON_LBN_DBLCLK(IDC_BLOCKED_AUTHORS, OnDoubleClick)
    ON_LBN_DBLCLK(IDC_BLOCKED_SUBJECTS, OnDoubleClick)
END_MESSAGE_MAP()

CUnblockDlg::CUnblockDlg(UINT nIDTemplate, int listId, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_listId(listId)
{
}

CUnblockAuthorDlg::CUnblockAuthorDlg(CWnd* pParent) : CUnblockDlg(IDD_UNBLOCK_AUTHOR, IDC_BLOCKED_AUTHORS, pParent) {}

CUnblockSubjectDlg::CUnblockSubjectDlg(CWnd* pParent)
    : CUnblockDlg(IDD_UNBLOCK_SUBJECT, IDC_BLOCKED_SUBJECTS, pParent)
{
}

BOOL CUnblockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    SendDlgItemMessage(m_listId, LB_RESETCONTENT, 0, 0);
    // A sorted list box puts an added string at its sorted place, so a row number need not be the
    // name's index in m_names. That is why the handlers change only the list and OnOK rebuilds the
    // array from it.
    for (int i = 0; i < m_names.GetSize(); i++)
        SendDlgItemMessage(m_listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(m_names[i])));
    return TRUE;
}

void CUnblockDlg::OnDoubleClick()
{
    // In a multiple-selection list this is the row with the focus rectangle, here the one
    // double-clicked, whatever else is selected.
    LRESULT current = SendDlgItemMessage(m_listId, LB_GETCURSEL, 0, 0);
    if (current != LB_ERR)
        SendDlgItemMessage(m_listId, LB_DELETESTRING, static_cast<WPARAM>(current), 0);
}

void CUnblockDlg::OnUnblock()
{
    int rows = static_cast<int>(SendDlgItemMessage(m_listId, LB_GETCOUNT, 0, 0));
    // The selection is read once, before the first deletion, and the order of deletion matters:
    // with rows 1 and 3 chosen, deleting 1 first would turn row 3 into row 2, and the stored 3
    // would then hit another name.
    for (int row : RemovalOrder(SelectedRows(this, m_listId), rows))
        SendDlgItemMessage(m_listId, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
}

void CUnblockDlg::OnOK()
{
    // Emptied first, so that names deleted from the list are missing from the result simply
    // because they are not added again.
    m_names.RemoveAll();
    int rows = static_cast<int>(SendDlgItemMessage(m_listId, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < rows; i++) {
        LRESULT length = SendDlgItemMessage(m_listId, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == LB_ERR)
            continue;
        // LB_GETTEXTLEN leaves out the end zero that LB_GETTEXT writes: a name of 3 characters
        // needs 4 bytes. Adding it through c_str() below stops at that zero.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        SendDlgItemMessage(m_listId, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        m_names.Add(text.c_str());
    }
    EndDialog(IDOK);
}

void CUnblockDlg::OnHelpButton() { Help(HELP_UNBLOCK); }

BEGIN_MESSAGE_MAP(CPostingOptionsDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
    ON_BN_CLICKED(IDC_USE_EDITOR, OnUseEditor)
END_MESSAGE_MAP()

CPostingOptionsDlg::CPostingOptionsDlg(CWnd* pParent)
    : CDialog(IDD_POSTING_OPTIONS, pParent), m_bUseSignature(FALSE), m_bUseExternalEditor(FALSE)
{
}

BOOL CPostingOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    CheckDlgButton(IDC_USE_SIGNATURE, m_bUseSignature ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_USE_EDITOR, m_bUseExternalEditor ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_USER_NAME, m_strUserName);
    SetDlgItemText(IDC_REPLY_TO, m_strReplyTo);
    SetDlgItemText(IDC_ORGANIZATION, m_strOrganization);
    SetDlgItemText(IDC_EDITOR, m_strEditor);
    // Called by hand once the check box is set, since CheckDlgButton sends no click and the editor
    // field would otherwise keep the template's state.
    OnUseEditor();
    return TRUE;
}

void CPostingOptionsDlg::OnUseEditor()
{
    if (CWnd* editor = GetDlgItem(IDC_EDITOR))
        editor->EnableWindow(IsDlgButtonChecked(IDC_USE_EDITOR) == BST_CHECKED);
}

void CPostingOptionsDlg::OnOK()
{
    m_bUseSignature = IsDlgButtonChecked(IDC_USE_SIGNATURE) == BST_CHECKED;
    m_bUseExternalEditor = IsDlgButtonChecked(IDC_USE_EDITOR) == BST_CHECKED;
    m_strUserName = ItemText(this, IDC_USER_NAME);
    m_strReplyTo = ItemText(this, IDC_REPLY_TO);
    m_strOrganization = ItemText(this, IDC_ORGANIZATION);
    // Read even while the field is disabled, so switching the external editor off does not lose
    // its command.
    m_strEditor = ItemText(this, IDC_EDITOR);
    EndDialog(IDOK);
}

void CPostingOptionsDlg::OnHelpButton() { Help(HELP_POSTING_OPTIONS); }

BEGIN_MESSAGE_MAP(CDeferredPostsDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
    ON_BN_CLICKED(IDC_DELETE_POSTS, OnDelete)
    ON_LBN_DBLCLK(IDC_DEFERRED_LIST, OnDoubleClick)
END_MESSAGE_MAP()

CDeferredPostsDlg::CDeferredPostsDlg(CWnd* pParent) : CDialog(IDD_DEFERRED_POSTS, pParent) {}

BOOL CDeferredPostsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    std::vector<std::string> entries;
    for (int i = 0; i < m_files.GetSize(); i++)
        entries.push_back(static_cast<const char*>(m_files[i]));
    // The callback looks up one posting file at a time: a false first field reports a file without
    // status, otherwise the row gets its modification date and the subject from its headers.
    std::vector<std::string> rows = DeferredPostRows(entries, [](const std::string& name) {
        DeferredPostFile file = {false, 0, 0, 0, ""};
        CFileStatus status;
        if (!CFile::GetStatus(name.c_str(), status))
            return file;
        CArticleInfo article;
        ReadArticleHeaders(name.c_str(), article);
        file = {true, status.m_mtime.GetMonth(), status.m_mtime.GetDay(), status.m_mtime.GetYear(),
                static_cast<const char*>(article.m_strSubject)};
        return file;
    });
    // Rebuilt from the entries as DeferredPostRows left them, so that m_files[i] belongs to
    // rows[i]; RemoveRows relies on this.
    m_files.RemoveAll();
    for (const std::string& entry : entries)
        m_files.Add(entry.c_str());
    // LB_INSERTSTRING puts the text at the given index even in a sorted list box; LB_ADDSTRING
    // could reorder the rows and break their match with m_files.
    for (size_t i = 0; i < rows.size(); i++)
        SendDlgItemMessage(IDC_DEFERRED_LIST, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(rows[i].c_str()));
    return TRUE;
}

// Takes each row out of the list and out of m_files in the same step, so the two stay aligned
// after every deletion. The array's size gives RemovalOrder the row count.
void CDeferredPostsDlg::RemoveRows(const std::vector<int>& rows)
{
    for (int row : RemovalOrder(rows, static_cast<int>(m_files.GetSize()))) {
        SendDlgItemMessage(IDC_DEFERRED_LIST, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
        m_files.RemoveAt(row);
    }
}

void CDeferredPostsDlg::OnDoubleClick()
{
    LRESULT current = SendDlgItemMessage(IDC_DEFERRED_LIST, LB_GETCURSEL, 0, 0);
    if (current != LB_ERR)
        RemoveRows({static_cast<int>(current)});
}

void CDeferredPostsDlg::OnDelete()
{
    RemoveRows(SelectedRows(this, IDC_DEFERRED_LIST));
}

void CDeferredPostsDlg::OnHelpButton() { Help(HELP_DEFERRED_POSTS); }

BEGIN_MESSAGE_MAP(CSignatureDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
END_MESSAGE_MAP()

CSignatureDlg::CSignatureDlg(CWnd* pParent) : CDialog(IDD_SIGNATURE, pParent), m_bKeepFile(FALSE) {}

BOOL CSignatureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    // Has to come before any use of m_edit, which has no window until it takes over the template's
    // control.
    m_edit.SubclassDlgItem(IDC_SIGNATURE_TEXT, this);
    m_edit.SendMessage(EM_LIMITTEXT, kSignatureEditLimit, 0);
    CFile file;
    CFileException error;
    // These starting values also serve a missing file: the edit opens empty and, as writable is
    // true, OK may create the file.
    SignatureText text = {"", true};
    // A file that could not be read stays as it is: OK would put the empty edit in its place.
    bool unread = false;
    // Binary mode here and in OnOK keeps line ends as they are, with no translation in either
    // direction. Only a missing file passes without a message.
    if (file.Open(m_strFile, CFile::modeRead | CFile::typeBinary, &error)) {
        TRY {
            text = ReadSignature([&](char* block, size_t size) { return file.Read(block, static_cast<UINT>(size)); });
        }
        CATCH(CFileException, e) {
            ShowFileError(*e, m_strFile, m_hWnd);
            unread = true;
        }
        END_CATCH
        file.Close();
    } else if (error.m_cause != CFileException::fileNotFound) {
        ShowFileError(error, m_strFile, m_hWnd);
        unread = true;
    }
    m_edit.SetWindowText(text.shown.c_str());
    // Covers both a failed open and a read that broke off; the text shown is then not the file's
    // whole content.
    m_bKeepFile = unread;
    if (!unread && !text.writable) {
        // Written back, it would lose its end or what follows a zero byte.
        m_bKeepFile = TRUE;
        NewsBox_Show(m_hWnd,
                     "This signature file is too large for the editor or holds a zero byte. It is shown, "
                     "but it will not be changed.",
                     "Signature File", kBoxOk | kBoxIconWarning);
    }
    m_edit.SetFocus();
    return FALSE;
}

void CSignatureDlg::OnOK()
{
    // OK still closes the dialog as accepted, but the file is not opened for writing.
    if (m_bKeepFile) {
        EndDialog(IDOK);
        return;
    }
    CString text;
    m_edit.GetWindowText(text);
    CStdioFile file;
    // A new file takes the old one's place only once it is written whole.
    if (!ReplaceStdioFile(file, m_strFile, CFile::typeBinary,
                          [&] { file.Write(static_cast<const char*>(text), static_cast<UINT>(text.GetLength())); })) {
        // The failed replacement is known only as false, so the box gets a generic cause. Ending
        // with IDCANCEL keeps the caller from taking the signature as saved.
        ShowFileError(CFileException(CFileException::generic, -1, m_strFile), m_strFile, m_hWnd);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}

void CSignatureDlg::OnHelpButton() { Help(HELP_SIGNATURE); }

BEGIN_MESSAGE_MAP(CDownloadOptionsDlg, CSubscribeDlg)
    ON_BN_CLICKED(3, OnHelpButton)
END_MESSAGE_MAP()

CDownloadOptionsDlg::CDownloadOptionsDlg(CWnd* pParent)
    : CSubscribeDlg(IDD_DOWNLOAD_OPTIONS, pParent), m_bAutomatic(FALSE)
{
}

BOOL CDownloadOptionsDlg::OnInitDialog()
{
    // The base ends the dialog when the group list file cannot be read.
    BOOL result = CSubscribeDlg::OnInitDialog();
    // Without a window or the check box there is nothing to fill, and the base's own result is
    // passed on.
    if (!m_hWnd || !GetDlgItem(IDC_AUTOMATIC))
        return result;
    CheckDlgButton(IDC_AUTOMATIC, m_bAutomatic ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_DOWNLOAD_PATH, m_strPath);
    return TRUE;
}

void CDownloadOptionsDlg::OnOK()
{
    // This dialog's own controls are read before the base's OnOK runs, while the window is sure to
    // be there.
    m_bAutomatic = IsDlgButtonChecked(IDC_AUTOMATIC) == BST_CHECKED;
    m_strPath = ItemText(this, IDC_DOWNLOAD_PATH);
    CSubscribeDlg::OnOK();
}

void CDownloadOptionsDlg::OnHelpButton() { Help(HELP_DOWNLOAD_OPTIONS); }
