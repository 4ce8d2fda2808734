// The test provider's own code is an entry point that does nothing: its .def file forwards
// every export to wsock32. Linked without any run-time, so it loads from any folder.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
