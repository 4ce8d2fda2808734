// The program's test log: when TARNWELL_DELVANE_LOG names a file, help calls ("help
// COMMAND CONTEXT") and beeps ("beep TYPE") are written there instead of reaching the
// help viewer and the speaker.
#pragma once

// Installs the help presenter and the beep hook when the variable is set.
void InstallDelvaneTestLog();
