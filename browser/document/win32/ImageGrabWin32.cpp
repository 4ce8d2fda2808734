// "-grab"'s folder in the Windows program.
#include "browser/document/ImageGrab.h"

const char* ImageGrab_PlatformDirectory(void) { return "c:\\temp"; }

char ImageGrab_Separator(void) { return '\\'; }
