// The box presenter: the build's own (system boxes on Windows, stderr natively) unless a
// test installs one.
#include "NewsBox.h"

#include <cstdio>

// The build's presenter, in NewsBoxWin32.cpp or below.
int NewsBox_SystemShow(void* owner, const char* text, const char* caption, unsigned type);

#ifndef _WIN32
int NewsBox_SystemShow(void* owner, const char* text, const char* caption, unsigned type)
{
    (void)owner;
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return (type & 0xF) == kBoxYesNo ? 7 : 1;   // No, or OK
}
#endif

namespace {
NewsBoxPresenter g_presenter = nullptr;
}

int NewsBox_Show(void* owner, const char* text, const char* caption, unsigned type)
{
    return (g_presenter ? g_presenter : NewsBox_SystemShow)(owner, text, caption, type);
}

NewsBoxPresenter NewsBox_SetPresenter(NewsBoxPresenter presenter)
{
    NewsBoxPresenter previous = g_presenter;
    g_presenter = presenter;
    return previous;
}
