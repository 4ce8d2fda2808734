// The message and string tables, made from the one list in HTErrorTexts.def.
#include "HTErrorTexts.h"

const char* const ERR_Messages[ERR_MESSAGE_COUNT] = {
#define ERR_MESSAGE(number, text) text,
#define ERR_STRING(id, text)
#include "HTErrorTexts.def"
#undef ERR_MESSAGE
#undef ERR_STRING
};

namespace {

struct StringEntry {
    unsigned id;
    const char* text;
};

const StringEntry kStrings[] = {
#define ERR_MESSAGE(number, text)
#define ERR_STRING(id, text) {id, text},
#include "HTErrorTexts.def"
#undef ERR_MESSAGE
#undef ERR_STRING
};

}  // namespace

const char* ERR_StringText(unsigned id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) return entry.text;
    return nullptr;
}
