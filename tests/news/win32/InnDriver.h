// What the programs that drive the news reader against a private INN share: a fixture ETC
// copied into a work folder that becomes ETC, the server's port as the nntp service, and
// the application started as a program starts it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/suite/framework/win32/FrameworkTest.h"

// Empties work, copies the fixture's files into it and makes it ETC; its path.
inline std::string UseFixtureEtc(const char* fixture, const std::filesystem::path& work)
{
    namespace fs = std::filesystem;
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(fixture))
        fs::copy_file(entry.path(), work / entry.path().filename());
    const std::string etc = work.string();
    SetEnvironmentVariableA("ETC", etc.c_str());
    _putenv(("ETC=" + etc).c_str());
    return etc;
}

// The port in server.env of the state directory the variable names, as the nntp service
// (a services file in work); false when there is none.
inline bool UseInnAsNntp(const char* variable, const std::filesystem::path& work)
{
    const char* state = std::getenv(variable);
    std::string port;
    std::ifstream env(std::string(state ? state : "") + "/server.env");
    for (std::string line; std::getline(env, line);)
        if (line.rfind("PORT=", 0) == 0)
            port = line.substr(5);
    if (port.empty())
        return false;
    const std::string services = (work / "services").string();
    std::ofstream(services) << "nntp " << port << "/tcp\n";
    SetEnvironmentVariableA("TARNWELL_SERVICES", services.c_str());
    return true;
}

// Started with its event window off the display.
inline void StartDriverApp(TestNetApp& app)
{
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    EventWindowPlace place;
    app.InitInstance();
}
