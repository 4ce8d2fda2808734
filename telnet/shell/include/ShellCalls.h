// The session shell's functions that the terminal engine calls.
#pragma once

// Section "PRINT SCREEN" of a configuration file: without keys 0 and BlankLines is kept;
// otherwise BlankLines = the key's value (default 0), returned.
int ReadPrintScreenSettings(const char* file, int slot);
