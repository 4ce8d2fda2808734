// The web library as a whole: putting every module's state back to program start.
#ifndef WEBLIB_H
#define WEBLIB_H

// Frees the anchors, the handler list and the suffix rules, empties the load and HTTP
// globals, the host cache and the last load error, clears gInterrupted and the abort
// request, and takes out every installed converter, load function, authorization hook
// and socket reader. For tests, between
// cases; atoms stay, since their texts live as long as the program.
void WebLib_ResetForTests(void);

#endif
