// The system's common dialogs as dialog objects: file open and save, font, print and
// print setup, and the modeless find dialog. The modal ones go through a replaceable
// presenter, so that a test can answer them as it answers other dialogs.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include "CDialog.h"
#include "platform/win32/CommonDialogPresenter.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    // The common dialog does its own OK and Cancel.
    void OnOK() override;
    void OnCancel() override;

protected:
    HWND OwnerForModal() const;
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "name|pattern|name|pattern||" pairs.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;   // IDOK, or IDCANCEL when cancelled or failed
    CString GetPathName() const;
    CString GetFileName() const;    // with its extension
    CString GetFileTitle() const;   // without it
    CString GetFileExt() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // The system's double-NUL list from the "|" form (pairs end at "||" or the end).
    static CString ConvertFilter(LPCSTR lpszFilter);

    // A custom template: OFN_ENABLETEMPLATE with lpTemplateName. Without OFN_EXPLORER
    // (a derived dialog clears it) the old-style dialog runs with the template as its
    // own, and the object gets its OnInitDialog and every later message.
    OPENFILENAMEA m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    char m_szFileName[MAX_PATH];
    char m_szFileTitle[64];
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONTA lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const { return m_cf.iPointSize; }   // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }

    CHOOSEFONTA m_cf;
    LOGFONTA m_lf;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;   // frees the blocks it still owns
    INT_PTR DoModal() override;
    BOOL GetDefaults();   // the default printer without a dialog (PD_RETURNDEFAULT); FALSE: none
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    LPDEVMODEA GetDevMode() const;
    HDC CreatePrinterDC();
    // The caller takes the DEVMODE and DEVNAMES blocks (this object no longer frees them).
    void ReleaseBlocks();

    PRINTDLGA m_pd;

protected:
    CString DevNamesField(int which) const;
};

class CFindReplaceDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();   // made with new: it deletes itself when its window goes
    // The modeless find (or replace) dialog; its owner gets the registered message
    // "commdlg_FindReplace" with the FINDREPLACE record as lParam.
    BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith ? m_fr.lpstrReplaceWith : ""; }
    void PostNcDestroy() override;   // delete this

    FINDREPLACEA m_fr;
    char m_szFindWhat[128];
    char m_szReplaceWith[128];
};
