// The compose dialogs' edits: in the body, Tab is a tab and Return a line break; in a
// field, Return moves on to the next control.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CPostEdit : public CEdit {
    DECLARE_DYNAMIC(CPostEdit)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CFieldEdit : public CEdit {
    DECLARE_DYNAMIC(CFieldEdit)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
