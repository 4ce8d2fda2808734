// The error texts of the error-text library: WinSock error codes and program-start
// codes below 32. Platform-neutral, so the texts are tested natively as well.
#ifndef VESPANE_TEXT_H
#define VESPANE_TEXT_H

#ifdef __cplusplus
extern "C" {
#endif

// Both write at most size bytes, the closing NUL included, and nothing for a null buffer
// or a size of 0 or less. They return the length written without the NUL.
int Vespane_SocketErrorText(char* buffer, int size, int code);
int Vespane_ExecErrorText(char* buffer, int size, int code);

#ifdef __cplusplus
}
#endif

#endif
