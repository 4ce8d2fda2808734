// The compose dialogs: "Posting" (the body typed in the dialog), "Posting Information"
// (the body written in an external editor) and "Advanced Posting Fields". They write the
// posting file: header lines, an empty line, the body.
#pragma once
#include "PostEdits.h"
#include "PostingFile.h"
#include "platform/classlib/win32/ClassLib.h"

class CArticleInfo;

class CComposeDlg : public CDialog {
    DECLARE_DYNAMIC(CComposeDlg)
public:
    CComposeDlg(UINT templateId, CWnd* parent);

    // Creates (or truncates) path with the header lines and the empty line.
    BOOL WritePostingFile(const char* path) const;

    CString m_strPostingFile;
    CString m_strUser;
    CString m_strHost;
    CString m_strEditor;
    CString m_strNewsgroups;
    CString m_strSubject;
    CString m_strReferences;
    CString m_strKeywords;
    CString m_strDistribution;
    CString m_strOrganization;
    CString m_strFollowupTo;
    CString m_strSummary;
    CString m_strReplyTo;

    // The article answered, and whether it is a download group's (its file is quoted);
    // set by PreparePost.
    const CArticleInfo* m_pArticle;
    BOOL m_bArticleDownloaded;

protected:
    // An edit's text, at most max characters.
    CString ItemText(int id, int max) const;
    void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};

class CPostingDlg : public CComposeDlg {
    DECLARE_DYNAMIC(CPostingDlg)
public:
    explicit CPostingDlg(CWnd* parent = nullptr);

    // The posting file written so far (quote and signature) becomes the body.
    BOOL OnInitDialog() override;
    void OnOK() override;

    CFieldEdit m_newsgroupsEdit, m_subjectEdit;
    CPostEdit m_bodyEdit;

protected:
    void OnDefer();
    void OnAdvanced();
    DECLARE_MESSAGE_MAP()

private:
    // Headers, then the body as the edit holds it; the result the dialog ends with.
    void Finish(int result);
};

class CExternalPostDlg : public CComposeDlg {
    DECLARE_DYNAMIC(CExternalPostDlg)
public:
    explicit CExternalPostDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnEdit();
    void OnDefer();
    DECLARE_MESSAGE_MAP()

private:
    // The headers in a temporary file, the edited posting file after them, the whole
    // copied over the posting file.
    void Finish(int result);
};

class CAdvancedPostDlg : public CDialog {
    DECLARE_DYNAMIC(CAdvancedPostDlg)
public:
    explicit CAdvancedPostDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strFollowupTo, m_strDistribution, m_strSummary, m_strKeywords;

protected:
    void OnHelpButton();
    DECLARE_MESSAGE_MAP()
};
