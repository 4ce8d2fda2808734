// The gopher program's one application object.
#include "DelvaneApp.h"

CDelvaneApp theApp;
