// The session definitions in sections Termela0..Termela7 of netrig.ini, the legacy
// [Termela] section, the host history's block, the [TRMAIN] options and the print-screen
// option of the emulator configuration files.
#pragma once
#include "ShellCalls.h"   // the print-screen option, read for the engine too

// At start: MigrateOldSection, ReadDefinedSessions, ReadHostList.
void LoadConfiguration(const char* iniPath);
// At save: RewriteHostList when the history changed, then WriteDefinedSessions.
void SaveConfiguration(const char* iniPath);
// Moves the legacy [Termela] section whole into the first numbered section without a
// Hostname and deletes it; with no such section everything stays.
void MigrateOldSection(const char* iniPath);
// The host history from the file's [HOSTLIST] block; a missing file is created empty.
void ReadHostList(const char* iniPath);
// Replaces the file by one whose [HOSTLIST] block holds the history; on any failure the
// file stays as it was and the error box and status line say so.
void RewriteHostList(const char* iniPath);
// Reads the definitions until the first section without a Hostname; each read one gets
// Defined 1 and counts in DefinedSessionCount.
void ReadDefinedSessions(const char* iniPath);
// Deletes removed definitions' sections and rewrites changed ones.
void WriteDefinedSessions(const char* iniPath);
// The FontSize value (width x 100 + height) of a legacy FontNumber text.
int FontSizeFromNumber(const char* fontNumber);
// The number of receive buffers [TRMAIN] RecvBuff asks for; below 1 means 50.
int RecvBuffCount(const char* iniPath);
