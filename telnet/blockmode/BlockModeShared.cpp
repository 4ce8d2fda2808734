// The key-map entries, OEM flag and colour keys the 3270 and 5250 emulators share.
#include "BlockModeShared.h"

#include <string.h>

#include "telnet/engine/ConfigFiles.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/VtState.h"
#include "telnet/shell/include/SessionRecord.h"
#include "telnet/shell/include/ShellCalls.h"
#include "platform/profile/PrivateProfile.h"

namespace {
// The session key map's entry for the key: 1 used, 0 not used; -1 when there is none.
int MappedKey(int session, int keyNumber, int modifiers, int lockBits, const BlockKeyTarget& target) {
    const KeyMapEntry* e = FindKeyMapEntry(session, keyNumber, modifiers, lockBits);
    // -1 lets BlockModeKey go on to the default handling, while 0 and 1 both end the key there.
    if (e == nullptr)
        return -1;
    const SessionRecord& record = LiveSessions[session];
    switch (e->Kind) {
    case KEY_KIND_FUNCTION: {
        // Unknown names (-1) and the other emulators' functions are not ours.
        const int code = target.FunctionCode(e->Value.Code);
        if (code < 0)
            return 0;
        target.Code(static_cast<uint8_t>(code));
        return 1;
    }
    case KEY_KIND_TEXT:
        // A text that fills the whole array has no closing zero, so the size bounds the loop as
        // well.
        for (int i = 0; i < KEYMAP_TEXT_SIZE && e->Value.Text[i] != '\0'; ++i)
            target.Character(static_cast<uint8_t>(e->Value.Text[i]));
        return 1;
    case KEY_KIND_CHARACTER: target.Character(static_cast<uint8_t>(e->Value.Character)); return 1;
    case KEY_KIND_CODE: {
        // The loader keeps 16 bits; a host code is one byte.
        const uint8_t host = static_cast<uint8_t>(e->Value.Code & 0xFF);
        // The second half of the table, from 256, is indexed by host code; without a table the
        // byte goes through unchanged.
        target.Character(record.Translation != nullptr ? record.Translation[256 + host] : host);
        return 1;
    }
    default: return 1;
    }
}

int16_t OemFlag(const SessionRecord& r) {
    return r.ChoiceInUse == 1 ? r.OemConvertEm2 : r.ChoiceInUse == 2 ? r.OemConvertEm3 : r.OemConvertEm1;
}
}  // namespace

// The key map wins over the defaults, even when it answers 0: a key mapped to a function this
// emulator lacks is reported unused and does not fall back to its default code.
int BlockModeKey(int session, int code, int isCharacter, int keyNumber, int modifiers, int lockBits,
                 const BlockKeyTarget& target) {
    const int mapped = MappedKey(session, keyNumber, modifiers, lockBits, target);
    if (mapped >= 0)
        return mapped;
    if (!isCharacter) {
        const int c = target.DefaultCode(code, modifiers, keyNumber);
        if (c < 0)
            return 0;
        target.Code(static_cast<uint8_t>(c));
        return 1;
    }
    uint8_t c = static_cast<uint8_t>(code);
    // The conversion comes before the tests below, so they and the target see the converted
    // character.
    if (OemFlag(LiveSessions[session]))
        c = EngineSystem().ansiToOem(c);
    if (c == 0x08 || c == 0x09)
        return 1;   // they come as virtual keys too
    // Return alone and with modifiers 2 have codes of their own; with other modifiers it sends
    // nothing but still counts as used.
    if (c == 0x0D) {
        if (modifiers == 0)
            target.Code(target.Return);
        else if (modifiers == 2)
            target.Code(target.ShiftReturn);
        return 1;
    }
    target.Character(c);
    return 1;
}

int BlockModeColorKey(const char* section, const char* name, int session) {
    const SessionRecord& record = LiveSessions[session];
    char file[300], configuration[sizeof record.ConfigurationFile + 1];
    memcpy(configuration, record.ConfigurationFile, sizeof record.ConfigurationFile);
    configuration[sizeof record.ConfigurationFile] = '\0';   // the field need not end in a zero
    if (!ConfigFilePath(file, sizeof file, configuration))
        return -1;
    ReadPrintScreenSettings(file, session);
    char value[30];
    // The default "X" makes a missing key take the same way out as a value that starts with X.
    Profile_GetString(section, name, "X", value, sizeof value, file);
    if (value[0] == 'X')
        return -1;
    return VtColorIndex(value);
}

void BlockModeClickCell(SessionRecord& record, int* column, int* row) {
    // A cell size of zero or less counts as 1, which keeps the divisions below from dividing by
    // zero.
    const int cw = record.CellWidth > 0 ? record.CellWidth : 1, ch = record.CellHeight > 0 ? record.CellHeight : 1;
    // With 25 rows, cells 16 high and no view offset, ClickY 390 is row 24, the status row; it is
    // stored as 374 and gives row 23.
    if (record.ClickY / ch + record.ViewRow >= record.Rows - 1)
        record.ClickY = static_cast<int16_t>(record.ClickY - ch);
    *column = record.ClickX / cw + record.ViewColumn;
    *row = record.ClickY / ch + record.ViewRow;
}
