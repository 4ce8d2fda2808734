// Font file, font lists and keyboard layouts at program start and end.
#include "TerminalStart.h"

#include <stdio.h>
#include <string.h>

#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/Keyboard.h"
#include "telnet/engine/TerminalFonts.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"

namespace {
// Installs the terminal font file, fills the font lists and loads the keyboard layouts at program
// start, and releases them at the end. Both ends build the font path through FontFilePath, because
// Windows removes a font resource by the name it was added under; programDir must therefore be the
// same in both calls. A failed font add ends the start before any list is filled.
void FontFilePath(char* out, size_t size, const char* programDir) {
    snprintf(out, size, "%s\\TCPTRML.FON", programDir);
}
}  // namespace

void ProgramDirectory(char* out, int size) {
    DWORD n = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
    // The result is 0 on failure and the buffer size on truncation; either way the caller gets an
    // empty string, not a cut path.
    if (n == 0 || n >= static_cast<DWORD>(size)) {
        out[0] = '\0';
        return;
    }
    char* slash = strrchr(out, '\\');
    if (slash != nullptr)
        *slash = '\0';
}

int TerminalResourcesStart(HWND mainWindow, const char* programDir, const char* configDir) {
    char path[MAX_PATH + 16];
    FontFilePath(path, sizeof path, programDir);
    if (AddFontResourceA(path) == 0) {
        ErrorBox(ToTnWindow(mainWindow), 336);
        return -1;
    }
    // Has to follow AddFontResourceA, since the file's faces can't be enumerated before it is
    // added.
    EnumTerminalFonts(GetPrimaryFontList(), kFacePrimary, 0);
    EnumTerminalFonts(GetSecondaryFontList(), kFaceSecond, 0);
    EnumTerminalFonts(GetSecondaryFontList(), kFaceThird, 0);
    PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    char layouts[MAX_PATH + 16];
    snprintf(layouts, sizeof layouts, "%s\\termela.vkp", configDir ? configDir : "");
    LoadKeyboardLayouts(layouts);   // without it every session takes the US table
    return 0;
}

void TerminalResourcesEnd(const char* programDir) {
    FreeFontList(GetPrimaryFontList());
    FreeFontList(GetSecondaryFontList());
    FreeKeyboardLayouts();
    char path[MAX_PATH + 16];
    FontFilePath(path, sizeof path, programDir);
    RemoveFontResourceA(path);
}
