// The replaceable presenters for message boxes and modal dialogs.
#include "Presenter.h"

static int RealMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return MessageBoxA(owner, text, caption, type);
}

static INT_PTR RealDialogBox(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                             DLGPROC proc, LPARAM param)
{
    return DialogBoxParamA(instance, dialog_template, owner, proc, param);
}

static MessageBoxPresenter gMessageBoxPresenter = RealMessageBox;
static DialogPresenter gDialogPresenter = RealDialogBox;

int Present_MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return gMessageBoxPresenter(owner, text ? text : "", caption ? caption : "", type);
}

INT_PTR Present_DialogBox(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                          DLGPROC proc, LPARAM param)
{
    return gDialogPresenter(instance, dialog_template, owner, proc, param);
}

MessageBoxPresenter Present_SetMessageBox(MessageBoxPresenter presenter)
{
    MessageBoxPresenter previous = gMessageBoxPresenter;
    gMessageBoxPresenter = presenter ? presenter : RealMessageBox;
    return previous;
}

DialogPresenter Present_SetDialogBox(DialogPresenter presenter)
{
    DialogPresenter previous = gDialogPresenter;
    gDialogPresenter = presenter ? presenter : RealDialogBox;
    return previous;
}
