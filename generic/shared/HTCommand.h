// Command lines of outside programs (viewers, the mail and telnet programs): the
// configured command with its "%s" filled, the checks on what a page may put into one,
// and the start of the program through a replaceable process starter.
#ifndef HTCOMMAND_H
#define HTCOMMAND_H

// The command with its first `count` literal "%s" replaced by args[0..count-1] in turn,
// "%%" as "%", every other character (further "%s", "%d", "%n") as it is. With
// quoteBlanks an argument holding a blank goes in double quotes unless the command
// already has them around its "%s". A new text (HT_Free), none when memory runs out.
char* HTCommand_format(const char* command, const char* const* args, int count, int quoteBlanks);

// What a page may hand over as a mail address or a telnet user: no blank, quote or
// control character, no "-" in front.
int HTCommand_isSafeArgument(const char* text);
// A host for the telnet program: letters, digits, "." and "-" (not in front), then at
// most one ":" with a port of digits.
int HTCommand_isSafeHost(const char* host);

// The drive and directory of the command's first word (a quoted one taken whole), or
// none when it names no directory: the program then runs in the current one.
char* HTCommand_workingDirectory(const char* commandLine);

// Starts the command line in the directory (none: the current one) without waiting;
// answers 0, or the system's error number.
typedef int (*HTProcessStarter)(const char* commandLine, const char* directory);
// Installs a starter and returns the one before; none puts back the system's.
HTProcessStarter HTCommand_setStarter(HTProcessStarter starter);
// The system's: CreateProcess on Win32; natively none can be started (error 2).
int HTCommand_systemStarter(const char* commandLine, const char* directory);

// 0 when started; -1 after message 41 "Could not execute command (error %d): %s".
int RunCommandLine(const char* commandLine);

#endif
