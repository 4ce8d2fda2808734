// Rules of the server and progress dialogs.
#pragma once

// A server name of nothing but blanks, tabs, CR and LF is not taken.
bool IsBlankServerName(const char* text);
// The progress animation's next frame: 0, 1, 2, 3, then 0 again.
int NextAnimationFrame(int frame);
