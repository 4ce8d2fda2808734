// The DOS file-name rules the suite's programs hold local names to: the alphabet a name
// may use and the names DOS opens as devices whatever their extension.
#pragma once

// Letters, digits, the dot and the sixteen other marks DOS takes in a name.
extern const char kDosNameAlphabet[];

bool IsDosNameCharacter(unsigned char c);
// CON, AUX, NUL, PRN, CLOCK$, COM1-COM9 and LPT1-LPT9, ignoring case: the first length
// characters of text are compared whole.
bool IsDosDeviceName(const char* text, int length);
