// Format conversion: the conversions a request may use, the choice of the best one
// for a pair of formats, and the converter seam through which later modules plug in.
#ifndef HTFORMAT_H
#define HTFORMAT_H

#include "HTAtom.h"
#include "HTList.h"
#include "HTStream.h"

struct HTLoadRequest;

// Makes a stream that turns `input` into `output` and passes it on to `sink`; none
// when it cannot.
typedef HTDataStream* (*HTConvertFn)(struct HTLoadRequest* request, const char* command, HTAtom input,
                                     HTAtom output, HTDataStream* sink);

typedef struct HTConversion {
    HTAtom from;              // may be a wildcard: "*", "*/*", "type/*", "*/subtype"
    HTAtom to;                // may be a wildcard
    HTConvertFn converter;
    char* command;            // an external viewer's command line, or none
    float quality;            // 1.0 best
    float secs;               // cost estimates: stored, never read
    float secsPerByte;
} HTConversion;

// Both add at the front of the list, so the list runs newest first. The presentation
// goes to "www/present" through SaveAndExecute with a copy of the command.
void HTSetConversion(HTList* list, const char* from, const char* to, HTConvertFn converter, float quality,
                     float secs, float secsPerByte);
void HTSetPresentation(HTList* list, const char* type, const char* command, float quality, float secs,
                       float secsPerByte);
// The twelve built-in conversions, then one presentation per configured viewer.
void HTConversions_setup(HTList* list);
// Frees the entries, their commands and the list.
void HTConversions_free(HTList* list);

// 1 when the pattern is a wildcard that covers the format.
int HTFormat_wildMatch(HTAtom pattern, HTAtom format);

// The request's sink itself when its output format is "*/*" or the input format;
// otherwise the stream made by the best conversion (the later one among equals), or none.
HTDataStream* HTConvert_newStream(HTAtom input, struct HTLoadRequest* request);

// The built-in rows call converters by name: "GIF_new", "XBM_new", "MIMEParser_new",
// "HTML_toPlain", "HTML_toPresent", "PlainToHTML", "HTPlain_new", "HTMLToHotList",
// "HTMLToGlobalHistory", "HTMLToMap", "SaveLocally", and "SaveAndExecute" for the
// viewers. A name with nothing installed makes no stream. Installing none puts the
// empty one back; an unknown name gives 0.
int HTConvert_install(const char* name, HTConvertFn converter);
// The function that the rows of that name call: the same for every list.
HTConvertFn HTConvert_byName(const char* name);
// Every name back to nothing installed.
void HTConvert_uninstallAll(void);

#endif
