// The session's 512-byte translation table: bytes 0-255 map codes going to the host,
// 256-511 codes received for display. Filled from an .XLT file of the configuration
// directory (32 lines of 16 hexadecimal numbers) or from an emulator's built-in table.
#pragma once
#include <stdint.h>

struct SessionRecord;

enum { TRANSLATION_TABLE_SIZE = 512 };

// Reads the translation file of the choice in use into the table: 0 after reading, -1
// when the choice has no file name or the file cannot be opened. Lines that do not give
// 16 numbers are skipped; what the file does not reach keeps its earlier bytes.
int LoadTranslationFile(int session);

// Copies a built-in 512-byte table into the session's table.
void SetDefaultTranslation(SessionRecord* record, const uint8_t* table);
