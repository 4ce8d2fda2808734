// The Windows tests' side of recorder.exe: its path as Windows names it, a log of the
// test's own that the started programs inherit, and the runs it has recorded.
#ifndef RECORDERLOG_H
#define RECORDERLOG_H

#ifdef _WIN32
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

struct RecorderRun {
    std::string command;
    std::string directory;
};

class RecorderLog {
public:
    explicit RecorderLog(const std::string& name) {
        char here[MAX_PATH];
        GetCurrentDirectoryA(sizeof here, here);
        path_ = std::string(here) + "\\" + name;
        DeleteFileA(path_.c_str());
        SetEnvironmentVariableA("RECORDER_LOG", path_.c_str());
    }
    ~RecorderLog() { DeleteFileA(path_.c_str()); }

    // recorder.exe as a Windows path ("Z:\..."), from its build location.
    static std::string program() {
        std::string unix_path = RECORDER_EXE;
        std::string path = "Z:";
        for (char c : unix_path) path += c == '/' ? '\\' : c;
        return path;
    }
    static std::string programDirectory() {
        std::string path = program();
        return path.substr(0, path.rfind('\\'));
    }

    // The runs, once `count` are there or 10 s have passed: nothing waits for a program.
    std::vector<RecorderRun> runs(size_t count) const {
        std::vector<RecorderRun> out;
        for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(50)) {
            out = read();
            if (out.size() >= count) break;
        }
        return out;
    }
private:
    std::vector<RecorderRun> read() const {
        std::vector<RecorderRun> out;
        std::ifstream in(path_);
        std::string cmd, cwd;
        while (std::getline(in, cmd) && std::getline(in, cwd)) {
            if (cmd.rfind("cmd=", 0) == 0 && cwd.rfind("cwd=", 0) == 0) out.push_back({cmd.substr(4), cwd.substr(4)});
        }
        return out;
    }
    std::string path_;
};
#endif

#endif
