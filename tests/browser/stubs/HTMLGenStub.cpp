// Stand-in for the HTML generator, PlainToHTML and the plain-text presenter.
#include "HTMLGen.h"
#include "StubLog.h"

// Logs each request for a generator or presenter and hands back a null stream, so no output
// reaches the target or sink. The command is logged as text, the request, target and sink only as
// ptr or null.
HTTagStream* HTMLGenerator(HTDataStream* target) {
    StubCall("HTMLGenerator").arg(target);
    return nullptr;
}

HTDataStream* PlainToHTML(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink) {
    StubCall("PlainToHTML").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

HTDataStream* HTPlain_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink) {
    StubCall("HTPlain_new").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}
