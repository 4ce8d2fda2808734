// The web library as a whole: putting every module's state back to program start.
#ifndef WEBLIB_H
#define WEBLIB_H

// Frees the anchors, the handler list, the suffix rules and the authorization records,
// empties the load and HTTP globals, the host cache and the last load error, clears
// gInterrupted and the abort request, and takes out every installed converter, load
// function, authorization hook, save-as asker, file write, process starter and socket
// reader, and the counter of made-up file names. For tests, between cases; atoms stay,
// since their texts live as long as the program.
void WebLib_ResetForTests(void);

#endif
