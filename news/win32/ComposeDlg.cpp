// The compose dialogs and the posting file they write.
#include "ComposeDlg.h"

#include <string>

#include "NewsBox.h"
#include "NewsFiles.h"
#include "PostingIds.h"
#include "suite/framework/win32/SuiteApp.h"

// Collects a posting's fields and text and leaves them in m_strPostingFile, headers first.
// CPostingDlg edits the text in its own box, while CExternalPostDlg starts an outside editor on
// the file. Each Finish copies the controls into the members, has WritePostingFile write the
// headers from those members, joins the text to them and ends the dialog with IDOK or
// IDC_POST_DEFER, so the caller can tell posting from deferring. A file that cannot be written
// ends the dialog with IDCANCEL.
IMPLEMENT_DYNAMIC(CComposeDlg, CDialog)
IMPLEMENT_DYNAMIC(CPostingDlg, CComposeDlg)
IMPLEMENT_DYNAMIC(CExternalPostDlg, CComposeDlg)
IMPLEMENT_DYNAMIC(CAdvancedPostDlg, CDialog)

BEGIN_MESSAGE_MAP(CComposeDlg, CDialog)
    ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPostingDlg, CComposeDlg)
    ON_COMMAND(IDC_POST_DEFER, OnDefer)
    ON_COMMAND(IDC_POST_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CExternalPostDlg, CComposeDlg)
    ON_COMMAND(IDC_POST_EDITOR, OnEdit)
    ON_COMMAND(IDC_POST_DEFER, OnDefer)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAdvancedPostDlg, CDialog)
    ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

namespace {

const int kFieldMax = 144;
const int kBodyMax = 32766;

void Help(DWORD context)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, HELP_CONTEXT);
}

// Text longer than max is cut without a word to the user.
CString DialogText(const CWnd* dialog, int id, int max)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetLength() > max ? text.Left(max) : text;
}

void CannotWrite(CWnd* dialog)
{
    NewsBox_Show(dialog->m_hWnd, "Posting file could not be written. Posting will be cancelled.",
                 "Error opening file", kBoxOk);
}

}  // namespace

CComposeDlg::CComposeDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_pArticle(nullptr), m_bArticleDownloaded(FALSE)
{
    m_nIDHelp = HELP_POSTING;
}

CString CComposeDlg::ItemText(int id, int max) const { return DialogText(this, id, max); }

void CComposeDlg::OnHelpButton() { Help(HELP_POSTING); }

// Works from the members alone, so whatever was typed must be copied into them before the call.
// The newsreader name is filled in only when the application is a CSuiteApp with a product title.
BOOL CComposeDlg::WritePostingFile(const char* path) const
{
    PostingFields fields;
    fields.newsgroups = m_strNewsgroups;
    fields.subject = m_strSubject;
    fields.references = m_strReferences;
    fields.keywords = m_strKeywords;
    fields.distribution = m_strDistribution;
    fields.organization = m_strOrganization;
    fields.followupTo = m_strFollowupTo;
    fields.summary = m_strSummary;
    fields.replyTo = m_strReplyTo;
    PostingIdentity identity;
    identity.user = m_strUser;
    identity.host = m_strHost;
    // The application's product title and version, as its about box names it.
    if (CSuiteApp* app = dynamic_cast<CSuiteApp*>(AfxGetApp()))
        if (!app->m_strProductTitle.IsEmpty())
            identity.newsreader = app->m_strProductTitle + app->m_strFullVersion;
    return WritePostingHeaders(path, fields, identity);
}

CPostingDlg::CPostingDlg(CWnd* parent) : CComposeDlg(IDD_POSTING, parent) {}

BOOL CPostingDlg::OnInitDialog()
{
    CComposeDlg::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    m_newsgroupsEdit.SubclassDlgItem(IDC_POST_NEWSGROUPS, this);
    m_subjectEdit.SubclassDlgItem(IDC_POST_SUBJECT, this);
    m_bodyEdit.SubclassDlgItem(IDC_POST_BODY, this);
    // This limits typing and pasting only. Text set by the program is not held to it, which is why
    // the body is also cut below.
    m_bodyEdit.LimitText(kBodyMax);
    SetDlgItemText(IDC_POST_NEWSGROUPS, m_strNewsgroups);
    SetDlgItemText(IDC_POST_SUBJECT, m_strSubject);
    // The quote and signature written so far, in pieces of 1024 bytes.
    std::string body;
    CFile file;
    if (file.Open(m_strPostingFile, CFile::modeRead)) {
        TRY {
            char piece[1024];
            UINT got;
            do {
                // A piece shorter than 1024 bytes marks the end of the file. A long file stops
                // after 32 pieces, at 32768 bytes, and is then cut to 32766.
                got = file.Read(piece, sizeof piece);
                body.append(piece, got);
            } while (got == sizeof piece && body.size() < 32767);
        }
        // A failed read is not reported; the text read up to then is still shown.
        CATCH(CFileException, e) { (void)e; }
        END_CATCH
        file.Abort();
    }
    if (body.size() > static_cast<size_t>(kBodyMax))
        body.resize(kBodyMax);
    SetDlgItemText(IDC_POST_BODY, body.c_str());
    if (m_strSubject.IsEmpty()) {
        GotoDlgCtrl(&m_subjectEdit);
    } else {
        // Focus selects the whole body; the first key typed would replace the quote.
        GotoDlgCtrl(&m_bodyEdit);
        m_bodyEdit.SetSel(0, 0);
    }
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
}

void CPostingDlg::OnOK() { Finish(IDOK); }

void CPostingDlg::OnDefer() { Finish(IDC_POST_DEFER); }

// The headers go to the file first and the body is added behind them. Both the first write and the
// append must succeed for the dialog to end with result.
void CPostingDlg::Finish(int result)
{
    m_strNewsgroups = ItemText(IDC_POST_NEWSGROUPS, kFieldMax);
    m_strSubject = ItemText(IDC_POST_SUBJECT, kFieldMax);
    const CString body = ItemText(IDC_POST_BODY, kBodyMax);
    BOOL written = WritePostingFile(m_strPostingFile);
    CFile file;
    // modeNoTruncate keeps the headers just written, as modeCreate alone would empty the file.
    if (written && file.Open(m_strPostingFile, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) {
        // The edit's CR LF line ends go as they are.
        TRY {
            file.SeekToEnd();
            file.Write(static_cast<const char*>(body), static_cast<UINT>(body.GetLength()));
            file.Close();
        }
        CATCH(CFileException, e) {
            (void)e;
            // Abort closes the file without throwing, so a full disk ends in the message below and
            // not in a second exception.
            file.Abort();
            written = FALSE;
        }
        END_CATCH
    } else {
        written = FALSE;
    }
    if (!written) {
        CannotWrite(this);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(result);
}

void CPostingDlg::OnAdvanced()
{
    // The second dialog works on copies, so cancelling it leaves the four fields as they were.
    // They reach the file only when Finish runs.
    CAdvancedPostDlg advanced(this);
    advanced.m_strFollowupTo = m_strFollowupTo;
    advanced.m_strDistribution = m_strDistribution;
    advanced.m_strSummary = m_strSummary;
    advanced.m_strKeywords = m_strKeywords;
    if (advanced.DoModal() != IDOK)
        return;
    m_strFollowupTo = advanced.m_strFollowupTo;
    m_strDistribution = advanced.m_strDistribution;
    m_strSummary = advanced.m_strSummary;
    m_strKeywords = advanced.m_strKeywords;
}

CExternalPostDlg::CExternalPostDlg(CWnd* parent) : CComposeDlg(IDD_POSTING_INFORMATION, parent) {}

BOOL CExternalPostDlg::OnInitDialog()
{
    CComposeDlg::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    SetDlgItemText(IDC_POST_NEWSGROUPS, m_strNewsgroups);
    SetDlgItemText(IDC_POST_SUBJECT, m_strSubject);
    SetDlgItemText(IDC_POST_KEYWORDS, "");
    SetDlgItemText(IDC_POST_DISTRIBUTION, "world");
    SetDlgItemText(IDC_POST_ORGANIZATION, "");
    return TRUE;
}

void CExternalPostDlg::OnEdit()
{
    const CString command = EditorCommandLine(m_strEditor, m_strPostingFile);
    // WinExec reports success with a value above 31 and does not wait for the editor to close.
    // This dialog therefore stays open while the user writes, and OK or Defer is pressed
    // afterwards.
    if (::WinExec(command, SW_SHOWNORMAL) >= 32)
        return;
    NewsBox_Show(nullptr,
                 "Could not load the editor " + m_strEditor +
                     ".\nPlease specify an\neditor with the Editor= entry in the [Posting] section of the application "
                     ".ini.",
                 "Error Loading " + m_strEditor, kBoxOk);
    EndDialog(IDCANCEL);
}

void CExternalPostDlg::OnOK() { Finish(IDOK); }

void CExternalPostDlg::OnDefer() { Finish(IDC_POST_DEFER); }

// The posting file already holds the text from the editor, yet the headers must stand before it.
// They are built in a temporary file, the text is added behind them, and the whole is copied back.
void CExternalPostDlg::Finish(int result)
{
    m_strNewsgroups = ItemText(IDC_POST_NEWSGROUPS, kFieldMax);
    m_strSubject = ItemText(IDC_POST_SUBJECT, kFieldMax);
    m_strKeywords = ItemText(IDC_POST_KEYWORDS, kFieldMax);
    m_strDistribution = ItemText(IDC_POST_DISTRIBUTION, kFieldMax);
    m_strOrganization = ItemText(IDC_POST_ORGANIZATION, kFieldMax);
    char directory[MAX_PATH], temporary[MAX_PATH];
    // With 0 as its number GetTempFileName creates the file as well as naming it, so it has to be
    // deleted whether or not the steps below succeed.
    BOOL ok = ::GetTempPathA(sizeof directory, directory) && ::GetTempFileNameA(directory, "news", 0, temporary);
    if (ok) {
        // Each step runs only if the one before it worked, so the user's text is overwritten only
        // once the joined file is complete.
        ok = WritePostingFile(temporary) && FileAppend(m_strPostingFile, temporary) &&
             FileCopy(temporary, m_strPostingFile, TRUE);
        ::DeleteFileA(temporary);
    }
    if (!ok) {
        CannotWrite(this);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(result);
}

CAdvancedPostDlg::CAdvancedPostDlg(CWnd* parent) : CDialog(IDD_ADVANCED_POSTING, parent)
{
    m_nIDHelp = HELP_ADVANCED_POSTING;
}

BOOL CAdvancedPostDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    SetDlgItemText(IDC_ADVANCED_FOLLOWUP, m_strFollowupTo);
    SetDlgItemText(IDC_ADVANCED_DISTRIBUTION, m_strDistribution);
    SetDlgItemText(IDC_ADVANCED_SUMMARY, m_strSummary);
    SetDlgItemText(IDC_ADVANCED_KEYWORDS, m_strKeywords);
    return TRUE;
}

// Only fills the members, cut to 144 characters each; CPostingDlg::OnAdvanced reads them after
// DoModal returns.
void CAdvancedPostDlg::OnOK()
{
    m_strFollowupTo = DialogText(this, IDC_ADVANCED_FOLLOWUP, kFieldMax);
    m_strDistribution = DialogText(this, IDC_ADVANCED_DISTRIBUTION, kFieldMax);
    m_strSummary = DialogText(this, IDC_ADVANCED_SUMMARY, kFieldMax);
    m_strKeywords = DialogText(this, IDC_ADVANCED_KEYWORDS, kFieldMax);
    EndDialog(IDOK);
}

void CAdvancedPostDlg::OnHelpButton() { Help(HELP_ADVANCED_POSTING); }
