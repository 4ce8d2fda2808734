// Conversion lists, the wildcard match, the choice of a converter and the named
// converter slots that the built-in rows reach their converters through.
#include "HTFormat.h"

#include <string.h>

#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTLoad.h"
#include "HTOutOfMemory.h"
#include "HTString.h"

namespace {

// A conversion list holds rows of source format, target format and converter. The built-in rows do
// not hold a converter itself but a trampoline, a fixed function that looks in its gInstalled slot
// at the moment it is called. HTConversions_setup fills a list, HTConvert_install fills the slots,
// in either order, and HTConvert_newStream picks the best row for a request and calls it. The
// slots are shared by all lists, so one install changes what each of them does.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTFORMAT";

// These values index kSlotNames, gInstalled and kTrampolines alike, so a new slot needs its name
// and its trampoline at the same position, before SLOT_COUNT.
enum Slot {
    GIF_NEW, XBM_NEW, MIMEPARSER_NEW, HTML_TOPLAIN, HTML_TOPRESENT, PLAINTOHTML, HTPLAIN_NEW,
    HTMLTOHOTLIST, HTMLTOGLOBALHISTORY, HTMLTOMAP, SAVELOCALLY, SAVEANDEXECUTE, SLOT_COUNT
};

const char* const kSlotNames[SLOT_COUNT] = {
    "GIF_new", "XBM_new", "MIMEParser_new", "HTML_toPlain", "HTML_toPresent", "PlainToHTML",
    "HTPlain_new", "HTMLToHotList", "HTMLToGlobalHistory", "HTMLToMap", "SaveLocally", "SaveAndExecute",
};

HTConvertFn gInstalled[SLOT_COUNT] = {};

// One fixed function per slot, so a list made before a module installs its converter
// reaches it all the same.
template <int N>
HTDataStream* trampoline(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                         HTDataStream* sink) {
    HTConvertFn installed = gInstalled[N];
    return installed ? installed(request, command, input, output, sink) : nullptr;
}

const HTConvertFn kTrampolines[SLOT_COUNT] = {
    trampoline<0>, trampoline<1>, trampoline<2>, trampoline<3>, trampoline<4>,  trampoline<5>,
    trampoline<6>, trampoline<7>, trampoline<8>, trampoline<9>, trampoline<10>, trampoline<11>,
};

int slot_of(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (strcmp(kSlotNames[i], name) == 0) return i;
    }
    return -1;
}

struct BuiltIn {
    const char* from;
    const char* to;
    Slot slot;
    float quality;
};

const BuiltIn kBuiltIns[] = {
    {"image/gif", "www/inline_image", GIF_NEW, 1.0f},
    {"image/x-xbitmap", "www/inline_image", XBM_NEW, 0.8f},
    {"www/mime", "*/*", MIMEPARSER_NEW, 1.0f},
    {"text/html", "text/plain", HTML_TOPLAIN, 0.5f},
    {"text/html", "www/present", HTML_TOPRESENT, 1.0f},
    {"text/plain", "text/html", PLAINTOHTML, 1.0f},
    {"text/plain", "www/present", HTPLAIN_NEW, 1.0f},
    {"text/html", "www/hotlist", HTMLTOHOTLIST, 1.0f},
    {"text/html", "www/global_history", HTMLTOGLOBALHISTORY, 1.0f},
    {"text/html", "www/map", HTMLTOMAP, 1.0f},
    {"*/*", "www/present", SAVELOCALLY, 0.3f},
    {"*/*", "www/unknown", SAVELOCALLY, 0.3f},
};

// The entry is filled completely before it is linked, so a failure leaves the list as it was and
// frees what was made so far. The public setters drop the result, so their callers are not told.
HTConversion* add(HTList* list, const char* from, const char* to, HTConvertFn converter, const char* command,
                  float quality, float secs, float secsPerByte, const char* routine) {
    if (!list) return nullptr;
    HTConversion* conversion = static_cast<HTConversion*>(HT_Calloc(1, sizeof(HTConversion)));
    if (!conversion) {
        ERR_OutOfMemory(kSource, routine);
        return nullptr;
    }
    conversion->from = HTAtom_intern(from);
    conversion->to = HTAtom_intern(to);
    conversion->converter = converter;
    conversion->quality = quality;
    conversion->secs = secs;
    conversion->secsPerByte = secsPerByte;
    if (command && !HTSACopy(&conversion->command, command)) {
        HT_Free(conversion);
        ERR_OutOfMemory(kSource, routine);
        return nullptr;
    }
    if (!conversion->from || !conversion->to || !HTList_addObject(list, conversion)) {
        HT_Free(conversion->command);
        HT_Free(conversion);
        ERR_OutOfMemory(kSource, routine);
        return nullptr;
    }
    return conversion;
}

// The equality test is needed because HTFormat_wildMatch answers 0 for a pattern without a star,
// even when both names are the same.
bool covers(HTAtom pattern, HTAtom format) { return pattern == format || HTFormat_wildMatch(pattern, format); }

}  // namespace

void HTSetConversion(HTList* list, const char* from, const char* to, HTConvertFn converter, float quality,
                     float secs, float secsPerByte) {
    add(list, from, to, converter, nullptr, quality, secs, secsPerByte, "HTSetConversion");
}

void HTSetPresentation(HTList* list, const char* type, const char* command, float quality, float secs,
                       float secsPerByte) {
    add(list, type, "www/present", kTrampolines[SAVEANDEXECUTE], command, quality, secs, secsPerByte,
        "HTSetPresentation");
}

// Viewers come after the built-in rows and so stand in front of them. A viewer for text/html has
// quality 1.0, the same as the HTML_TOPRESENT row; it is met first and the equal row does not
// replace it, so the viewer wins.
void HTConversions_setup(HTList* list) {
    for (const BuiltIn& row : kBuiltIns) {
        HTSetConversion(list, row.from, row.to, kTrampolines[row.slot], row.quality, 0.0f, 0.0f);
    }
    for (const ViewerRecord* viewer = gPrefs.viewers; viewer; viewer = viewer->next) {
        const char* type = HTAtom_string(viewer->mimeType);
        if (type) HTSetPresentation(list, type, viewer->command, 1.0f, 3.0f, 0.0f);
    }
}

void HTConversions_free(HTList* list) {
    if (!list) return;
    // Disposing of the list frees its nodes only, so the entries must go first, while the nodes
    // still lead to them. The walk starts behind the head, which carries no object.
    for (HTList* node = list->next; node; node = node->next) {
        HTConversion* conversion = static_cast<HTConversion*>(node->object);
        if (!conversion) continue;
        HT_Free(conversion->command);
        HT_Free(conversion);
    }
    HTList_dispose(list);
}

int HTFormat_wildMatch(HTAtom pattern, HTAtom format) {
    if (!pattern || !format) return 0;
    const char* p = HTAtom_string(pattern);
    const char* f = HTAtom_string(format);
    if (!p || !f) return 0;
    if (strcmp(p, "*") == 0) return 1;
    if (!strchr(p, '*')) return 0;
    const char* p_slash = strchr(p, '/');
    const char* f_slash = strchr(f, '/');
    if (!p_slash || !f_slash) return 0;
    bool any_type = p_slash > p && p_slash[-1] == '*';
    bool any_subtype = p_slash[1] == '*';
    if (any_type && (any_subtype || HTStrCaseCompare(p_slash + 1, f_slash + 1) == 0)) return 1;
    if (any_subtype) {
        int p_type = static_cast<int>(p_slash - p);
        int f_type = static_cast<int>(f_slash - f);
        if (p_type == f_type && HTStrNCaseCompare(p, f, p_type) == 0) return 1;
    }
    return 0;
}

HTDataStream* HTConvert_newStream(HTAtom input, HTLoadRequest* request) {
    if (!request) return nullptr;
    HTAtom output = request->outputFormat;
    if (output == HTAtom_intern("*/*") || output == input) return request->sink;
    const HTConversion* best = nullptr;
    // Starts far below zero so that the first matching row is taken even when its quality is 0.
    float best_quality = -1.0e30f;
    for (HTList* node = request->conversions ? request->conversions->next : nullptr; node; node = node->next) {
        const HTConversion* conversion = static_cast<const HTConversion*>(node->object);
        if (!conversion || !covers(conversion->from, input) || !covers(conversion->to, output)) continue;
        // Newest first and only a strictly better one replaces it: among equals the
        // later registration wins.
        if (conversion->quality > best_quality) {
            best = conversion;
            best_quality = conversion->quality;
        }
    }
    // Only the winner is asked. When its slot is empty or it makes no stream, the caller gets none
    // and the next best row is not tried.
    if (!best || !best->converter) return nullptr;
    return best->converter(request, best->command, input, output, request->sink);
}

int HTConvert_install(const char* name, HTConvertFn converter) {
    int slot = slot_of(name);
    if (slot < 0) return 0;
    gInstalled[slot] = converter;
    return 1;
}

HTConvertFn HTConvert_byName(const char* name) {
    int slot = slot_of(name);
    // This is the trampoline and not the installed converter, so it stays valid across later
    // installs and is given even while the slot is empty.
    return slot < 0 ? nullptr : kTrampolines[slot];
}

void HTConvert_uninstallAll(void) {
    for (HTConvertFn& installed : gInstalled) installed = nullptr;
}
