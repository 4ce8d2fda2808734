// Composing, posting and deferring an article.
#include "Posting.h"

#include <memory>

#include "NewsBox.h"
#include "NewsFiles.h"
#include "NewsShell.h"
#include "NewsText.h"
#include "PelmoDoc.h"
#include "PostingIds.h"

namespace {

// Takes an article from the compose dialog to the post session or to the deferred list.
// PostArticle runs the whole command: PreparePost picks and fills the dialog from the document,
// StartPostingFile writes the starting text, and the dialog's result decides what happens to the
// file. The document names one posting file for all composing, so a new compose must not begin
// while a post is being sent. A deferred text is therefore copied to a file of its own.
HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

// The quote of the article answered, an empty line and the signature: what the body
// starts from. FALSE when the file cannot be made.
BOOL StartPostingFile(const CComposeDlg& dialog, const CPelmoDoc& doc, BOOL quote)
{
    CStdioFile file;
    BOOL ok = WriteStdioFile(file, dialog.m_strPostingFile, CFile::typeText, [&] {
        // An article of a download group has its text in its own file; for others the text is in
        // the document's article text file.
        if (quote && dialog.m_pArticle)
            QuoteArticle(file, doc.GetAttribution(*dialog.m_pArticle),
                         dialog.m_bArticleDownloaded ? dialog.m_pArticle->m_strFileName : doc.m_strArticleTextFile);
        file.WriteString("\n");
    });
    // The signature goes on after WriteStdioFile has returned, because FileAppend works with the
    // file's name and not with the open file.
    if (ok && doc.m_bUseSignature && !doc.m_strSignatureFile.IsEmpty())
        FileAppend(doc.m_strSignatureFile, dialog.m_strPostingFile);   // a missing one adds nothing
    return ok;
}

}  // namespace

CComposeDlg* PreparePost(CNewsShell& shell, BOOL followUp)
{
    CPelmoDoc* doc = shell.GetNewsDocument();
    if (!doc)
        return nullptr;
    // Held by the smart pointer so that the return for a missing group deletes the dialog; release
    // at the end passes it to the caller.
    std::unique_ptr<CComposeDlg> dialog;
    if (doc->m_bUseExternalEditor) {
        dialog.reset(new CExternalPostDlg);
        dialog->m_strEditor = doc->m_strEditor;
    } else {
        dialog.reset(new CPostingDlg);
    }
    dialog->m_strPostingFile = doc->m_strPostingTextFile;
    dialog->m_strUser = doc->m_strFromName;
    dialog->m_strHost = doc->m_strHostName;
    dialog->m_strOrganization = doc->m_strOrganization;
    dialog->m_strReplyTo = doc->m_strReplyTo;
    // The call also fills the dialog's Newsgroups field; its count of zero ends the command before
    // any file is touched.
    if (shell.GetSelectedGroupNames(dialog->m_strNewsgroups) == 0) {
        NewsBox_Show(nullptr, "You must select a group before trying to post.", "No Groups Selected", kBoxOk);
        return nullptr;
    }
    CNewsgroup* group = doc->m_subscriptions.FindSelected();
    // No selected group or article gives null, and a follow-up then goes on as a new article, with
    // no subject or references filled in.
    const CArticleInfo* article = group ? group->FirstSelectedArticle() : nullptr;
    if (followUp && article) {
        dialog->m_pArticle = article;
        dialog->m_bArticleDownloaded = group->m_bDownload;
        dialog->m_strSubject = FollowUpSubject(article->m_strSubject);
        dialog->m_strReferences = FollowUpReferences(article->m_strReferences, article->m_strMessageId);
    }
    return dialog.release();
}

INT_PTR PostArticle(CNewsShell& shell, BOOL followUp, BOOL quote)
{
    // Tested before StartPostingFile, which would otherwise rewrite the posting file that the
    // running post was started with.
    if (shell.IsPostSessionBusy()) {
        NewsBox_Show(MainWindow(), "Another post is still in progress. Please Wait.", "Posting In Progress",
                     kBoxOk | kBoxIconError);
        return IDCANCEL;
    }
    std::unique_ptr<CComposeDlg> dialog(PreparePost(shell, followUp));
    CPelmoDoc* doc = shell.GetNewsDocument();
    // PreparePost has shown its own box for a missing group, so nothing more is reported here.
    if (!dialog || !doc)
        return IDCANCEL;
    if (!StartPostingFile(*dialog, *doc, quote)) {
        NewsBox_Show(MainWindow(), "Could not create posting file", "File Creation Failed", kBoxOk | kBoxIconError);
        return IDCANCEL;
    }
    INT_PTR result = dialog->DoModal();
    if (result == IDC_POST_DEFER) {
        // The copy gets a fresh name in the Etc directory, since the next compose writes over the
        // posting file.
        CString deferred = MakeTickFileName(GetEtcPath(), "PST");
        if (FileCopy(dialog->m_strPostingFile, deferred, FALSE)) {
            // Listed only after the copy succeeded, so the section does not name a file that was
            // not written.
            doc->AddDeferredPost(deferred);
            shell.SetStatusText("Deferred post stored successfully");
        } else {
            NewsBox_Show(nullptr, "An error occurred while saving your posting.", "Deferred Post Error", kBoxOk);
        }
    } else if (result == IDOK) {
        // The text is set first so that anything StartPosting reports comes after it.
        shell.SetStatusText("Posting article...");
        shell.StartPosting(dialog->m_strPostingFile);
    }
    return result;
}
