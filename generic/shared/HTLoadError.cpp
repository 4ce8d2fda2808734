// The load-error report that every protocol module and conversion fails through.
#include "HTLoadError.h"

#include <string>

#include "HTLoad.h"

namespace {
std::string gLastText;
}

int HTML_LoadError(HTLoadRequest* request, int code, const char* text) {
    gLastText = text ? text : "";
    if (request && request->sink) {
        HTDataStream* sink = request->sink;
        request->sink = nullptr;
        sink->isa->abort(sink, "Load error");
    }
    return -code;
}

const char* HTML_LastLoadError(void) { return gLastText.c_str(); }

void HTML_ClearLoadError(void) { gLastText.clear(); }
