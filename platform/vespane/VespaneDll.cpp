// VESPANE.DLL: the two exports over the shared texts.
#include "Vespane.h"
#include "VespaneText.h"

extern "C" int __stdcall VespaneExecErrorText(char* buffer, int size, int code)
{
    return Vespane_ExecErrorText(buffer, size, code);
}

extern "C" int __stdcall VespaneSocketErrorText(char* buffer, int size, int code)
{
    return Vespane_SocketErrorText(buffer, size, code);
}
