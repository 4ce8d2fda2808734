// Conversion-choice benchmark: the built-in rows and 50 viewer presentations, chosen
// for a mix of formats. Prints figures only.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"

namespace {

// Used only for its address. It is zero-initialised and has no class table, so nothing may be put
// into it.
HTDataStream gMark;

// Takes the place of each converter installed below and returns the one fixed address, so the loop
// times the choice and not the building of a stream.
HTDataStream* mark(HTLoadRequest*, const char*, HTAtom, HTAtom, HTDataStream*) { return &gMark; }

}  // namespace

int main() {
    const char* const names[] = {"GIF_new", "XBM_new", "MIMEParser_new", "HTML_toPlain", "HTML_toPresent",
                                 "PlainToHTML", "HTPlain_new", "HTMLToHotList", "HTMLToGlobalHistory",
                                 "HTMLToMap", "SaveLocally", "SaveAndExecute"};
    for (const char* name : names) HTConvert_install(name, mark);
    // Sized once and never grown, because the next pointers and gPrefs.viewers point into its
    // storage.
    std::vector<ViewerRecord> viewers(50);
    for (size_t i = 0; i < viewers.size(); ++i) {
        std::string type = "application/x-viewer" + std::to_string(i);
        viewers[i].mimeType = HTAtom_intern(type.c_str());
        // The doubled percent sign leaves a literal %s in the command, so record 25 holds
        // "viewer25 %s".
        snprintf(viewers[i].command, sizeof viewers[i].command, "viewer%zu %%s", i);
        viewers[i].next = i + 1 < viewers.size() ? &viewers[i + 1] : nullptr;
    }
    // The list is in the preferences before the conversions are set up for the request.
    gPrefs.viewers = viewers.data();
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return 1;
    HTConversions_setup(request->conversions);
    request->outputFormat = HTAtom_intern("www/present");
    const HTAtom inputs[] = {HTAtom_intern("text/html"), HTAtom_intern("image/jpeg"),
                             HTAtom_intern("application/x-viewer25"), HTAtom_intern("www/mime")};
    const int kChoices = 200000;
    long chosen = 0;
    auto start = std::chrono::steady_clock::now();
    // Each of the four formats is asked for 50,000 times. Only an answer of &gMark counts, so a
    // format for which no installed converter is chosen lowers the printed number.
    for (int i = 0; i < kChoices; ++i) chosen += HTConvert_newStream(inputs[i % 4], request) == &gMark;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("conversion choice over %d conversions: %d in %.3f s, %.2f us each (%ld chosen)\n",
           HTList_length(request->conversions), kChoices, elapsed, elapsed * 1e6 / kChoices, chosen);
    // The records belong to a local vector, so the global pointer is cleared before that vector
    // goes away.
    gPrefs.viewers = nullptr;
    HTLoadRequest_free(request);
    return 0;
}
