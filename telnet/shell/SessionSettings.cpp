// Reading and writing the session definitions, the legacy section, the host history's
// block and the print-screen option.
#include "SessionSettings.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "HostList.h"
#include "platform/profile/PrivateProfile.h"
#include "SessionArrays.h"
#include "SessionShell.h"
#include "SettingsFile.h"
#include "ShellState.h"
#include "telnet/engine/ErrorBoxes.h"

namespace {
// Tells an absent value from an empty one.
const char kSentinel[] = "\001QUOLVEN\001";

// ReadDefinedSessions and WriteDefinedSessions branch on this: TEXT works directly on a character
// array, NUMBER goes through an int16_t, and FONTSIZE covers two fields at once, which is why its
// row in kKeys has no real offset.
enum Kind { TEXT, NUMBER, FONTSIZE };
// Reading and writing share one table of these, so both sides agree on names and order. The offset
// is used without type checking: a row's kind must match the real type of the field.
struct Key {
    const char* name;
    Kind kind;
    size_t offset, size;   // a text field, or an int16_t
    const char* fallback;
};
// The field's name doubles as the key's name, so renaming a field listed through TEXTKEY or NUMKEY
// also changes the key looked up in existing files.
#define TEXTKEY(f, d) {#f, TEXT, offsetof(SessionRecord, f), sizeof(SessionRecord::f), d}
#define TEXTKEY2(k, f, d) {k, TEXT, offsetof(SessionRecord, f), sizeof(SessionRecord::f), d}
#define NUMKEY(f, d) {#f, NUMBER, offsetof(SessionRecord, f), 0, d}

// In the order the sections are read and written.
const Key kKeys[] = {
    TEXTKEY(Hostname, ""), TEXTKEY(Nickname, "Unknown"), TEXTKEY(ConfigurationFile, "TELNET.CFG"),
    TEXTKEY(IconFile, "REMOTE.ICO"), TEXTKEY(PortNumber, "23"), TEXTKEY(Choice1Emulator, "VT220"),
    TEXTKEY(Choice2Emulator, "VT100"), TEXTKEY(Choice3Emulator, "ORV-3278-2-E"), TEXTKEY(Em1Displayedas, "VT220"),
    TEXTKEY(Em2Displayedas, "VT100"), TEXTKEY(Em3Displayedas, "ORV-3278"), NUMKEY(SessionXCoord, "0"),
    NUMKEY(SessionYCoord, "0"), NUMKEY(DeltaXCoord, "0"), NUMKEY(DeltaYCoord, "0"),
    TEXTKEY(TranslationFile1, "850DEC.XLT"), TEXTKEY(TranslationFile2, "850DEC.XLT"),
    TEXTKEY(TranslationFile3, "DEF3270.XLT"), NUMKEY(ExtAttrFlagEm1, "0"), NUMKEY(ExtAttrFlagEm2, "0"),
    NUMKEY(ExtAttrFlagEm3, "0"), NUMKEY(ModNumFlagEm1, "0"), NUMKEY(ModNumFlagEm2, "0"),
    NUMKEY(ModNumFlagEm3, "0"), NUMKEY(AutoStartSession, "0"), {"FontSize", FONTSIZE, 0, 0, ""},
    NUMKEY(AutoFontResizing, "1"), NUMKEY(ScreenToCursor, "1"), TEXTKEY(PrintScreenPort1, "LPT1"),
    TEXTKEY(PrintScreenPort2, "LPT1"), TEXTKEY(PrintScreenPort3, "LPT1"), NUMKEY(TN5250Col132Em1, "0"),
    NUMKEY(TN5250Col132Em2, "0"), NUMKEY(TN5250Col132Em3, "0"), NUMKEY(TN5250ColSep1, "0"),
    NUMKEY(TN5250ColSep2, "0"), NUMKEY(TN5250ColSep3, "0"), NUMKEY(VT220No8Bit1, "0"),
    NUMKEY(VT220No8Bit2, "0"), NUMKEY(VT220No8Bit3, "0"), NUMKEY(ScrollSpeed, "0"),
};

// The offset must be that of an int16_t field; nothing here checks it.
int16_t& Word(SessionRecord& r, size_t offset) {
    return *reinterpret_cast<int16_t*>(reinterpret_cast<char*>(&r) + offset);
}

void SectionName(char* out, size_t size, int n) { snprintf(out, size, "Termela%d", n); }

// The fallback serves an absent key. A value that is there but does not start with a number
// becomes 0 through atoi, whatever the fallback is.
void ReadNumber(const char* section, const char* key, const char* fallback, int16_t* out, const char* ini) {
    char text[6];
    Profile_GetString(section, key, fallback, text, sizeof text, ini);
    *out = static_cast<int16_t>(atoi(text));
}

// The two halves share one decimal number: 712 is width 7 and height 12, 1016 is width 10 and
// height 16. The height therefore has to stay below 100.
void SetFontSize(SessionRecord& r, int value) {
    r.FontWidth = static_cast<int16_t>(value / 100);
    r.FontHeight = static_cast<int16_t>(value % 100);
}

// With section, key and value all null nothing is written; the call makes the profile functions
// give up what they cache for the file.
void Flush(const char* ini) { Profile_WriteString(nullptr, nullptr, nullptr, ini); }

// A numbered section holds a definition while its Hostname is there and not empty.
bool HasHost(const char* section, const char* ini) {
    char host[80];
    Profile_GetString(section, "Hostname", kSentinel, host, sizeof host, ini);
    return strcmp(host, kSentinel) != 0 && host[0] != '\0';
}

// A value, or with key null the section's key names each ended by a zero, read whole:
// the buffer grows until the text fits.
std::string ReadWhole(const char* section, const char* key, const char* ini) {
    std::vector<char> buffer(256);
    for (;;) {
        const uint32_t size = static_cast<uint32_t>(buffer.size());
        const uint32_t n = Profile_GetString(section, key, "", buffer.data(), size, ini);
        // A cut value reports size - 1 and a cut key list size - 2, so a result that close to the
        // end counts as possibly cut. With 256 bytes, n up to 253 is accepted and 254 or more
        // doubles the buffer. At 16 MB the loop ends with what has been read.
        if (n + 2 < size || size >= (1u << 24))
            return std::string(buffer.data(), n < size ? n : size - 1);
        buffer.resize(buffer.size() * 2);
    }
}

SettingsFileSteps* installedSteps = nullptr;

// The temporary file lies beside netrig.ini: a rename stays on one file system.
std::string TemporaryBeside(const std::string& ini) {
    // Keeps everything up to the last separator: C:\NET\netrig.ini gives C:\NET\trmltmp. The colon
    // covers C:netrig.ini, and a bare name gives a bare trmltmp.
    size_t cut = ini.find_last_of("\\/:");
    return (cut == std::string::npos ? std::string() : ini.substr(0, cut + 1)) + "trmltmp";
}
}  // namespace

SettingsFileSteps& SettingsFiles() { return installedSteps ? *installedSteps : SettingsFileSystem(); }

// Just the pointer is kept, so the steps must outlive their use. Passing the returned pointer back
// in restores the earlier state.
SettingsFileSteps* SettingsFiles_Install(SettingsFileSteps* steps) {
    SettingsFileSteps* previous = installedSteps;
    installedSteps = steps;
    return previous;
}

// The text 194 gives 914, which SetFontSize splits into width 9 and height 14. Null, empty and
// unlisted numbers all end at 712.
int FontSizeFromNumber(const char* fontNumber) {
    static const int table[][2] = {{161, 406}, {164, 509}, {165, 512}, {166, 608}, {167, 610},
                                   {186, 714}, {194, 914}, {195, 916}, {198, 1016}, {199, 1018},
                                   {202, 1116}, {203, 1118}, {205, 1216}, {206, 1218}};
    if (fontNumber != nullptr && *fontNumber != '\0') {
        int n = atoi(fontNumber);
        for (const auto& row : table)
            if (row[0] == n)
                return row[1];
    }
    return 712;
}

// DefinedSessionCount is added to and not reset, so it has to be 0 beforehand for the total to be
// right.
void ReadDefinedSessions(const char* ini) {
    Flush(ini);
    for (int n = 0; n < SESSION_COUNT; ++n) {
        char section[16];
        SectionName(section, sizeof section, n);
        // With hosts in Termela0, Termela1 and Termela3, two definitions are read: the gap at 2
        // ends the loop.
        if (!HasHost(section, ini))
            return;
        SessionRecord& r = DefinedSessions[n];
        for (const Key& k : kKeys) {
            if (k.kind == TEXT) {
                char* field = reinterpret_cast<char*>(&r) + k.offset;
                Profile_GetString(section, k.name, k.fallback, field, static_cast<uint32_t>(k.size), ini);
            } else if (k.kind == NUMBER) {
                ReadNumber(section, k.name, k.fallback, &Word(r, k.offset), ini);
            } else {
                char size[16];
                // The sentinel shows whether FontSize is missing, as it can be in a section moved
                // by MigrateOldSection. FontNumber is consulted just in that case; a present
                // FontSize wins.
                Profile_GetString(section, "FontSize", kSentinel, size, sizeof size, ini);
                if (strcmp(size, kSentinel) == 0) {
                    char number[8];
                    Profile_GetString(section, "FontNumber", "", number, sizeof number, ini);
                    SetFontSize(r, FontSizeFromNumber(number));
                } else {
                    SetFontSize(r, atoi(size));
                }
            }
        }
        // A width or height of 0 means not set, so the shell's default takes its place in the
        // record.
        if (r.DeltaXCoord == 0)
            r.DeltaXCoord = Shell.DefaultSessionWidth;
        if (r.DeltaYCoord == 0)
            r.DeltaYCoord = Shell.DefaultSessionHeight;
        r.Defined = 1;
        ++Shell.DefinedSessionCount;
    }
}

void WriteDefinedSessions(const char* ini) {
    for (int n = 0; n < SESSION_COUNT; ++n) {
        SessionRecord& r = DefinedSessions[n];
        if (!r.NeedsSave)
            continue;
        char section[16];
        SectionName(section, sizeof section, n);
        // Deleting first also drops keys that are not in kKeys, such as FontNumber. For a removed
        // definition this is all there is to do, hence the test of Defined comes after it.
        Profile_WriteString(section, nullptr, nullptr, ini);
        if (!r.Defined)
            continue;
        for (const Key& k : kKeys) {
            char number[16];
            // Numbers and the font size are formatted into the local buffer, while a text is
            // passed straight from the record and so must end with a zero.
            const char* value = number;
            if (k.kind == TEXT)
                value = reinterpret_cast<const char*>(&r) + k.offset;
            else if (k.kind == NUMBER)
                snprintf(number, sizeof number, "%d", Word(r, k.offset));
            else
                snprintf(number, sizeof number, "%d", r.FontWidth * 100 + r.FontHeight);
            Profile_WriteString(section, k.name, value, ini);
        }
    }
    Flush(ini);
}

// Works through the profile functions alone. An empty key list means there is no legacy section
// and leaves the file's contents alone.
void MigrateOldSection(const char* ini) {
    Flush(ini);
    const std::string keys = ReadWhole("Termela", nullptr, ini);
    if (keys.empty())
        return;
    char section[16] = "";
    // The loop ends at the first section without a host. If the name is still empty afterwards,
    // all the numbered sections are taken and the legacy one stays.
    for (int n = 0; n < SESSION_COUNT && section[0] == '\0'; ++n) {
        char name[16];
        SectionName(name, sizeof name, n);
        if (!HasHost(name, ini))
            memcpy(section, name, sizeof section);
    }
    if (section[0] == '\0')
        return;
    // Every key goes over, FontNumber too: the reader derives the font size from it.
    Profile_WriteString(section, nullptr, nullptr, ini);
    // Steps from name to name over the zeros: after Hostname at 0 the next name starts at 9.
    for (size_t at = 0; at < keys.size(); at += strlen(keys.c_str() + at) + 1) {
        const char* key = keys.c_str() + at;
        if (*key != '\0')
            Profile_WriteString(section, key, ReadWhole("Termela", key, ini).c_str(), ini);
    }
    // The copies are flushed before the old section goes, so a stop between the two leaves the
    // definition twice rather than not at all.
    Flush(ini);
    Profile_WriteString("Termela", nullptr, nullptr, ini);
    Flush(ini);
}

// The history is emptied before the read, so a missing or unreadable file leaves it empty and not
// with older names.
void ReadHostList(const char* ini) {
    HostListReset();
    SettingsFileSteps& files = SettingsFiles();
    std::string bytes;
    switch (files.read(ini, &bytes)) {
    case SettingsFileSteps::READ_MISSING:
        if (files.create(ini))
            files.close();
        return;
    case SettingsFileSteps::READ_FAILED:
        return;
    case SettingsFileSteps::READ_OK:
        break;
    }
    for (const std::string& name : ParseHostList(bytes))
        HostListAdd(name.c_str());
}

// A missing file is no error here: the new text is then built from an empty old one. The settings
// file itself is not touched until the final replace.
void RewriteHostList(const char* ini) {
    SettingsFileSteps& files = SettingsFiles();
    ProgramShell& shell = EngineShell();
    const std::string temp = TemporaryBeside(ini);
    std::string old;
    if (files.read(ini, &old) == SettingsFileSteps::READ_FAILED) {
        ErrorBox(shell.mainWindow(), 316);
        shell.setStatusText("Error Opening Telnet Configuration file.");
        files.remove(temp.c_str());
        return;
    }
    const std::string text = RewriteHostListText(old, HostListNames());
    if (!files.create(temp.c_str())) {
        shell.setStatusText("Error Opening Intermediate file, Save Configuration failed.");
        ErrorBox(shell.mainWindow(), 323);
        return;
    }
    // The flush is tried just after a successful write.
    const bool written = files.write(text.data(), text.size()) && files.flush();
    // close stands first so that it runs after a failed write too. With the operands swapped, the
    // short circuit would skip it and leave the temporary file open.
    if (!files.close() || !written) {
        files.remove(temp.c_str());
        ErrorBox(shell.mainWindow(), 324);
        return;
    }
    if (!files.replace(temp.c_str(), ini)) {
        files.remove(temp.c_str());
        ErrorBox(shell.mainWindow(), 322);
    }
}

void LoadConfiguration(const char* ini) {
    // Migration comes first so that the moved section is already a numbered one when
    // ReadDefinedSessions looks for it.
    MigrateOldSection(ini);
    ReadDefinedSessions(ini);
    ReadHostList(ini);
}

void SaveConfiguration(const char* ini) {
    // RewriteHostList reads the file past the profile functions, so what they still hold has to
    // reach the disk before that.
    Flush(ini);
    if (Shell.HostListChanged) {
        RewriteHostList(ini);
        // The profile functions let go of the file they knew: the definitions go into the new one.
        Flush(ini);
    }
    WriteDefinedSessions(ini);
    Flush(ini);
}

int ReadPrintScreenSettings(const char* file, int slot) {
    // Eight bytes are enough because the call just asks whether the section has content; a cut
    // result still counts. Without the section the function returns 0 and BlankLines keeps its
    // value.
    char keys[8] = "";
    if (Profile_GetSection("PRINT SCREEN", keys, sizeof keys, file) == 0 || keys[0] == '\0')
        return 0;
    char value[8];
    Profile_GetString("PRINT SCREEN", "BlankLines", "0", value, sizeof value, file);
    LiveSessions[slot].BlankLines = static_cast<int16_t>(atoi(value));
    return LiveSessions[slot].BlankLines;
}

int RecvBuffCount(const char* ini) {
    Profile_WriteString(nullptr, nullptr, nullptr, ini);
    // A missing key gives 0 and so ends at 50 like other values below 1.
    int count = static_cast<int>(Profile_GetInt("TRMAIN", "RecvBuff", 0, ini));
    return count < 1 ? 50 : count;
}
