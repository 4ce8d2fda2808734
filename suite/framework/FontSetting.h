// A display font as the suite's programs keep it in their INI files: the LOGFONT's
// height, width, escapement, orientation and weight, four words of two bytes each, then
// the face ("%d,%d,%d,%d,%d,%d,%d,%d,%d,%s"). Read back whatever a person may have typed.
#pragma once
#include "platform/classlib/core/ClassCore.h"
#include "platform/wintypes/PlatformTypes.h"

// FALSE for a missing or empty value, or one without a single word: the caller takes the
// default. Otherwise the font as written; a word that is no 32-bit number counts as 0.
BOOL ParseFontSetting(const char* value, LOGFONTA& font);
CString FormatFontSetting(const LOGFONTA& font);
// Zeroed, "MS Sans Serif", ten points at that LOGPIXELSY, weight 400, pitch and family 0x22.
LOGFONTA DefaultSuiteFont(int logPixelsY);
