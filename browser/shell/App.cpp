// The start-up globals and the parts of the program start that need no window: the
// command line, the program directory and the settings file's path.
#include <ctype.h>
#include <string.h>

#include "include/App.h"

char gStartURL[APP_URL_SIZE] = "";
int gNetworkEnabled = 1;
int gGrabImages = 0;
int gNoSplash = 0;
int gSmallScreen = 0;
int gIsWin32s = 0;
int gWindowsVersion = 4;
int gBorderHeight = 1;
HACCEL gAccelTable = nullptr;

namespace {

bool blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

bool starts_with(const char* word, const char* option) { return strncmp(word, option, strlen(option)) == 0; }

}  // namespace

const char* App_NextWord(const char* text) {
    if (!text) return nullptr;
    while (*text && !blank(*text)) ++text;
    while (*text && blank(*text)) ++text;
    return *text ? text : nullptr;
}

void App_ParseCommandLine(const char* text) {
    if (!text) return;
    const char* word = text;
    while (*word && blank(*word)) ++word;
    for (; word && *word; word = App_NextWord(word)) {
        if (starts_with(word, "-local")) {
            gNetworkEnabled = 0;
        } else if (starts_with(word, "-grab")) {
            gGrabImages = 1;
        } else if (starts_with(word, "-nosplash")) {
            gNoSplash = 1;
        } else if (*word != '-') {
            // The user's own address, shown in the URL bar: cut to the buffer.
            size_t n = 0;
            while (word[n] && !blank(word[n]) && n < APP_URL_SIZE - 1) {
                gStartURL[n] = word[n];
                ++n;
            }
            gStartURL[n] = '\0';
        }
    }
}

void Path_StripFileName(char* path) {
    if (!path) return;
    char* last = strrchr(path, '\\');
    if (last)
        *last = '\0';
    else
        path[0] = '\0';
}

int App_SetProgramDir(const char* moduleName, uint32_t length) {
    // A name that fills the buffer may have been cut: unreadable, like a failed call.
    if (!moduleName || length == 0 || length >= PREFS_PATH) {
        gProgramDir[0] = '\0';
        Prefs_MakeIniPath(0);
        return 0;
    }
    memcpy(gProgramDir, moduleName, length);
    gProgramDir[length] = '\0';
    Path_StripFileName(gProgramDir);
    Prefs_MakeIniPath(1);
    return 1;
}
