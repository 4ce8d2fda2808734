// A load that fails: the request's sink, if any, is aborted with "Load error", and
// the protocol modules return the result as their load result.
#ifndef HTLOADERROR_H
#define HTLOADERROR_H

struct HTLoadRequest;

// Minus the code. The sink frees itself in its abort, so the request forgets it.
int HTML_LoadError(struct HTLoadRequest* request, int code, const char* text);

// The text of the last load error (empty when it had none): the one trace a failed
// conversion leaves, since the report shows no box.
const char* HTML_LastLoadError(void);
void HTML_ClearLoadError(void);

#endif
