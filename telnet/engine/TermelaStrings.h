// The telnet program's numbered texts: from the string table of the program's resources
// in Windows, from the same table compiled in elsewhere.
#pragma once

struct TermelaStringRow {
    int id;
    const char* text;
};
extern const TermelaStringRow TermelaStringTable[];   // ended by id 0

// Copies string `id` into buffer (at most size - 1 characters, always terminated);
// returns its length, 0 when there is no such string.
int TermelaLoadString(int id, char* buffer, int size);
