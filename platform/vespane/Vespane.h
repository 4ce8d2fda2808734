// The error-text library as the Windows programs call it: VESPANE.DLL, bound by ordinal
// (4 WinSock error text, 3 program-start error text), each given a buffer and its size.
#ifndef VESPANE_H
#define VESPANE_H

#ifdef __cplusplus
extern "C" {
#endif

int __stdcall VespaneExecErrorText(char* buffer, int size, int code);     // ordinal 3
int __stdcall VespaneSocketErrorText(char* buffer, int size, int code);   // ordinal 4

#ifdef __cplusplus
}
#endif

#endif
