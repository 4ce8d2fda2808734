// Files of the configuration directory (the value of ETC): "%s\\%s" of the directory and
// a name, as the telnet program builds them. Outside Windows the backslashes become slashes.
#pragma once
#include <stddef.h>
#include <stdio.h>

// Writes the path of name in the configuration directory; false when it does not fit.
bool ConfigFilePath(char* out, size_t size, const char* name);
// The same file opened as text for reading; null when it cannot be opened.
FILE* OpenConfigFile(const char* name);
bool ConfigFileExists(const char* name);
// Opens a path written in the Windows way (backslashes) for reading as text.
FILE* OpenTextFile(const char* path);

// Reads one line of at most `size - 1` characters into line, keeping its LF. The rest of a
// longer line is dropped, and a CR before the line end goes (files written on DOS read the
// same everywhere). False at the end of the file.
bool ReadConfigLine(FILE* file, char* line, size_t size);
