// X bitmaps: the C source of an XBM file (its #define sizes and its char or short
// array) read into one bit per pixel, leftmost pixel in the top bit, rows bottom-up
// and padded to 4 bytes.
#include <stdint.h>
#include <string.h>

#include "GIF.h"
#include "generic/shared/HTAlloc.h"
#include "Image.h"

namespace {

const int32_t kLinePiece = 512;
const int32_t kSizeMax = 32767;

// The text as the parser reads it: never past its length, a NUL as a blank.
struct Text {
    const char* bytes;
    int32_t length;
    int32_t at;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

// The next line, or piece of a longer one, without its end (CR, LF or CR LF); false
// at the end of the text.
bool next_line(Text& t, char* line, int32_t* length) {
    if (t.at >= t.length) return false;
    int32_t n = 0;
    while (t.at < t.length && n < kLinePiece && t.bytes[t.at] != '\r' && t.bytes[t.at] != '\n') {
        char c = t.bytes[t.at++];
        line[n++] = c ? c : ' ';
    }
    // Stopped at a line end rather than at the piece's size: step over it.
    if (n < kLinePiece && t.at < t.length) {
        if (t.bytes[t.at++] == '\r' && t.at < t.length && t.bytes[t.at] == '\n') t.at++;
    }
    line[n] = '\0';
    *length = n;
    return true;
}

// Splits at blanks and TABs; answers the number of words, at most `most`.
int split(char* line, char** words, int most) {
    int n = 0;
    char* p = line;
    while (n < most) {
        while (*p && is_blank(*p)) p++;
        if (!*p) break;
        words[n++] = p;
        while (*p && !is_blank(*p)) p++;
        if (*p) *p++ = '\0';
    }
    return n;
}

// A decimal size, saturating; a sign or other characters give 0, which is refused.
int32_t size_of(const char* text) {
    int64_t n = 0;
    if (!*text) return 0;
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return 0;
        if (n <= kSizeMax) n = n * 10 + (*p - '0');
    }
    return n > kSizeMax ? kSizeMax + 1 : static_cast<int32_t>(n);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next value of the array: blanks and line ends skipped, an optional "0x", hex
// digits; the rest up to "," or "}" is passed over. False at "}" or the end of the text.
bool next_value(Text& t, uint32_t* value) {
    while (t.at < t.length) {
        char c = t.bytes[t.at];
        if (c == '}') return false;
        if (!is_blank(c) && c != '\r' && c != '\n' && c != '{') break;
        t.at++;
    }
    if (t.at >= t.length) return false;
    uint32_t v = 0;
    if (t.at + 1 < t.length && t.bytes[t.at] == '0' && (t.bytes[t.at + 1] == 'x' || t.bytes[t.at + 1] == 'X'))
        t.at += 2;
    for (int d; t.at < t.length && (d = hex_digit(t.bytes[t.at])) >= 0; t.at++) v = (v << 4 | static_cast<uint32_t>(d)) & 0xFFFF;
    while (t.at < t.length && t.bytes[t.at] != ',' && t.bytes[t.at] != '}') t.at++;
    if (t.at < t.length && t.bytes[t.at] == ',') t.at++;
    *value = v;
    return true;
}

uint8_t reversed(uint32_t byte) {
    uint8_t b = static_cast<uint8_t>(byte);
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// The array's bytes into the rows: for short values each gives two bytes, low first,
// of which each file row keeps the first (width + 7) / 8.
uint8_t* read_array(Text& t, int32_t width, int32_t height, bool shorts) {
    size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    size_t stride = (rowBytes + 3) & ~static_cast<size_t>(3);
    size_t fileRow = shorts ? 2 * ((static_cast<size_t>(width) + 15) / 16) : rowBytes;
    uint8_t* pixels = static_cast<uint8_t*>(HT_Calloc(stride, static_cast<size_t>(height)));
    if (!pixels) return nullptr;
    size_t total = fileRow * static_cast<size_t>(height);
    size_t filled = 0;
    uint32_t value;
    while (filled < total && next_value(t, &value)) {
        int parts = shorts ? 2 : 1;
        for (int part = 0; part < parts && filled < total; part++, filled++) {
            size_t row = filled / fileRow;
            size_t column = filled % fileRow;
            if (column < rowBytes)
                pixels[(static_cast<size_t>(height) - 1 - row) * stride + column] = reversed(value >> (8 * part));
        }
    }
    // Values past the array are not looked at.
    return pixels;
}

}  // namespace

uint8_t* XBM_Parse(const char* text, int32_t length, int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    if (width) *width = 0;
    if (height) *height = 0;
    if (!text || length <= 0) return nullptr;
    Text t = {text, length, 0};
    char line[kLinePiece + 1];
    int32_t n;
    for (int32_t start = 0; next_line(t, line, &n); start = t.at) {
        char* words[6];
        int count = split(line, words, 6);
        if (count == 0) continue;
        if (strcmp(words[0], "#define") == 0 && count >= 3) {
            const char* name = strrchr(words[1], '_');
            name = name ? name + 1 : words[1];
            if (strcmp(name, "width") == 0) w = size_of(words[2]);
            else if (strcmp(name, "height") == 0) h = size_of(words[2]);
            continue;
        }
        if (strcmp(words[0], "static") != 0) continue;
        int at = 1;
        if (at < count && strcmp(words[at], "unsigned") == 0) at++;
        if (at >= count) return nullptr;
        bool shorts = strcmp(words[at], "short") == 0;
        if (!shorts && strcmp(words[at], "char") != 0) return nullptr;
        at++;
        // A pointer holds no bits.
        if (at < count && words[at][0] == '*') return nullptr;
        if (w <= 0 || h <= 0 || w > kSizeMax || h > kSizeMax || static_cast<int64_t>(w) * h > IMAGE_PIXELS_MAX)
            return nullptr;
        // The values follow the opening brace, on this line or a later one.
        const void* brace = memchr(text + start, '{', static_cast<size_t>(n));
        if (brace) t.at = static_cast<int32_t>(static_cast<const char*>(brace) - text) + 1;
        uint8_t* pixels = read_array(t, w, h, shorts);
        if (pixels) {
            if (width) *width = w;
            if (height) *height = h;
        }
        return pixels;
    }
    return nullptr;
}
