// Control windows kept in memory: the native tree's stand-in for the system's, with
// fixed metrics, which tests install in either tree and read back.
#ifndef CONTROLWINDOWFAKE_H
#define CONTROLWINDOWFAKE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "ControlWindow.h"

enum {
    FAKE_AVERAGE_WIDTH = 7,     // every character is this wide
    FAKE_HEIGHT = 16
};

typedef struct FakeControl {
    std::string className;
    uint32_t style;
    HWND parent;
    int id;
    int32_t userData;
    int32_t width, height;
    int visible;
    int destroyed;              // how many times it was destroyed
    std::string text;
    int checked;
    int32_t limit;              // 0: none set
    int current;                // -1 none
    std::vector<std::string> items;
    std::vector<int> selected;  // per item
} FakeControl;

ControlWindows ControlWindow_FakeProvider(void);
// Forgets every control; the next made is the first again.
void ControlWindow_FakeReset(void);
// Every control made since the reset, in order; null for a window not made here.
std::vector<FakeControl>& ControlWindow_FakeControls(void);
FakeControl* ControlWindow_Fake(HWND control);
// The next creations fail (count of them; -1: all of them).
void ControlWindow_FakeRefuse(int count);

#endif
