// The server selection dialog, the modeless progress dialog with its animation (whose
// Cancel cancels the session) and the printing dialog with the print job of the text
// pane's lines.
#pragma once
#include "NewsProgress.h"
#include "news/PrintPages.h"
#include "platform/classlib/win32/ClassLib.h"

class CNntpSession;

class CServerDlg : public CDialog {
public:
    explicit CServerDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // A name of blanks only keeps the dialog open.
    void OnOK() override;
    void OnHelpButton();

    CString m_strServer;   // as typed, blanks included

protected:
    DECLARE_MESSAGE_MAP()
};

class CProgressDlg : public CDialog, public CNewsProgress {
public:
    // Made and shown at once (not over a minimised main window); without a session there
    // is no Cancel button.
    CProgressDlg(CNntpSession* session, CWnd* pParent);
    ~CProgressDlg() override;   // ends the wait cursor

    void SetCaption(const char* text) override;
    void SetText(const char* text) override;
    // The main window is enabled again (unless another progress dialog is still up) and the
    // dialog goes; the object stays.
    void Close() override;

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    // The session's Cancel; the dialog closes only when it agrees.
    void OnCancel() override;
    void OnClose();

    CNntpSession* m_pSession;
    int m_nFrame;
    CBitmap m_animation;
    int m_x, m_y;

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bWaiting;   // the wait cursor is on
    BOOL m_bCounted;   // among the progress dialogs up
};

class CPrintingDlg : public CDialog {
public:
    explicit CPrintingDlg(CWnd* pParent);
    BOOL OnInitDialog() override;
    // Stops the job after the page being printed.
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()
};

// Every line of the edit on the default printer; FALSE without one (nothing shown), for
// a page that holds no line, a failed job or a cancelled one. TRUE for an empty text.
BOOL PrintEditText(CEdit* edit, const char* title, CPrintingDlg* dialog);

// Dispatches waiting messages while the job runs; FALSE once the user cancelled.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
