// Message boxes of the news reader's platform-neutral parts: shown through a presenter
// that the Windows build points at the system's boxes (and so at a test's presenter).
#pragma once

// The Windows values, so that the presenter passes them on unchanged.
enum NewsBoxType : unsigned {
    kBoxOk = 0x0,
    kBoxOkCancel = 0x1,
    kBoxYesNo = 0x4,
    kBoxIconError = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40
};

// owner: a window handle or null. Answers as MessageBox does.
typedef int (*NewsBoxPresenter)(void* owner, const char* text, const char* caption, unsigned type);

int NewsBox_Show(void* owner, const char* text, const char* caption, unsigned type);
// Null puts the build's own back; returns the one before.
NewsBoxPresenter NewsBox_SetPresenter(NewsBoxPresenter presenter);
