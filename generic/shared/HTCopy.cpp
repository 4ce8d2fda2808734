// Copying a connection or file into a stream chain, and the conversions that choose
// the stream and between a block and a character copy.
#include "HTCopy.h"

#include <stdint.h>
#include <string.h>

#include <string>

#include "HTFormat.h"
#include "HTInputSocket.h"
#include "HTLoad.h"
#include "HTLoadError.h"
#include "HTProgress.h"

namespace {

// Moves bytes from a connection or an open file into a stream chain and then ends the chain. The
// HTConvert functions build the stream for a format, run one of the copy loops and pass its
// outcome to finish_or_abort, which calls either finish or abort, not both. The loops only feed
// data, so whoever calls one directly must end the stream. They share the gInterrupted flag, which
// they test as they go to stop early with -1.
const char* name_of(HTAtom atom) {
    const char* name = HTAtom_string(atom);
    return name ? name : "";
}

bool is_atom(HTAtom atom, const char* name) { return atom && strcmp(name_of(atom), name) == 0; }

// A block copy passes bytes on unchanged while the text copy loses CRs, so binary formats and
// encoded bodies must answer true here.
bool wants_block_copy(HTAtom format, const HTLoadRequest* request) {
    const char* name = name_of(format);
    if (is_atom(format, "application/octet-stream") || is_atom(format, "www/unknown")) return true;
    HTAtom encoding = request->contentEncoding;
    // Any encoding other than "7bit" and "8bit" makes even a text format go by blocks, since its
    // bytes are not text until decoded.
    if (encoding && !is_atom(encoding, "8bit") && !is_atom(encoding, "7bit")) return true;
    return strstr(name, "image/") || strstr(name, "video/");
}

int finish_or_abort(HTDataStream* stream, int copied) {
    if (copied < 0) {
        // A negative result means the data is incomplete, so the chain is told to abort instead of
        // finishing as if the document were whole.
        stream->isa->abort(stream, nullptr);
        return -1;
    }
    stream->isa->finish(stream);
    return LOAD_DONE;
}

}  // namespace

int32_t HTCopy_socketBinary(int handle, HTDataStream* stream) {
    if (gInterrupted || !stream) return -1;
    char buffer[INPUT_BUFFER_SIZE];
    int32_t total = 0;
    int got = 0;
    for (;;) {
        if (gInterrupted) return -1;
        got = HTInput_read(handle, buffer, INPUT_BUFFER_SIZE);
        if (got <= 0) break;
        // The sum stops at INT32_MAX: an overflow could turn a long transfer into a negative
        // number, which callers take for a failure.
        total = total > INT32_MAX - got ? INT32_MAX : total + got;
        // A stream that wants no more ends the copy with the total so far, so HTConvert_socket
        // still finishes it as a success.
        if (!stream->isa->putBlock(stream, buffer, got)) break;
    }
    return got < 0 ? got : total;
}

int HTCopy_file(FILE* file, HTDataStream* stream) {
    if (gInterrupted || !file || !stream) return -1;
    char buffer[INPUT_BUFFER_SIZE];
    for (;;) {
        if (gInterrupted) return -1;
        size_t got = fread(buffer, 1, sizeof buffer, file);
        if (got == 0) break;
        // A local file is read to its end: the answer of the stream is not looked at.
        stream->isa->putBlock(stream, buffer, static_cast<int32_t>(got));
    }
    // fread answers 0 both at the end and on an error; only ferror tells them apart.
    return ferror(file) ? -1 : 0;
}

int HTCopy_socketText(int handle, HTDataStream* stream) {
    if (gInterrupted || !stream) return -1;
    HTInputSocket* reader = HTInputSocket_new(handle);
    if (!reader) return -1;
    int result = 0;
    for (;;) {
        int c = HTInputSocket_getChar(reader);
        if (c < 0) {
            // A negative character means the end or a failure, and lastRead shows which. The loop
            // is left by break so that the reader is freed below.
            if (reader->lastRead < 0) result = -1;
            break;
        }
        stream->isa->putChar(stream, static_cast<char>(c));
        if (gInterrupted) {
            result = -1;
            break;
        }
    }
    HTInputSocket_free(reader);
    return result;
}

int HTConvert_socket(HTAtom format, int handle, HTLoadRequest* request) {
    if (!request) return -1;
    HTDataStream* stream = HTConvert_newStream(format, request);
    if (!stream) {
        std::string text = std::string("Sorry, can't convert from ") + name_of(format) + " to " +
                           name_of(request->outputFormat) + ".";
        return HTML_LoadError(request, 501, text.c_str());
    }
    // The byte total is reduced to 0 or -1 because only the sign matters to finish_or_abort.
    int copied = wants_block_copy(format, request) ? (HTCopy_socketBinary(handle, stream) < 0 ? -1 : 0)
                                                  : HTCopy_socketText(handle, stream);
    return finish_or_abort(stream, copied);
}

int HTConvert_file(HTAtom format, FILE* file, HTLoadRequest* request) {
    if (!request) return -1;
    HTDataStream* stream = HTConvert_newStream(format, request);
    if (!stream) return HTML_LoadError(request, 501, nullptr);
    // A file goes by blocks whatever its format, so its CRs reach the stream.
    return finish_or_abort(stream, HTCopy_file(file, stream));
}
