// On Windows the news reader's boxes go through the program's message-box presenter.
#include <windows.h>

#include "NewsBox.h"
#include "platform/win32/Presenter.h"

int NewsBox_SystemShow(void* owner, const char* text, const char* caption, unsigned type)
{
    return Present_MessageBox(static_cast<HWND>(owner), text, caption, type);
}
