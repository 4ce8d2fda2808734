// "Gopher Viewer Configuration" (dialog 133): the fourteen viewer records edited one type
// at a time, written only by Save; and the directory chooser its Browse button opens,
// the old-style open dialog on a template that shows only the directories.
#pragma once
#include "ViewerArray.h"
#include "ViewerConfigRules.h"
#include "platform/classlib/win32/ClassLib.h"

class CViewerConfigDlg : public CDialog {
public:
    explicit CViewerConfigDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_dir;
    CString m_ext;
    CString m_prog;
    CString m_par;
    CString m_typeName;
    int m_prompt;
    int m_runViewer;
    int m_useViewer;

protected:
    DECLARE_MESSAGE_MAP()
    void OnTypeChange();
    void OnUseViewer();
    void OnUndo();
    void OnDefaults();
    void OnBrowseProgram();
    void OnBrowseDirectory();

private:
    CGopherViewerArray m_records;
    CString m_shownType;   // the type whose record the fields hold

    void FillFrom(const CGopherViewerItem& record);
    void StoreInto(CGopherViewerItem& record) const;
    void SetFields(const ViewerFields& fields);
    // Shows, hides, enables and names the controls for the type and the flag shown.
    void LayOut();
    BOOL Refuse(int stringId, int controlId);
};

class CDirectoryDialog : public CFileDialog {
public:
    CDirectoryDialog(const CString& title, const CString& startDir, CWnd* pParent);
    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    CString m_title;
    CString m_startDir;
    BOOL m_painted;
};
