// CDocument: a program's data behind its views. It knows its views and its template,
// tells the views of changes, and runs the file commands: new, open, save, close.
#pragma once
#include <windows.h>

#include "CCmdTarget.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;   // leaves its template; its views must be gone

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);   // and the titles of its frames
    const CString& GetPathName() const { return m_strPathName; }
    // Also the title: the file's name.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // The views, in the order they joined.
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Every view but the sender gets OnUpdate(pSender, lHint, pHint).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // A view came or went: with auto-delete on, the last view's going closes the document.
    virtual void OnChangedViewList();

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();                       // DeleteContents, not modified
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);   // the file must open; DeleteContents
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);   // writes an empty file
    // Its frames (and so its views) go, then DeleteContents, then itself when auto-delete is on.
    virtual void OnCloseDocument();
    // Asks about unsaved changes: Yes saves, No drops them; FALSE for Cancel or a failed save.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Save As without a path (the save dialog), else OnSaveDocument of it; the path is kept
    // on success when bReplace.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);

    void OnFileSave();     // 57603: the path it has, else as Save As
    void OnFileSaveAs();   // 57604
    void OnFileClose();

    BOOL m_bAutoDelete;   // deleted by OnCloseDocument (and by its last view's going)
    BOOL m_bModified;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void UpdateFrameTitles();
    BOOL m_bClosing;
};
