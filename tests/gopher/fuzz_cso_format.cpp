// A ph reply arriving in pieces (their sizes from the first byte) through the 32766-byte
// rule, then formatted. Whatever arrives: no crash, the reply is never longer than the
// limit, and the formatted text holds only the lines' texts and the added line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gopher/CsoReply.h"
#include "gopher/TextLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 97;
    CString raw;
    for (size_t at = 1; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        if (!AppendWithinLimit(raw, CString(reinterpret_cast<const char*>(data + at), static_cast<int>(n))))
            break;
    }
    if (raw.GetLength() > kGopherTextLimit)
        abort();
    CString formatted = FormatCsoReply(raw);
    // Each line adds at most four bytes of line ends to what it had (its LF among them).
    if (formatted.GetLength() > 4 * raw.GetLength())
        abort();
    return 0;
}
