// The archie program's one application object.
#include "SeekmerApp.h"

CSeekmerApp theApp;
