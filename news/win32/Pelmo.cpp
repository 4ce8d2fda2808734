// The news reader's one application object.
#include "NewsApp.h"

CNewsApp theApp;
