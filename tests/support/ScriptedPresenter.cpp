// Records and answers message boxes and modal dialogs for tests.
#include "ScriptedPresenter.h"

#include "platform/win32/Presenter.h"

namespace {

// Queues the answers a test prepares and lets the code's message boxes and dialogs use them up in
// order. The presenter hooks are plain functions without an object, so they find the queues
// through this one pointer, which the constructor sets. A canned dialog answer is returned without
// a window. A scripted one runs the real dialog with DrivingProc between its loop and the code's
// own procedure, and the script starts from a posted message.
ScriptedPresenter* gActive = nullptr;
MessageBoxPresenter gPreviousBox = nullptr;
DialogPresenter gPreviousDialog = nullptr;

const UINT kRunScript = WM_APP + 0x3A7;
// Reaches the dialog only when the script did not end it: an ended dialog's loop stops
// before it takes another message.
const UINT kStillOpen = WM_APP + 0x3A8;

// One dialog being driven: the code's own procedure and parameter, and the script.
struct DrivenDialog {
    DLGPROC proc;
    LPARAM param;
    std::function<void(HWND)> script;
    bool leftOpen;
};
std::vector<DrivenDialog*> gDriven;   // innermost last; dialogs nest

const char kDrivenProp[] = "TarnwellDrivenDialog";

DrivenDialog* DrivenFor(HWND dialog)
{
    // Messages such as WM_SETFONT can arrive before WM_INITDIALOG has set the property; the dialog
    // being created is then the innermost one on the stack.
    auto* d = static_cast<DrivenDialog*>(GetPropA(dialog, kDrivenProp));
    return d ? d : (gDriven.empty() ? nullptr : gDriven.back());
}

INT_PTR CALLBACK DrivingProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    DrivenDialog* d = DrivenFor(dialog);
    if (!d)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        SetPropA(dialog, kDrivenProp, d);
        // The dialog was started with 0 as its parameter, so lp is no use here; the code's
        // procedure gets the parameter its caller passed.
        INT_PTR r = d->proc(dialog, msg, wp, d->param);
        // Run the script once the dialog is fully up and its loop is running.
        PostMessageA(dialog, kRunScript, 0, 0);
        return r;
    }
    if (msg == kRunScript) {
        d->script(dialog);
        // Queued after the script returns, so a nested modal dialog the script opened has closed
        // by then.
        PostMessageA(dialog, kStillOpen, 0, 0);
        return TRUE;
    }
    if (msg == kStillOpen) {
        d->leftOpen = true;
        EndDialog(dialog, -1);
        return TRUE;
    }
    if (msg == WM_NCDESTROY) {
        INT_PTR r = d->proc(dialog, msg, wp, lp);
        RemovePropA(dialog, kDrivenProp);
        return r;
    }
    return d->proc(dialog, msg, wp, lp);
}

std::string TemplateName(LPCSTR dialog_template)
{
    if (IS_INTRESOURCE(dialog_template))
        return "#" + std::to_string(reinterpret_cast<UINT_PTR>(dialog_template));
    return dialog_template;
}

int HarmlessAnswer(UINT type)
{
    // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24 and is
    // matched as 4. A yes/no box has no Cancel, hence IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

}  // namespace

ScriptedPresenter::ScriptedPresenter()
{
    gActive = this;
    gPreviousBox = Present_SetMessageBox(PresentBox);
    gPreviousDialog = Present_SetDialogBox(PresentDialog);
}

ScriptedPresenter::~ScriptedPresenter()
{
    Present_SetMessageBox(gPreviousBox);
    Present_SetDialogBox(gPreviousDialog);
    gActive = nullptr;
}

void ScriptedPresenter::answerBox(int button) { boxAnswers_.push_back(button); }

void ScriptedPresenter::answerDialog(INT_PTR result)
{
    dialogAnswers_.push_back({false, result, nullptr});
}

void ScriptedPresenter::driveDialog(std::function<void(HWND)> script)
{
    dialogAnswers_.push_back({true, 0, std::move(script)});
}

void ScriptedPresenter::clickButton(HWND dialog, int id)
{
    // Sent, not posted: the dialog's handler has finished when this returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ScriptedPresenter::setText(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextA(dialog, id, text.c_str());
}

std::string ScriptedPresenter::readText(HWND dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

int ScriptedPresenter::PresentBox(HWND owner, const char* text, const char* caption, UINT type)
{
    ScriptedPresenter* self = gActive;
    int answer;
    if (self->boxAnswers_.empty()) {
        answer = HarmlessAnswer(type);
        self->unanswered++;
    } else {
        answer = self->boxAnswers_.front();
        self->boxAnswers_.pop_front();
    }
    self->boxes.push_back({owner, text, caption, type, answer});
    return answer;
}

INT_PTR ScriptedPresenter::PresentDialog(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                                         DLGPROC proc, LPARAM param)
{
    ScriptedPresenter* self = gActive;
    std::string name = TemplateName(dialog_template);
    if (self->dialogAnswers_.empty()) {
        self->unanswered++;
        self->dialogs.push_back({name, -1});
        return -1;
    }
    // Taken off the queue before the dialog runs, so a dialog opened from inside it gets the next
    // answer.
    DialogAnswer answer = std::move(self->dialogAnswers_.front());
    self->dialogAnswers_.pop_front();
    if (!answer.drive) {
        self->dialogs.push_back({name, answer.result});
        return answer.result;
    }
    // Lives in this stack frame while gDriven and the window property point at it, so the dialog
    // must be over before this function returns.
    DrivenDialog driven{proc, param, std::move(answer.script), false};
    gDriven.push_back(&driven);
    INT_PTR result = Present_RunDialog(instance, dialog_template, owner, DrivingProc, 0);
    gDriven.pop_back();
    if (driven.leftOpen)
        self->unanswered++;
    // Recorded once the dialog has closed, so a nested dialog stands before its parent in the
    // list.
    self->dialogs.push_back({name, result});
    return result;
}
