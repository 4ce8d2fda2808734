// Menu lines: type, display text, selector, host and port, split at TABs; LF or CR LF
// ends a line and "." the menu. Bytes, not C strings: a NUL is part of a field.
#include "MenuParser.h"

#include <cstring>

#include "ItemTypes.h"

// Cuts a byte stream that arrives in chunks of any size into lines and hands each valid item line
// to the sink. Feed joins a line split over chunks through m_carry, ParseLine cuts it into fields
// and ParsePort reads the fourth. Between calls m_ended stops all further parsing and m_dropping
// skips the rest of an oversized line. Finish leaves m_ended set, so Reset must come before the
// next transfer.
void GopherMenuParser::Reset()
{
    m_carry.Empty();
    m_ended = false;
    m_dropping = false;
}

void GopherMenuParser::Feed(const char* data, int length, GopherMenuSink& sink)
{
    int at = 0;
    while (!m_ended && at < length) {
        const void* lf = std::memchr(data + at, '\n', static_cast<size_t>(length - at));
        int end = lf ? static_cast<int>(static_cast<const char*>(lf) - data) : length;
        int piece = end - at;
        if (m_dropping) {
            if (lf)
                m_dropping = false;
        } else if (m_carry.GetLength() + piece > kMaxLine) {
            // The carried part counts too: 30000 bytes waiting and 3000 more exceed kMaxLine, and
            // both are discarded. With the LF already in this chunk nothing is left to skip.
            m_carry.Empty();
            m_dropping = !lf;
        } else if (!lf) {
            m_carry.Append(data + at, piece);
        } else if (m_carry.IsEmpty()) {
            ParseLine(data + at, piece, sink);
        } else {
            m_carry.Append(data + at, piece);
            // ParseLine empties m_carry at the end line, so it gets a separate string to read
            // from.
            CString line = m_carry;
            m_carry.Empty();
            ParseLine(line, line.GetLength(), sink);
        }
        // Without an LF end equals length, and this step ends the loop.
        at = end + 1;
    }
}

void GopherMenuParser::Finish()
{
    m_carry.Empty();
    m_dropping = false;
}

void GopherMenuParser::ParseLine(const char* line, int length, GopherMenuSink& sink)
{
    if (length > 0 && line[length - 1] == '\r')
        length--;
    if (length == 0)
        return;
    // Only the first byte is tested, so a line such as ".x" ends the menu as well.
    if (line[0] == '.') {
        m_ended = true;
        m_carry.Empty();
        return;
    }
    char type = line[0];
    if (!GopherItemTypes::IsValidType(type))
        return;
    // Fields 0-2 are texts, field 3 the port; a fifth and later are ignored.
    CString fields[3];
    unsigned short port = 0;
    int at = 1;
    // at may equal length: a TAB at the very end gives one more empty field. Fields that are
    // absent stay empty, and the port stays 0.
    for (int field = 0; field < 4 && at <= length; field++) {
        const void* tab = std::memchr(line + at, '\t', static_cast<size_t>(length - at));
        int end = tab ? static_cast<int>(static_cast<const char*>(tab) - line) : length;
        if (field < 3)
            fields[field] = CString(line + at, end - at);
        else
            port = ParsePort(line + at, end - at);
        if (!tab)
            break;
        at = end + 1;
    }
    sink.AddMenuItem(type, fields[0], fields[1], fields[2], port);
}

unsigned short GopherMenuParser::ParsePort(const char* text, int length)
{
    int i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                          text[i] == '\v' || text[i] == '\f'))
        i++;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    bool digits = false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
        digits = true;
        if (value <= 65535)
            value = value * 10 + (text[i] - '0');
    }
    // "70x" gives 70 and "-0" gives 0, while "-70" and "65536" are refused with 0.
    if (!digits || value > 65535 || (negative && value != 0))
        return 0;
    return static_cast<unsigned short>(value);
}
