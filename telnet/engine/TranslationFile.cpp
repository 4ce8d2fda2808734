// The .XLT reader. Everything from ";" is a comment; a good line holds at least 16
// blank-separated hexadecimal tokens of at most four characters each.
#include "TranslationFile.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "ConfigFiles.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
const char* ChoiceFile(const SessionRecord& record, char (&name)[21]) {
    const char* field = record.ChoiceInUse == 1   ? record.TranslationFile2
                        : record.ChoiceInUse == 2 ? record.TranslationFile3
                                                  : record.TranslationFile1;
    memcpy(name, field, 20);   // the field need not end in a zero
    name[20] = '\0';
    return name;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The 16 bytes of a good line; false for a line to skip.
bool ParseLine(char* line, uint8_t (&bytes)[16]) {
    char* comment = strchr(line, ';');
    if (comment != nullptr)
        *comment = '\0';
    int count = 0;
    for (char* p = line; count < 16;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == '\0')
            break;
        char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
        if (p - start > 4)
            return false;
        // Read as far as it is hexadecimal: "4G" is 4, "G" is 0.
        unsigned value = 0;
        for (char* q = start; q < p && HexDigit(*q) >= 0; ++q)
            value = value * 16 + static_cast<unsigned>(HexDigit(*q));
        bytes[count++] = static_cast<uint8_t>(value);
    }
    return count == 16;
}
}  // namespace

int LoadTranslationFile(int session) {
    SessionRecord& record = LiveSessions[session];
    char name[21];
    if (ChoiceFile(record, name)[0] == '\0' || record.Translation == nullptr)
        return -1;
    FILE* file = OpenConfigFile(name);
    if (file == nullptr)
        return -1;
    char line[258];
    int good = 0;
    while (good < TRANSLATION_TABLE_SIZE / 16 && ReadConfigLine(file, line, sizeof line)) {
        uint8_t bytes[16];
        if (!ParseLine(line, bytes))
            continue;
        memcpy(record.Translation + 16 * good, bytes, 16);
        ++good;
    }
    fclose(file);
    return 0;
}

void SetDefaultTranslation(SessionRecord* record, const uint8_t* table) {
    if (record->Translation != nullptr && table != nullptr)
        memcpy(record->Translation, table, TRANSLATION_TABLE_SIZE);
}
