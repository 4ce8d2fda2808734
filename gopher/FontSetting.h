// The gopher program's two display fonts are kept as the suite keeps its fonts.
#pragma once
#include "suite/framework/FontSetting.h"

inline LOGFONTA DefaultGopherFont(int logPixelsY) { return DefaultSuiteFont(logPixelsY); }
