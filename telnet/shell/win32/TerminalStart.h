// The telnet program's start and end steps for the terminal engine's resources: the font
// file beside the program, the two font lists and the national keyboard layouts.
#pragma once
#include <windows.h>

// Adds "TCPTRML.FON" of programDir as a font resource, fills the primary list (ORVTCPA)
// and the secondary list (ORVTCPX, ORVTCPY), tells the other programs the fonts changed and
// loads termela.vkp of configDir. 0, or -1 when the font file cannot be added: message 336
// has been shown and the program is to end.
int TerminalResourcesStart(HWND mainWindow, const char* programDir, const char* configDir);
void TerminalResourcesEnd(const char* programDir);
// The directory of the running program, without its last backslash.
void ProgramDirectory(char* out, int size);
