// A program's test log: when the environment variable names a file, help calls ("help
// COMMAND CONTEXT") and beeps ("beep TYPE") are written there instead of reaching the
// help viewer and the speaker, and the program may add lines of its own.
#pragma once

// FALSE (and nothing installed) when the variable is unset or its path too long.
bool InstallTestLog(const char* variable);
// One line, "\n" added; nothing without a log.
void AppendTestLog(const char* line);
