// The MIME header parser: the converter from "www/mime" that reads a reply's header,
// keeps Content-type, Content-length, Content-transfer-encoding and Location, and
// passes the body to the stream made for its content type.
#ifndef HTMIME_H
#define HTMIME_H

#include "HTFormat.h"
#include "HTStream.h"

enum {
    MIME_VALUE_MAX = 127,      // characters of a header value
    MIME_LOCATION_MAX = 1027   // characters of a Location value; a longer one counts as absent
};

// The converter for "www/mime" to "*/*" (installed as "MIMEParser_new"). The sink
// argument is not used: the body's stream is made when the header ends. Sets
// gContentLength to 0; none when memory runs out.
HTDataStream* MIMEParser_new(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                             HTDataStream* sink);

#endif
