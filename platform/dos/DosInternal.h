// What the DOS stand-in's own modules share; not for the programs.
#pragma once

namespace dos {
namespace internal {

// From a signal handler: Ctrl-Break was pressed (async-signal-safe).
void note_break();
// From a signal handler: put the terminal back as it was at start (async-signal-safe).
void restore_terminal();

}  // namespace internal
}  // namespace dos
