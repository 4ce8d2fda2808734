// The session definitions in sections Termela0..Termela7 of netrig.ini, the [TRMAIN]
// options and the print-screen option of the emulator configuration files.
#pragma once
#include "ShellCalls.h"   // the print-screen option, read for the engine too

// Reads the definitions until the first section without a Hostname; each read one gets
// Defined 1 and counts in DefinedSessionCount.
void ReadDefinedSessions(const char* iniPath);
// Deletes removed definitions' sections and rewrites changed ones.
void WriteDefinedSessions(const char* iniPath);
// The FontSize value (width x 100 + height) of a legacy FontNumber text.
int FontSizeFromNumber(const char* fontNumber);
// The number of receive buffers [TRMAIN] RecvBuff asks for; below 1 means 50.
int RecvBuffCount(const char* iniPath);
