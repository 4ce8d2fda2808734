// Test stand-in for the message-box and dialog presenters: records every box and modal
// dialog the code under test shows and answers it from a script, so no test blocks on a
// window that nobody will click.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

struct ShownDialog {
    std::string name;   // the template name, or "#<id>" for a numbered template
    INT_PTR result;
};

class ScriptedPresenter {
public:
    ScriptedPresenter();    // installs itself for both presenters
    ~ScriptedPresenter();   // puts the previous presenters back

    // Answer for the next message box (IDOK, IDYES, ...).
    void answerBox(int button);
    // The next dialog is not created; the presenter returns this result.
    void answerDialog(INT_PTR result);
    // The next dialog is created for real and, once initialised, handed to the script,
    // which fills its controls and presses a button. A dialog the script leaves open is
    // ended with -1 and counted as unanswered.
    void driveDialog(std::function<void(HWND dialog)> script);

    std::vector<ShownBox> boxes;
    std::vector<ShownDialog> dialogs;
    // Boxes and dialogs that came with nothing queued for them; they get a harmless answer
    // (IDOK for a plain box, IDNO or IDCANCEL otherwise, -1 for a dialog).
    int unanswered = 0;

    // Clicks a dialog's button as a user would.
    static void clickButton(HWND dialog, int id);
    // Sets and reads a control's text by id ("" for no such control).
    static void setText(HWND dialog, int id, const std::string& text);
    static std::string readText(HWND dialog, int id);

private:
    struct DialogAnswer {
        bool drive;
        INT_PTR result;
        std::function<void(HWND)> script;
    };
    std::deque<int> boxAnswers_;
    std::deque<DialogAnswer> dialogAnswers_;

    static int PresentBox(HWND owner, const char* text, const char* caption, UINT type);
    static INT_PTR PresentDialog(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                                 DLGPROC proc, LPARAM param);
};
