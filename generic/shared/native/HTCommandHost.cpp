// Natively there is no outside program to start: every start fails as a missing file
// would, and tests install a recorder in its place.
#include "HTCommand.h"

int HTCommand_systemStarter(const char*, const char*) { return 2; }
