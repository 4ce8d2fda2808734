// The bars' own controls: the bitmap push button that sends its command when
// released over it, the animated busy button, and the About box.
#ifndef BUTTONS_H
#define BUTTONS_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

#define PUSHBTN_CLASS_FORMAT "%s_PUSHBTN"
#define ANIMBTN_CLASS_FORMAT "%s_ANIMBTN"

enum { ANIMBTN_FRAMES = 16, ANIMBTN_SIZE = 32, ANIMBTN_MS = 100, PUSHBTN_SHARED_DISABLED = 32644 };

typedef struct PushButton {
    HWND window;
    int enabled;
    int command;
    HBITMAP up;
    HBITMAP down;
    HBITMAP disabled;               // none: the shared one
    int width;
    int height;
} PushButton;

typedef struct AnimButton {
    HWND window;
    int enabled;
    int firstBitmap;
    int frame;                      // 0-15
    HBITMAP bitmaps[ANIMBTN_FRAMES];
    UINT timer;                     // 0 when none
    int loaded;
} AnimButton;

int PushBtn_RegisterClass(void);
int AnimBtn_RegisterClass(void);
// disabled 0: the shared bitmap.
HWND PushBtn_Create(HWND parent, int x, int command, int up, int down, int disabled, int width, int height);
HWND AnimBtn_Create(HWND parent, int x, int firstBitmap);
void AnimBtn_Start(HWND button);
void AnimBtn_Stop(HWND button);
void About_Run(HWND owner);

#endif
