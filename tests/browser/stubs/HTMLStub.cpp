// Stand-in for the HTML object and its converters.
#include "HTML.h"
#include "StubLog.h"

// Logs each request to build or convert an HTML document and returns a null stream, so nothing is
// parsed and the sink gets no data. The functions share one parameter list, so the name at the
// start of the log line tells the calls apart.
HTTagStream* HTML_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink) {
    StubCall("HTML_new").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

HTDataStream* HTML_toPresent(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                             HTDataStream* sink) {
    StubCall("HTML_toPresent").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

HTDataStream* HTML_toPlain(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                           HTDataStream* sink) {
    StubCall("HTML_toPlain").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}
