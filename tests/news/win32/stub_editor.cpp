// The external editor of the compose tests: appends its command line to the file named by
// STUB_EDITOR_LOG and a line to the file it is given, as a person editing the post would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (const char* log = std::getenv("STUB_EDITOR_LOG")) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%s\n", GetCommandLineA());
            std::fclose(f);
        }
    }
    if (__argc > 1) {
        if (FILE* f = std::fopen(__argv[1], "ab")) {
            std::fputs("Edited in the editor\r\n", f);
            std::fclose(f);
        }
    }
    return 0;
}
