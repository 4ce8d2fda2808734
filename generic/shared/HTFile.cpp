// The suffix table, file addresses as DOS paths, and loading a local file (or, for a file
// address of another host, the same path over FTP).
#include "HTFile.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTCopy.h"
#include "HTLoadError.h"
#include "HTOutOfMemory.h"
#include "HTString.h"
#include "HTTCP.h"
#include "HTURL.h"

// The first node is a head without a rule, so walks start at its next. The list owns its rules,
// and null means that it has not been built yet.
HTList* gSuffixes = nullptr;

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTFILE";

// The two fallback rules live outside the list, so find_rule cannot return them; HTFileFormat
// turns to them when no suffix matches.
HTSuffix gNoSuffix = {nullptr, 0, 0, 0, 1.0f};        // "*"
HTSuffix gUnknownSuffix = {nullptr, 0, 0, 0, 1.0f};   // "*.*"

struct BuiltIn {
    const char* suffixes;   // blank-separated, registered in this order
    const char* type;
    const char* encoding;
    float quality;
};

// The order counts where several rows share a type: HTFile_encodingForType takes the first rule of
// the type, HTFile_suffixForType the first short one. For application/postscript both settle on
// ".ai".
const BuiltIn kBuiltIns[] = {
    {".mime", "www/mime", "8bit", 1.0f},
    {".hqx", "application/mac-binhex40", "8bit", 0.7f},
    {".bin", "application/octet-stream", "binary", 1.0f},
    {".oda", "application/oda", "binary", 1.0f},
    {".pdf", "application/pdf", "binary", 1.0f},
    {".ai", "application/postscript", "8bit", 0.5f},
    {".PS .eps .ps", "application/postscript", "8bit", 0.8f},
    {".rtf", "application/x-rtf", "7bit", 1.0f},
    {".Z", "application/x-compressed", "binary", 1.0f},
    {".csh", "application/x-csh", "7bit", 0.5f},
    {".dvi", "application/x-dvi", "binary", 1.0f},
    {".hdf", "application/x-hdf", "binary", 1.0f},
    {".latex", "application/x-latex", "8bit", 1.0f},
    {".nc .cdf", "application/x-netcdf", "binary", 1.0f},
    {".sh", "application/x-sh", "7bit", 0.5f},
    {".tcl", "application/x-tcl", "7bit", 0.5f},
    {".tex", "application/x-tex", "8bit", 1.0f},
    {".texi .texinfo", "application/x-texinfo", "7bit", 1.0f},
    {".t .roff .tr", "application/x-troff", "7bit", 0.5f},
    {".man", "application/x-troff-man", "7bit", 0.5f},
    {".me", "application/x-troff-me", "7bit", 0.5f},
    {".ms", "application/x-troff-ms", "7bit", 0.5f},
    {".src", "application/x-wais-source", "7bit", 1.0f},
    {".zip", "application/zip", "binary", 1.0f},
    {".bcpio", "application/x-bcpio", "binary", 1.0f},
    {".cpio", "application/x-cpio", "binary", 1.0f},
    {".gtar", "application/x-gtar", "binary", 1.0f},
    {".shar", "application/x-shar", "8bit", 1.0f},
    {".sv4cpio", "application/x-sv4cpio", "binary", 1.0f},
    {".sv4crc", "application/x-sv4crc", "binary", 1.0f},
    {".tar", "application/x-tar", "binary", 1.0f},
    {".ustar", "application/x-ustar", "binary", 1.0f},
    {".snd .au", "audio/basic", "binary", 1.0f},
    {".aiff .aifc .aif", "audio/x-aiff", "binary", 1.0f},
    {".wav", "audio/x-wav", "binary", 1.0f},
    {".gif", "image/gif", "binary", 1.0f},
    {".ief", "image/ief", "binary", 1.0f},
    {".jpg .JPG .JPEG .jpeg", "image/jpeg", "binary", 1.0f},
    {".tif .tiff", "image/tiff", "binary", 1.0f},
    {".ras", "image/cmu-raster", "binary", 1.0f},
    {".pnm", "image/x-portable-anymap", "binary", 1.0f},
    {".pbm", "image/x-portable-bitmap", "binary", 1.0f},
    {".pgm", "image/x-portable-graymap", "binary", 1.0f},
    {".ppm", "image/x-portable-pixmap", "binary", 1.0f},
    {".rgb", "image/x-rgb", "binary", 1.0f},
    {".xbm", "image/x-xbitmap", "binary", 1.0f},
    {".xpm", "image/x-xpixmap", "binary", 1.0f},
    {".xwd", "image/x-xwindowdump", "binary", 1.0f},
    {".html .htm", "text/html", "8bit", 1.0f},
    {".c .h .C .cc .hh .m .f90 .txt", "text/plain", "7bit", 0.5f},
    {".rtx", "text/richtext", "7bit", 1.0f},
    {".tsv", "text/tab-separated-values", "7bit", 1.0f},
    {".etx", "text/x-setext", "7bit", 0.9f},
    {".MPG .mpg .MPEG .mpeg", "video/mpeg", "binary", 1.0f},
    {".qt .mov", "video/quicktime", "binary", 1.0f},
    {".avi", "video/x-msvideo", "binary", 1.0f},
    {".movie", "video/x-sgi-movie", "binary", 1.0f},
    {"*.*", "application/octet-stream", "binary", 0.1f},
    {"*", "text/plain", "7bit", 0.5f},
};

// A part keeps its delimiter, so "_gif" does not match the rule ".gif".
bool is_delimiter(char c) { return c == '.' || c == ',' || c == '_'; }
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Encodings are lowered because is_atom compares them exactly with "7bit" and "8bit"; a viewer's
// "8BIT" has to match as well.
HTAtom lowered_atom(const char* text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return HTAtom_intern(lowered.c_str());
}

// Tests just whether the list exists. HTSetSuffix creates it too, so a caller that sets rules
// first must call HTSuffixes_setup itself to get the built-in ones.
void ensure_setup() {
    if (!gSuffixes) HTSuffixes_setup();
}

// Ignores case and returns the first match, so "A.GIF" finds ".gif". Where two spellings are
// registered, such as ".PS" and ".ps", the earlier one answers for both.
HTSuffix* find_rule(const char* part) {
    for (HTList* node = gSuffixes ? gSuffixes->next : nullptr; node; node = node->next) {
        HTSuffix* rule = static_cast<HTSuffix*>(node->object);
        if (rule && HTStrCaseCompare(rule->suffix, part) == 0) return rule;
    }
    return nullptr;
}

// The viewers' comma-separated lists: an item without a "." ends its viewer's list.
void register_viewer(const ViewerRecord* viewer) {
    const char* type = HTAtom_string(viewer->mimeType);
    const char* encoding = HTAtom_string(viewer->encoding);
    const char* p = viewer->suffixes;
    while (*p) {
        const char* end = strchr(p, ',');
        // Trailing characters that are not letters or digits are trimmed and whatever precedes the
        // first "." is skipped, so " *.gif " registers ".gif". An item "*.*" is trimmed to nothing
        // and ends the list, which keeps viewers from replacing the fallback rule.
        std::string item(p, end ? static_cast<size_t>(end - p) : strlen(p));
        while (!item.empty() && !is_alnum(item.back())) item.pop_back();
        size_t dot = item.find('.');
        if (dot == std::string::npos) return;
        HTSetSuffixType(item.c_str() + dot, type, encoding, 1.0f);
        if (!end) return;
        p = end + 1;
    }
}

// The local path's last part names a DOS device (with any extension): opening it would wait.
bool is_device_name(const std::string& path) {
    // The colon counts as a separator, so "c:con" is recognised as well as "c:\con".
    size_t start = path.find_last_of("\\/:");
    std::string base = path.substr(start == std::string::npos ? 0 : start + 1);
    // Cut at the first ".", then freed of trailing blanks and put in capitals: "con .txt" becomes
    // "CON".
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    // COM1 to COM9 and LPT1 to LPT9. The size test comes first, so base[3] exists when it is read.
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// Unescaped as HTURL_unescape does; a NUL byte in it makes the path unusable.
bool has_escaped_nul(const char* text) {
    // Has to run on the escaped text, since after unescaping the NUL would simply end the string.
    // A whole escape is stepped over at once, so "%2500" is a "%" followed by two zeros and not a
    // NUL.
    for (const char* p = text; *p; ++p) {
        if (*p == '%' && p[1] && p[2]) {
            if (HTURL_hexValue(p[1]) * 16 + HTURL_hexValue(p[2]) == 0) return true;
            p += 2;
        }
    }
    return false;
}

// Paths stay in DOS form throughout, and are turned into the host's form just before stat and
// fopen.
std::string host_path(const char* dos_path) {
#ifdef _WIN32
    return dos_path;
#else
    // The native build stands on a POSIX file system.
    std::string path(dos_path);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
#endif
}

// Regular files only: devices and directories count as files that cannot be opened.
FILE* open_regular(const char* dos_path, bool text, int32_t* size) {
    // Tested on the name alone, before stat or fopen can touch the device.
    if (is_device_name(dos_path)) return nullptr;
    std::string path = host_path(dos_path);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // Text mode lets the C library turn CR LF into LF where the platform does so. Binary mode
    // leaves the bytes alone.
    FILE* file = fopen(path.c_str(), text ? "r" : "rb");
    if (!file) return nullptr;
    *size = info.st_size >= 0 && info.st_size <= INT32_MAX ? static_cast<int32_t>(info.st_size) : 0;
    return file;
}

bool is_atom(HTAtom atom, const char* name) {
    const char* text = HTAtom_string(atom);
    return text && strcmp(text, name) == 0;
}

}  // namespace

// Adds a rule or changes the one already there, and returns it. The table keeps ownership; null
// means no suffix or no memory.
HTSuffix* HTSetSuffix(const char* suffix, const char* type, const char* encoding, const char* language,
                      float quality) {
    if (!suffix) return nullptr;
    HTSuffix* rule = nullptr;
    if (strcmp(suffix, "*") == 0) {
        rule = &gNoSuffix;
    } else if (strcmp(suffix, "*.*") == 0) {
        rule = &gUnknownSuffix;
    } else {
        if (!gSuffixes) gSuffixes = HTList_new();
        for (HTList* node = gSuffixes ? gSuffixes->next : nullptr; node && !rule; node = node->next) {
            HTSuffix* r = static_cast<HTSuffix*>(node->object);
            // Exact comparison, unlike find_rule, so ".jpg" and ".JPG" are two rules that can be
            // set separately.
            if (r && strcmp(r->suffix, suffix) == 0) rule = r;
        }
        if (!rule) {
            rule = static_cast<HTSuffix*>(HT_Calloc(1, sizeof(HTSuffix)));
            // The rule joins the list last, when its suffix has been copied, so a failure at any
            // step leaves no half-made rule behind.
            if (!rule || !gSuffixes || !HTSACopy(&rule->suffix, suffix) || !HTList_addObject(gSuffixes, rule)) {
                if (rule) HT_Free(rule->suffix);
                HT_Free(rule);
                ERR_OutOfMemory(kSource, "HTSetSuffix");
                return nullptr;
            }
        }
    }
    // A null argument keeps what the rule had; in a new rule that is 0, meaning unknown. The
    // quality is replaced in every case.
    if (type) rule->type = HTAtom_intern(type);
    if (encoding) rule->encoding = lowered_atom(encoding);
    if (language) rule->language = HTAtom_intern(language);
    rule->quality = quality;
    return rule;
}

HTSuffix* HTSetSuffixType(const char* suffix, const char* type, const char* encoding, float quality) {
    return HTSetSuffix(suffix, type, encoding, nullptr, quality);
}

void HTSuffixes_setup(void) {
    if (!gSuffixes) gSuffixes = HTList_new();
    // Built-in rows go first and viewers last, so a viewer with the same spelling of a suffix
    // changes the built-in rule in place. Running this again updates the rules instead of doubling
    // them.
    for (const BuiltIn& row : kBuiltIns) {
        std::string list(row.suffixes);
        size_t from = 0;
        while (from < list.size()) {
            // ".tif .tiff" is cut at the blank into two rules with the same type, encoding and
            // quality.
            size_t blank = list.find(' ', from);
            std::string suffix = list.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
            HTSetSuffixType(suffix.c_str(), row.type, row.encoding, row.quality);
            if (blank == std::string::npos) break;
            from = blank + 1;
        }
    }
    for (const ViewerRecord* viewer = gPrefs.viewers; viewer; viewer = viewer->next) register_viewer(viewer);
}

// "paper.ps.Z" gives "paper", ".ps" and ".Z", and returns 3. A null entry follows the last part.
// The strings belong to the caller, who releases them with HTFile_freeParts.
int HTFile_splitSuffixes(const char* name, char* parts[SUFFIX_PARTS_ARRAY]) {
    if (!name || !parts) return 0;
    // Every part first, then the base name and the last ones that fit.
    std::string base;
    std::vector<std::string> rest;
    const char* p = name;
    while (*p && !is_delimiter(*p)) base += *p++;
    while (*p) {
        std::string part(1, *p++);
        while (*p && !is_delimiter(*p)) part += *p++;
        rest.push_back(part);
    }
    // One place is reserved for the base name. With too many suffixes the earliest are dropped,
    // because HTContentDescription reads from the end.
    size_t keep = rest.size() > SUFFIX_PARTS_MAX - 1 ? SUFFIX_PARTS_MAX - 1 : rest.size();
    int count = 0;
    parts[count] = nullptr;
    HTSACopy(&parts[count++], base.c_str());
    for (size_t i = rest.size() - keep; i < rest.size(); ++i) {
        parts[count] = nullptr;
        HTSACopy(&parts[count++], rest[i].c_str());
    }
    parts[count] = nullptr;
    return count;
}

void HTFile_freeParts(char* parts[SUFFIX_PARTS_ARRAY], int count) {
    for (int i = 0; i < count && i < SUFFIX_PARTS_ARRAY; ++i) {
        HT_Free(parts[i]);
        parts[i] = nullptr;
    }
}

HTFileDescription* HTContentDescription(char** parts, int count) {
    // A count of 1 is a base name without a suffix, which describes nothing.
    if (!parts || count < 2) return nullptr;
    ensure_setup();
    HTFileDescription found = {0, 0, 0, 1.0f};
    bool matched = false;
    // Stops at the first unknown part, so "v1.2/a.gif" is judged by ".gif" and ".2/a" ends the
    // walk. Part 0 is the base name and is not looked up.
    for (int i = count - 1; i >= 1; --i) {
        HTSuffix* rule = parts[i] ? find_rule(parts[i]) : nullptr;
        if (!rule) break;
        matched = true;
        // Walking backwards, the last suffix's fields come first and stay.
        if (!found.type) found.type = rule->type;
        if (!found.encoding) found.encoding = rule->encoding;
        if (!found.language) found.language = rule->language;
        // For "paper.ps.Z" the type is that of ".Z", and the quality is 1.0 times 0.8. A quality
        // of practically 0 counts as not given and is left out of the product.
        if (rule->quality > 1.0e-7f) found.quality *= rule->quality;
    }
    if (!matched) return nullptr;
    // The caller gets a heap copy of its own and frees it with HT_Free.
    HTFileDescription* description = static_cast<HTFileDescription*>(HT_Malloc(sizeof(HTFileDescription)));
    if (!description) {
        ERR_OutOfMemory(kSource, "HTContentDescription");
        return nullptr;
    }
    *description = found;
    return description;
}

// Returns a type in every case, and an encoding where one is asked for; the language may be 0. The
// name may be null, which gives the binary defaults.
HTAtom HTFileFormat(const char* name, HTAtom* encoding, HTAtom* language) {
    ensure_setup();
    HTAtom type = 0, enc = 0, lang = 0;
    if (name) {
        char* parts[SUFFIX_PARTS_ARRAY];
        int count = HTFile_splitSuffixes(name, parts);
        HTFileDescription* description = HTContentDescription(parts, count);
        HTFile_freeParts(parts, count);
        if (description) {
            type = description->type;
            enc = description->encoding;
            lang = description->language;
            HT_Free(description);
        } else {
            // "README" gets the rule "*", text/plain, and "data.xyz" gets "*.*",
            // application/octet-stream. A dot anywhere in the name counts, also in a directory
            // part.
            const HTSuffix& rule = strchr(name, '.') && gUnknownSuffix.type ? gUnknownSuffix : gNoSuffix;
            type = rule.type;
            enc = rule.encoding;
            lang = rule.language;
        }
    }
    // Also fills the gap when a matching rule carries no encoding or no type of its own.
    if (!enc) enc = HTAtom_intern("binary");
    if (!type) type = HTAtom_intern("application/octet-stream");
    if (encoding) *encoding = enc;
    if (language) *language = lang;
    return type;
}

HTAtom HTFile_encodingForType(HTAtom type) {
    ensure_setup();
    for (HTList* node = gSuffixes ? gSuffixes->next : nullptr; node; node = node->next) {
        HTSuffix* rule = static_cast<HTSuffix*>(node->object);
        // The first rule of the type decides, even if its encoding is 0. A type without a rule
        // gives 0 as well.
        if (rule && rule->type == type) return rule->encoding;
    }
    return 0;
}

// The result belongs to the rule and is good until HTFile_freeSuffixes.
const char* HTFile_suffixForType(HTAtom type) {
    ensure_setup();
    const char* first = nullptr;
    for (HTList* node = gSuffixes ? gSuffixes->next : nullptr; node; node = node->next) {
        HTSuffix* rule = static_cast<HTSuffix*>(node->object);
        if (!rule || rule->type != type) continue;
        if (!first) first = rule->suffix;
        // Looks for at most three characters after the dot. For text/html ".html" is too long and
        // is merely remembered, then ".htm" is returned; application/x-latex has nothing shorter
        // and falls back to ".latex".
        size_t limit = strchr(rule->suffix, '.') ? 4 : 3;
        if (strlen(rule->suffix) <= limit) return rule->suffix;
    }
    return first;
}

char* HTFile_localPath(const char* address) {
    if (!address) return nullptr;
    char* host = HTURL_parse(address, "", PARSE_HOST);
    // An empty host, this machine's own name and "localhost" all count as local.
    bool other_host = host && *host && HTStrCaseCompare(host, HTTCP_localHostName()) != 0 &&
                      HTStrCaseCompare(host, "localhost") != 0;
    HT_Free(host);
    if (other_host) return nullptr;
    char* path = HTURL_parse(address, "", PARSE_PATH | PARSE_PUNCTUATION);
    if (!path) return nullptr;
    // Unescaping comes before the search for a drive, so a bar written as "%7C" is found too.
    HTURL_unescape(path);
    // "/c:/dir" and "/c|/dir" name a drive: the leading "/" goes.
    if (strchr(path, ':') || strchr(path, '|')) my_strcpy(path, path + 1);
    int backslashes = 0;
    for (char* c = path; *c; ++c) {
        if (*c == '|') *c = ':';
        // The tests run one after the other, so a "/" just turned into a backslash is counted by
        // the next one.
        if (*c == '/') *c = '\\';
        if (*c == '\\') ++backslashes;
    }
    size_t length = strlen(path);
    // A closing backslash is dropped unless it is the sole one: "c:\dir\" becomes "c:\dir", but
    // "c:\" stays the root.
    if (length && path[length - 1] == '\\' && backslashes > 1) path[length - 1] = '\0';
    return path;
}

void HTFile_freeSuffixes(void) {
    // The rules are freed while the nodes still lead to them, and the list after that. With
    // gSuffixes null again, the next lookup builds the table anew.
    for (HTList* node = gSuffixes ? gSuffixes->next : nullptr; node; node = node->next) {
        HTSuffix* rule = static_cast<HTSuffix*>(node->object);
        if (!rule) continue;
        HT_Free(rule->suffix);
        HT_Free(rule);
    }
    HTList_dispose(gSuffixes);
    gSuffixes = nullptr;
    // The fallback rules are static and cannot be freed, so they are emptied to start from the
    // same state as the list.
    gNoSuffix = {nullptr, 0, 0, 0, 1.0f};
    gUnknownSuffix = {nullptr, 0, 0, 0, 1.0f};
}

// Tries the local file first, then FTP if the address names a host, and reports an error when
// neither works. A request without an anchor or an address returns -12 with no message.
int HTLoadFile(HTLoadRequest* request) {
    if (!request || !request->anchor) return -12;
    const char* physical = request->anchor->physical ? request->anchor->physical : request->anchor->address;
    if (!physical) return -12;
    std::string address(physical);

    char* path = HTURL_parse(address.c_str(), "", PARSE_PATH | PARSE_PUNCTUATION);
    // The check needs the path still escaped, so it stands before the unescaping.
    bool nul = path && has_escaped_nul(path);
    if (path) HTURL_unescape(path);
    HTAtom encoding = 0, language = 0;
    HTAtom type = HTFileFormat(path, &encoding, &language);
    HT_Free(path);
    // Set before the conversion, because a converter such as SaveLocally reads the encoding from
    // the request.
    request->contentEncoding = encoding;
    request->contentLanguage = language;

    // A path with a NUL in it is not opened locally.
    char* local = nul ? nullptr : HTFile_localPath(address.c_str());
    FILE* file = nullptr;
    int32_t size = 0;
    if (local) {
        bool text = is_atom(encoding, "7bit") || is_atom(encoding, "8bit");
        file = open_regular(local, text, &size);
        HT_Free(local);
    }
    if (file) {
        // Set before the conversion, as the file writer takes its expected length and its prompt
        // from it. A file larger than INT32_MAX has size 0 here, which the writer treats as
        // unknown.
        gContentLength = size;
        int result = HTConvert_file(type, file, request);
        fclose(file);
        // The chain has finished or aborted the request's sink with it.
        request->sink = nullptr;
        return result < 0 ? result : LOAD_DONE;
    }

    char* host = HTURL_parse(address.c_str(), "", PARSE_HOST);
    bool has_host = host && *host;
    HT_Free(host);
    // Also reached for "localhost" or this machine's own name when the file could not be opened.
    if (has_host) {
        std::string ftp = "ftp:";
        ftp += HTStrNCaseCompare(address.c_str(), "file:", 5) == 0 ? address.substr(5) : address;
        if (HTLoad_address(ftp.c_str(), request)) return LOAD_DONE;
    }
    // A missing file, a directory, a device name and a failed FTP load all end in this one
    // message.
    return HTML_LoadError(request, 403, "Can't access requested file.");
}
