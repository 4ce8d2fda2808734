// The FileWriter stream and its two converters, the proposed name and prompt, and the
// table of viewer files.
#include "HTFWriter.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "HashTable.h"
#include "HTAlloc.h"
#include "HTCommand.h"
#include "HTError.h"
#include "HTFile.h"
#include "HTProgress.h"
#include "HTString.h"

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTFWRITE";

// The stream handed out is the base member, and the methods cast it back to FileWriter, so base
// has to stay first. The writer owns file, command and fileName; free_writer releases the two
// strings, while the file is closed by finish or abort beforehand.
struct FileWriter {
    HTDataStream base;
    int32_t expected;      // gContentLength when made; 0 unknown
    // Counts the bytes put in, before CRs are dropped, so that it can be compared with expected.
    int64_t written;
    FILE* file;
    char* command;         // the viewer's command line, or none
    HTLoadRequest* request;
    char* fileName;
    bool text;             // opened "w": the C library adds the CR of each line end
    bool pendingCR;        // a CR at the end of the last put, not written yet
    bool failed;
};

HTSaveAsAsker gAskSaveAs = nullptr;
size_t default_write(const void* bytes, size_t count, FILE* file) { return fwrite(bytes, 1, count, file); }
HTFileWrite gWrite = default_write;
int gNameCounter = 0;
HashTable* gTempFiles = nullptr;

const char* name_of(HTAtom atom) {
    const char* name = HTAtom_string(atom);
    return name ? name : "";
}

bool is_atom(HTAtom atom, const char* name) { return atom && strcmp(name_of(atom), name) == 0; }

// Plain ASCII ranges, so the C locale has no say in which letters pass.
bool safe_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string safe_part(const std::string& text) {
    std::string out;
    for (char c : text)
        if (safe_char(c)) out += c;
    return out;
}

// Cuts the text to size - 1 characters and ends it with a NUL. The test for size 0 also keeps size
// - 1 from wrapping round to a huge number.
void copy_out(char* out, size_t size, const std::string& text) {
    if (!out || size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A short count from gWrite is a failure. Zero bytes succeed without a call.
bool write_raw(FileWriter* me, const char* bytes, size_t n) {
    return n == 0 || gWrite(bytes, n, me->file) == n;
}

// Text files get their CRs from the C library; a CR LF that came over the network
// would turn into CR CR LF, so it goes down as LF.
bool write_text(FileWriter* me, const char* bytes, size_t n) {
    // Without a CR, held back or new, the bytes go down with no copy made.
    if (!me->pendingCR && !memchr(bytes, '\r', n)) return write_raw(me, bytes, n);
    std::string out;
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        // The CR is held until the next character is known, even across puts: "a\r" then "\nb"
        // writes "a" and "\nb", while "a\r" then "b" writes "a" and "\rb".
        if (me->pendingCR) {
            me->pendingCR = false;
            if (c != '\n') out += '\r';
        }
        if (c == '\r')
            me->pendingCR = true;
        else
            out += c;
    }
    return write_raw(me, out.data(), out.size());
}

// All three put methods end here. After the first failure later puts return 0 at once, so the
// error is reported once and nothing more is written.
int put(HTDataStream* stream, const char* bytes, size_t n) {
    FileWriter* me = reinterpret_cast<FileWriter*>(stream);
    if (me->failed) return 0;
    bool ok = me->text ? write_text(me, bytes, n) : write_raw(me, bytes, n);
    if (!ok) {
        me->failed = true;
        // Raises the global interrupt flag too, which FileWriter_finish also reads when it decides
        // whether the file stays.
        gInterrupted = 1;
        ERR_Report(2, me->fileName, nullptr);
        return 0;
    }
    me->written += static_cast<int64_t>(n);
    // The progress display takes 32 bits, so a count past INT32_MAX stays there. With no expected
    // length it gets -1 instead of a count.
    int32_t done = me->written > INT32_MAX ? INT32_MAX : static_cast<int32_t>(me->written);
    int abort = Progress_Update(me->expected > 0 ? done : -1);
    // An interrupt that was already set survives a progress call that asks for no abort.
    gInterrupted = gInterrupted || abort ? 1 : 0;
    return 1;
}

void free_writer(FileWriter* me) {
    HT_Free(me->command);
    HT_Free(me->fileName);
    HT_Free(me);
}

// The order matters: the held CR goes out first, then the file is closed so that its buffer
// reaches the disk, and after that the file is deleted or the viewer started on it. The stream is
// gone afterwards.
void FileWriter_finish(HTDataStream* stream) {
    FileWriter* me = reinterpret_cast<FileWriter*>(stream);
    // A CR as the very last byte had no LF after it, so it is written as it came.
    if (me->pendingCR && !me->failed && !write_raw(me, "\r", 1)) {
        me->failed = true;
        ERR_Report(2, me->fileName, nullptr);
    }
    // Data still in the C library's buffer can fail here, which is a failed write too.
    if (fclose(me->file) != 0 && !me->failed) {
        me->failed = true;
        ERR_Report(2, me->fileName, nullptr);
    }
    // A partial file is deleted and its viewer not started, whether the user broke off or a write
    // failed.
    if (gInterrupted || me->failed)
        remove(me->fileName);
    else if (me->command)
        RunCommandLine(me->command);
    free_writer(me);
}

// Drops a held CR, deletes the file and starts no viewer, even if a command was prepared.
void FileWriter_abort(HTDataStream* stream, const char*) {
    FileWriter* me = reinterpret_cast<FileWriter*>(stream);
    fclose(me->file);
    remove(me->fileName);
    free_writer(me);
}

int FileWriter_putChar(HTDataStream* stream, char c) { return put(stream, &c, 1); }
int FileWriter_putString(HTDataStream* stream, const char* text) { return put(stream, text, text ? strlen(text) : 0); }
// A negative length counts as 0; cast to size_t it would become an enormous block.
int FileWriter_putBlock(HTDataStream* stream, const char* bytes, int32_t length) {
    return put(stream, bytes, length > 0 ? static_cast<size_t>(length) : 0);
}

const HTDataStreamClass kFileWriterClass = {
    "FileWriter", FileWriter_finish, FileWriter_abort, FileWriter_putChar, FileWriter_putString, FileWriter_putBlock,
};

// The zeroed memory gives the starting state: no file, no command, nothing written, not failed.
// The progress range is set when the length is known, matching the -1 that put sends otherwise.
FileWriter* new_writer(HTLoadRequest* request) {
    FileWriter* me = static_cast<FileWriter*>(HT_Calloc(1, sizeof(FileWriter)));
    if (!me) {
        ERR_OutOfMemory(kSource, "HTFWriter_new");
        return nullptr;
    }
    me->base.isa = &kFileWriterClass;
    me->expected = gContentLength > 0 ? gContentLength : 0;
    me->request = request;
    if (me->expected > 0) Progress_SetRange(0, 100, me->expected);
    return me;
}

// The save-as question, with the tool bar's animation stopped while it is up.
int ask_save_as(const char* directory, char* name, const char* title) {
    // Without an asker the answer is Cancel, and the animation is left alone.
    if (!gAskSaveAs) return -1;
    BusyDisplay display = Busy_CurrentDisplay();
    // The earlier busy state is kept, so that a display that was idle before the question is idle
    // after it.
    int was = display.setBusy ? display.setBusy(0) : 0;
    int answer = gAskSaveAs(nullptr, directory, name, 2, title);
    if (display.setBusy) display.setBusy(was);
    return answer;
}

// Opens the file for the writer; the writer is freed when it cannot be opened.
HTDataStream* open_file(FileWriter* me, const char* path, const char* mode, int message) {
    // On failure the writer has been freed, so a caller must not touch it after a null result. A
    // failed copy of the name takes the same way out as a failed fopen.
    me->fileName = nullptr;
    HTSACopy(&me->fileName, path);
    me->file = me->fileName ? fopen(me->fileName, mode) : nullptr;
    if (!me->file) {
        ERR_Report(message, path, nullptr);
        free_writer(me);
        return nullptr;
    }
    // The second character of "wb" is 'b', that of "w" is the closing NUL.
    me->text = mode[1] != 'b';
    return &me->base;
}

}  // namespace

HTDataStream* SaveLocally(HTLoadRequest* request, const char* /*command*/, HTAtom input, HTAtom /*output*/,
                          HTDataStream* /*sink*/) {
    FileWriter* me = new_writer(request);
    if (!me) return nullptr;
    char name[FWRITER_NAME_SIZE];
    char prompt[256];
    HTFWriter_localName(name, sizeof name, gLoadingAddress, input);
    HTFWriter_promptText(prompt, sizeof prompt, input);
    if (ask_save_as(nullptr, name, prompt) < 0) {
        free_writer(me);
        return nullptr;
    }
    // An encoding already in the request wins; otherwise the suffix table's encoding for the type
    // is stored there.
    if (request && !request->contentEncoding) request->contentEncoding = HTFile_encodingForType(input);
    HTAtom encoding = request ? request->contentEncoding : 0;
    // Text mode is for the two text encodings. With an unknown encoding the file is binary, so its
    // bytes arrive unchanged.
    bool text = is_atom(encoding, "7bit") || is_atom(encoding, "8bit");
    return open_file(me, name, text ? "w" : "wb", 2);
}

HTDataStream* SaveAndExecute(HTLoadRequest* request, const char* command, HTAtom input, HTAtom /*output*/,
                             HTDataStream* /*sink*/) {
    FileWriter* me = new_writer(request);
    if (!me) return nullptr;
    char name[FWRITER_NAME_SIZE];
    HTFWriter_localName(name, sizeof name, gLoadingAddress, input);
    char directory[FWRITER_NAME_SIZE] = "";
    Prefs_GetTempDir(&gPrefs, sizeof directory, directory);
    std::string path;
    if (gPrefs.useTemporaryFiles) {
        // Joined as it stands, so the separator has to come at the end of the directory.
        path = std::string(directory) + name;
    } else {
        char prompt[256];
        HTFWriter_promptText(prompt, sizeof prompt, input);
        if (ask_save_as(directory, name, prompt) < 0) {
            free_writer(me);
            return nullptr;
        }
        path = name;
    }
    // Binary whatever the encoding, so the viewer gets the bytes as received. A file that cannot
    // be opened is neither remembered for deletion nor given a command.
    if (!open_file(me, path.c_str(), "wb", 3)) return nullptr;
    TempFiles_Add(me->fileName);
    if (command) {
        // The file name is supplied three times, so a command template can use it in up to three
        // places. The command runs from FileWriter_finish.
        const char* args[3] = {me->fileName, me->fileName, me->fileName};
        me->command = HTCommand_format(command, args, 3, 1);
    }
    return &me->base;
}

void HTFWriter_promptText(char* out, size_t size, HTAtom type) {
    std::string text = "Transfer ";
    long length = gContentLength;
    char number[64] = "";
    if (length > 0) {
        // Examples: 500 gives "500 byte", 5042 gives "5,042 byte", 20480 gives "20 KB" and 1500000
        // gives "1.4 MB". Divisions round down, and taking the remainder before multiplying by 10
        // keeps the product within 32 bits.
        if (length <= 998)
            snprintf(number, sizeof number, "%ld byte ", length);
        else if (length <= 9998)
            snprintf(number, sizeof number, "%ld,%03ld byte ", length / 1000, length % 1000);
        else if (length > 999998)
            snprintf(number, sizeof number, "%ld.%ld MB ", length / 1048576, (length % 1048576) * 10 / 1048576);
        else
            snprintf(number, sizeof number, "%ld KB ", length / 1024);
    }
    text += number;
    if (type && *name_of(type)) text += std::string("(") + name_of(type) + ") ";
    text += "file to:";
    copy_out(out, size, text);
}

// The base comes from before the first "." of the last path segment, the extension from after the
// last one: "/docs/my report.v2.gif" gives "myreport.gif".
void HTFWriter_localName(char* out, size_t size, const char* address, HTAtom type) {
    std::string whole = address ? address : "";
    size_t slash = whole.rfind('/');
    std::string segment = slash == std::string::npos ? whole : whole.substr(slash + 1);
    std::string base = safe_part(segment.substr(0, segment.find('.'))).substr(0, 8);
    // An address ending in "/" has an empty segment and gets "gtr0.", then "gtr1." and so on. The
    // counter moves only when a name is made up.
    if (base.empty()) base = "gtr" + std::to_string(gNameCounter++);
    std::string extension;
    size_t dot = segment.rfind('.');
    // An extension of up to four characters is taken from the address; a longer or empty one gives
    // way to the type's suffix.
    if (dot != std::string::npos && segment.size() - dot - 1 < 5) extension = safe_part(segment.substr(dot + 1));
    if (extension.empty()) {
        // For text/html the table gives ".htm", which becomes "htm". A type without a suffix ends
        // up with "tmp".
        const char* suffix = HTFile_suffixForType(type);
        if (suffix && *suffix == '.') ++suffix;
        extension = safe_part(suffix ? suffix : "").substr(0, 3);
    }
    if (extension.empty()) extension = "tmp";
    copy_out(out, size, base + "." + extension);
}

HTSaveAsAsker HTFWriter_setSaveAsAsker(HTSaveAsAsker asker) {
    HTSaveAsAsker previous = gAskSaveAs;
    gAskSaveAs = asker;
    return previous;
}

// A null argument puts fwrite back.
HTFileWrite HTFWriter_setFileWrite(HTFileWrite write) {
    HTFileWrite previous = gWrite;
    gWrite = write ? write : default_write;
    return previous;
}

void HTFWriter_install(void) {
    HTConvert_install("SaveLocally", SaveLocally);
    HTConvert_install("SaveAndExecute", SaveAndExecute);
}

void HTFWriter_resetNames(void) { gNameCounter = 0; }

void TempFiles_Init(void) {
    // Forgets the names held so far without deleting their files.
    if (gTempFiles) Hash_Delete(gTempFiles);
    gTempFiles = Hash_New();
}

void TempFiles_Add(const char* name) {
    if (!name) return;
    if (!gTempFiles) gTempFiles = Hash_New();
    if (gTempFiles) Hash_FindOrInsert(gTempFiles, name, nullptr, 0);
}

void TempFiles_DeleteAll(void) {
    if (!gTempFiles) return;
    // With the preference off the files stay on disk, but the table is dropped all the same. A
    // file that cannot be removed is passed over.
    if (gPrefs.deleteTempFilesOnExit) {
        for (int32_t i = 0; i < Hash_Count(gTempFiles); ++i) {
            const char* name = nullptr;
            if (Hash_GetAt(gTempFiles, i, &name, nullptr, nullptr) == 0 && name) remove(name);
        }
    }
    Hash_Delete(gTempFiles);
    gTempFiles = nullptr;
}
