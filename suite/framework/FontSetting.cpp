// The font values of an INI file: words split at blanks, TAB, CR and LF (commas count
// as blanks), nine numbers and the face.
#include "FontSetting.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t kFaceMax = LF_FACESIZE - 1;   // what a LOGFONT holds before its NUL

std::vector<std::string> Words(const char* value)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = value;; p++) {
        char c = *p;
        // The ending NUL counts as a separator too, so the last word is stored before the loop
        // stops. Runs of separators store nothing: "10,,5" is two words, and what follows an empty
        // place moves up.
        if (c == '\0' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (c == '\0')
                break;
        } else {
            word += c;
        }
    }
    return words;
}

// An optional sign and digits within 32 bits; anything else (a person's typing, an
// overflow) is 0 rather than a guess.
long Number(const std::vector<std::string>& words, size_t index)
{
    if (index >= words.size())
        return 0;
    const std::string& w = words[index];
    // Words stores no empty word, so the first character is there to read.
    size_t at = (w[0] == '-' || w[0] == '+') ? 1 : 0;
    if (at == w.size())
        return 0;
    long long n = 0;
    for (size_t i = at; i < w.size(); i++) {
        if (w[i] < '0' || w[i] > '9')
            return 0;
        n = n * 10 + (w[i] - '0');
        // Checked after each digit, so n cannot overflow. The limit lets 2147483648 through for
        // the negative edge; without a minus sign the later test turns it into 0.
        if (n > 0x80000000LL)
            return 0;
    }
    if (w[0] == '-')
        n = -n;
    if (n > 0x7FFFFFFFLL)
        return 0;
    return static_cast<long>(n);
}

// Keeps the low 16 bits only: 258 gives 1 and 2, and -1 gives 255 and 255.
void Unpack(long word, BYTE& high, BYTE& low)
{
    unsigned long w = static_cast<unsigned long>(word);
    high = static_cast<BYTE>((w >> 8) & 0xFF);
    low = static_cast<BYTE>(w & 0xFF);
}

int Pack(BYTE high, BYTE low) { return (static_cast<int>(high) << 8) | low; }

}  // namespace

BOOL ParseFontSetting(const char* value, LOGFONTA& font)
{
    if (!value)
        return FALSE;
    std::vector<std::string> words = Words(value);
    if (words.empty())
        return FALSE;
    // Cleared only once there is a word to read, so a FALSE result leaves the caller's font as it
    // was.
    std::memset(&font, 0, sizeof font);
    font.lfHeight = Number(words, 0);
    font.lfWidth = Number(words, 1);
    font.lfEscapement = Number(words, 2);
    font.lfOrientation = Number(words, 3);
    font.lfWeight = Number(words, 4);
    // The byte pairs and their order must match those FormatFontSetting packs.
    Unpack(Number(words, 5), font.lfItalic, font.lfUnderline);
    Unpack(Number(words, 6), font.lfStrikeOut, font.lfCharSet);
    Unpack(Number(words, 7), font.lfOutPrecision, font.lfClipPrecision);
    Unpack(Number(words, 8), font.lfQuality, font.lfPitchAndFamily);
    std::string face;
    // A face of several words was split like the rest and is joined again with single blanks, so
    // "MS Sans Serif" survives but a comma in a face becomes a blank.
    for (size_t i = 9; i < words.size() && face.size() < kFaceMax; i++) {
        if (!face.empty())
            face += ' ';
        face += words[i].substr(0, kFaceMax);
    }
    face = face.substr(0, kFaceMax);
    std::memcpy(font.lfFaceName, face.c_str(), face.size() + 1);
    return TRUE;
}

CString FormatFontSetting(const LOGFONTA& font)
{
    // The face is copied with a NUL forced at its end, since a full lfFaceName may have none for
    // the format to stop at.
    char face[LF_FACESIZE];
    std::memcpy(face, font.lfFaceName, kFaceMax);
    face[kFaceMax] = '\0';
    // The numbers need at most 84 characters: five of 11, four of 5 and nine commas.
    char text[sizeof face + 128];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%s", static_cast<int>(font.lfHeight),
                  static_cast<int>(font.lfWidth), static_cast<int>(font.lfEscapement),
                  static_cast<int>(font.lfOrientation), static_cast<int>(font.lfWeight),
                  Pack(font.lfItalic, font.lfUnderline), Pack(font.lfStrikeOut, font.lfCharSet),
                  Pack(font.lfOutPrecision, font.lfClipPrecision), Pack(font.lfQuality, font.lfPitchAndFamily), face);
    return text;
}

LOGFONTA DefaultSuiteFont(int logPixelsY)
{
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    // The negative sign asks for a character height rather than a cell height; at 96 pixels an
    // inch it is -13.
    font.lfHeight = -(10 * logPixelsY / 72);
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    return font;
}
