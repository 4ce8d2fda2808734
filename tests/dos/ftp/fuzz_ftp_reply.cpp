// Fuzz target over the reply reader and the PASV parser. The first byte sets the size of
// the pieces the control stream arrives in (and whether replies go to a 100-byte buffer
// or to the echo); every reply's text then goes through the PASV parser too.
#include "dos/ftp/PasvReply.h"
#include "dos/ftp/ReplyReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = (size_t)(data[0] & 0x3F) + 1;
    const bool echo = (data[0] & 0x40) != 0;
    const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t at = 0;
    dosftp::ReplyReader::Source source = [&](char* buffer, int room) {
        if (at >= stream.size())
            return 0;
        size_t n = std::min({piece, (size_t)room, stream.size() - at});
        std::memcpy(buffer, stream.data() + at, n);
        at += n;
        return (int)n;
    };
    size_t echoed = 0;
    dosftp::ReplyReader::Echo sink = [&](char) { ++echoed; };
    dosftp::ReplyReader reader;
    uint8_t numbers[6];
    for (int i = 0; i < 256; ++i) {
        char text[100];
        dosftp::ReplyReader::Status status;
        int code = echo ? reader.read(source, &sink, nullptr, 0, &status)
                        : reader.read(source, nullptr, text, sizeof text, &status);
        if (status == dosftp::ReplyReader::Reply) {
            if (code < 0 || code > 999)
                std::abort();
            if (!echo) {
                if (std::strlen(text) >= sizeof text)
                    std::abort();
                dosftp::ftp_parse_pasv(text, numbers);
            }
        } else if (status != dosftp::ReplyReader::ProtocolError) {
            break;   // the stream ended
        }
        if (reader.pending() > dosftp::ReplyReader::kBufferSize)
            std::abort();
    }
    dosftp::ftp_parse_pasv(stream.c_str(), numbers);
    return 0;
}
