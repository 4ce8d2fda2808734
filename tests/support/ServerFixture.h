// A real server's fixture as one case sees it (tests/README.md, "Real servers"): the state
// directory that TARNWELL_SERVER_<FIXTURE> names, the address and port of its server.env. A case
// that fails shows the server's last log lines when it ends, so that a server that died
// under the case says so instead of leaving a bare refusal or timeout.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

class ServerFixture {
public:
    explicit ServerFixture(const char* variable) : variable_(variable)
    {
        const char* dir = std::getenv(variable);
        dir_ = dir ? dir : "";
        std::ifstream env(dir_ + "/server.env");
        for (std::string line; std::getline(env, line);) {
            if (line.rfind("PORT=", 0) == 0)
                port = std::atoi(line.c_str() + 5);
            if (line.rfind("PID=", 0) == 0)
                pid_ = std::atoi(line.c_str() + 4);
            if (line.rfind("HOST=", 0) == 0)
                host = line.substr(5);
        }
    }

    ~ServerFixture()
    {
        if (!::testing::Test::HasFailure())
            return;
        std::printf("%s", lastLines().c_str());
    }

    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    const std::string& dir() const { return dir_; }

    // Why there is no port, for the assertion that needs one.
    std::string missing() const
    {
        if (dir_.empty())
            return variable_ + " is not set: the test runs with its server fixture (ctest)";
        return dir_ + "/server.env gives no port: the server did not start\n" + lastLines();
    }

    int port = 0;
    std::string host;

private:
    std::string lastLines() const
    {
        std::string text = "---- " + dir_ + "/server.log";
        if (ended())
            text += " (the server, process " + std::to_string(pid_) + ", has ended)";
        text += ", last lines:\n";
        std::ifstream log(dir_ + "/server.log");
        std::deque<std::string> tail;
        for (std::string line; std::getline(log, line);) {
            tail.push_back(line);
            if (tail.size() > 20)
                tail.pop_front();
        }
        for (const std::string& line : tail)
            text += line + "\n";
        return text + "----\n";
    }

    // Natively: the server's process is gone or a zombie. Under Wine there is no telling.
    bool ended() const
    {
#ifdef _WIN32
        return false;
#else
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t paren = text.rfind(')');
        return pid_ > 0 && (paren == std::string::npos || text.compare(paren, 3, ") Z") == 0);
#endif
    }

    std::string variable_;
    std::string dir_;
    int pid_ = 0;
};
