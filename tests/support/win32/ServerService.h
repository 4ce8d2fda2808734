// A server fixture's port as a service of the WinSock layer for the whole test program:
// the PORT of server.env in the state directory that the variable names (as
// tarnwell_use_server gives it) goes into a services file, which TARNWELL_SERVICES names.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The port; empty when the variable or the port is missing.
inline std::string UseServerAsService(const char* variable, const char* service, const char* file)
{
    const char* state = std::getenv(variable);
    if (!state)
        return "";
    std::ifstream env(std::string(state) + "/server.env");
    std::string port;
    for (std::string line; std::getline(env, line);)
        if (line.rfind("PORT=", 0) == 0)
            port = line.substr(5);
    if (port.empty())
        return "";
    std::ofstream(file) << service << " " << port << "/tcp\n";
    char full[MAX_PATH];
    ::GetFullPathNameA(file, sizeof full, full, nullptr);
    ::SetEnvironmentVariableA("TARNWELL_SERVICES", full);
    return port;
}
