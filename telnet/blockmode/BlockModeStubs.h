// Until the 5250 emulator exists, its calls only note what
// they saw, so that the callers' side of the bargain can be checked.
#pragma once
#include <string>
#include <vector>

// One line per call while BlockModeStubsRecording is set (tests set it; the program never
// does, so a host cannot grow the list): "Tn5250EndOfRecord block=1 session=0".
extern bool BlockModeStubsRecording;
extern std::vector<std::string> BlockModeStubCalls;
