// The entry point of a program written on the class library: it runs the one static
// application object. Programs link this object; test programs have their own main.
#include <windows.h>

#include "CWinApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
