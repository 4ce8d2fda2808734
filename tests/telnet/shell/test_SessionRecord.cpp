// The session record's writers stay inside the fields they own, whatever the order of the
// fields: a definition whose every text is far too long must leave every other byte of
// the record as it was and each text cut, ended, inside its own field.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionSettings.h"
#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// A half-open byte range of the record, from offset up to but not including offset + size. The
// text flag picks the fields that get an overlong value and the cut check.
struct Field {
    const char* name;
    size_t offset, size;
    bool text;
};
// The member's name becomes the string too, and the test writes that string as the key, so a
// member must be spelled like its key in the definition.
#define TEXT_FIELD(f) {#f, offsetof(SessionRecord, f), sizeof(SessionRecord::f), true}
#define WORD_FIELD(f) {#f, offsetof(SessionRecord, f), sizeof(SessionRecord::f), false}

// What reading a definition may write.
const Field kDefinitionFields[] = {
    TEXT_FIELD(Hostname), TEXT_FIELD(Nickname), TEXT_FIELD(ConfigurationFile), TEXT_FIELD(IconFile),
    TEXT_FIELD(PortNumber), TEXT_FIELD(Choice1Emulator), TEXT_FIELD(Choice2Emulator), TEXT_FIELD(Choice3Emulator),
    TEXT_FIELD(Em1Displayedas), TEXT_FIELD(Em2Displayedas), TEXT_FIELD(Em3Displayedas),
    TEXT_FIELD(TranslationFile1), TEXT_FIELD(TranslationFile2), TEXT_FIELD(TranslationFile3),
    TEXT_FIELD(PrintScreenPort1), TEXT_FIELD(PrintScreenPort2), TEXT_FIELD(PrintScreenPort3),
    WORD_FIELD(SessionXCoord), WORD_FIELD(SessionYCoord), WORD_FIELD(DeltaXCoord), WORD_FIELD(DeltaYCoord),
    WORD_FIELD(ExtAttrFlagEm1), WORD_FIELD(ExtAttrFlagEm2), WORD_FIELD(ExtAttrFlagEm3), WORD_FIELD(ModNumFlagEm1),
    WORD_FIELD(ModNumFlagEm2), WORD_FIELD(ModNumFlagEm3), WORD_FIELD(AutoStartSession), WORD_FIELD(FontWidth),
    WORD_FIELD(FontHeight), WORD_FIELD(AutoFontResizing), WORD_FIELD(ScreenToCursor), WORD_FIELD(TN5250Col132Em1),
    WORD_FIELD(TN5250Col132Em2), WORD_FIELD(TN5250Col132Em3), WORD_FIELD(TN5250ColSep1), WORD_FIELD(TN5250ColSep2),
    WORD_FIELD(TN5250ColSep3), WORD_FIELD(VT220No8Bit1), WORD_FIELD(VT220No8Bit2), WORD_FIELD(VT220No8Bit3),
    WORD_FIELD(ScrollSpeed), WORD_FIELD(Defined),
};

struct Arrays : EngineFixture {
    Arrays() {
        LiveSessionsFree();
        SessionArraysAllocate();
        Shell.DefaultSessionWidth = 648, Shell.DefaultSessionHeight = 386;
        Shell.DefinedSessionCount = 0;
    }
    // Mirrors the constructor, so the base fixture's destructor finds the live sessions allocated
    // again.
    ~Arrays() {
        SessionArraysFree();
        LiveSessionsAllocate();
        Shell.DefinedSessionCount = 0;
    }
};

// The record after reading the definition into one filled with `fill`.
std::vector<uint8_t> ReadInto(const std::string& ini, uint8_t fill) {
    // The fill marks untouched bytes, so it must come after the allocation and right before the
    // read.
    memset(&DefinedSessions[0], fill, sizeof(SessionRecord));
    Shell.DefinedSessionCount = 0;
    ReadDefinedSessions(ini.c_str());
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&DefinedSessions[0]);
    return std::vector<uint8_t>(bytes, bytes + sizeof(SessionRecord));
}

// Gives nullptr for a byte in no listed field, such as padding or a member missing from the table.
const Field* Owner(size_t at) {
    for (const Field& f : kDefinitionFields)
        if (at >= f.offset && at < f.offset + f.size)
            return &f;
    return nullptr;
}
}  // namespace

TEST(SessionRecord, OverlongDefinitionTextsStayInTheirFields) {
    Arrays f;
    ConfigDir dir("record_overlong");
    // The check below expects size - 1 characters, so 300 is enough only for fields of at most 301
    // bytes.
    const std::string longText(300, 'x');
    std::string ini = "[Termela0]\n";
    for (const Field& field : kDefinitionFields)
        if (field.text)
            ini += std::string(field.name) + "=" + longText + "\n";
    // No member is called FontSize, so the loop above can't supply it. 712 is read as FontWidth 7
    // and FontHeight 12.
    ini += "FontSize=712\n";
    const std::string path = dir.write("netrig.ini", ini);

    // A byte that differs between the two runs was never written.
    const std::vector<uint8_t> a = ReadInto(path, 0xA5), b = ReadInto(path, 0x5A);
    ASSERT_EQ(Shell.DefinedSessionCount, 1);
    // 0xA5 and 0x5A differ in every bit, so an untouched byte can't compare equal. Equal bytes
    // were written by the reader and need an owner in the table.
    for (size_t at = 0; at < a.size(); ++at) {
        if (a[at] == b[at])
            EXPECT_NE(Owner(at), nullptr) << "byte " << at << " of the record was written by no field's reader";
    }
    for (const Field& field : kDefinitionFields) {
        if (!field.text)
            continue;
        const char* text = reinterpret_cast<const char*>(&a[field.offset]);
        // strnlen stops at the field's end. A text without its terminator gives size and fails,
        // while an 18-byte field cut properly gives 17.
        EXPECT_EQ(strnlen(text, field.size), field.size - 1) << field.name << " is cut, and ended, inside itself";
    }
}
