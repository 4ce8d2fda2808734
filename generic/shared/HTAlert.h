// Where the error service's boxes and prompts appear: message boxes owned by the
// frame in the Windows program, stderr natively, a recorder in tests.
#ifndef HTALERT_H
#define HTALERT_H

typedef struct AlertPresenter {
    // A warning box: exclamation icon, OK.
    void (*warning)(const char* text, const char* caption);
    // An error box: stop icon, OK. Answers the box's result.
    int (*error)(const char* text, const char* caption);
    // A Yes/No box; 1 for Yes, 0 for No.
    int (*yesNo)(const char* question, const char* caption);
    // The name-and-password prompt, with empty fields. On OK *user and *password
    // become new texts (HT_Malloc, each none when it cannot be had); on Cancel both
    // are left as they are.
    void (*userPassword)(const char* prompt, char** user, char** password);
    // The system sound of a box type (ALERT_BEEP_WARNING).
    void (*beep)(unsigned int type);
} AlertPresenter;

enum { ALERT_BEEP_WARNING = 0x30 };   // MB_ICONWARNING

// The presenter's beep.
void Alert_Beep(unsigned int type);

// Installs a presenter and returns the one in force before. A null member falls
// back to the platform's own for that kind of box.
AlertPresenter Alert_SetPresenter(AlertPresenter presenter);

// The presenter in force.
AlertPresenter Alert_CurrentPresenter(void);

// The platform's own: message boxes on Win32 (the prompt answers Cancel until the
// shell installs its dialog); stderr, No and Cancel natively.
AlertPresenter Alert_SystemPresenter(void);

#endif
