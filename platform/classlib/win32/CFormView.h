// CFormView: a view that is a child dialog made from a template: its controls are the
// view. Keys pass through IsDialogMessage (after the frames' accelerators), so Tab moves
// between controls unless the control asks for all keys. It has no scroll bars.
#pragma once
#include <windows.h>

#include "CView.h"

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCSTR lpszTemplateName);

    // FALSE when the template is missing.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;   // UpdateData(FALSE), then the base
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The frame grows or shrinks so that the view shows the whole template.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    LPCSTR m_lpszTemplateName;
    CSize m_sizeTemplate;   // the template's size in pixels

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
