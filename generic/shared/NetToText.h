// The line-end filter in front of a stream: CR LF becomes LF, any other CR passes.
#ifndef NETTOTEXT_H
#define NETTOTEXT_H

#include "HTStream.h"

// A new filter (class "NetToText") over `next`; none when memory runs out.
HTDataStream* NetToText(HTDataStream* next);

#endif
