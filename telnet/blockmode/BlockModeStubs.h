// Until the block-mode emulators exist, their record-end calls only note what they saw,
// so that the telnet layer's side of the bargain can be checked.
#pragma once
#include <string>
#include <vector>

// One line per call: "Tn3270EndOfRecord state=1 buffers=1", "Tn5250EndOfRecord block=1".
extern std::vector<std::string> BlockModeStubCalls;
