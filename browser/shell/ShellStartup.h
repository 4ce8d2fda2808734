// The start-up wiring of the shell: the web library reaches its protocol modules and
// converters by name, and nothing is installed until this runs, once before the
// first load.
#ifndef SHELLSTARTUP_H
#define SHELLSTARTUP_H

void Shell_InstallModules(void);

#endif
