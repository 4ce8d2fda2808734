// What the ftp program's in-process tests share: a fresh program state, the exit seam
// turned into an exception, and the console output of a stretch of code.
#pragma once
#include "dos/ftp/BlockingHook.h"
#include "dos/ftp/Control.h"
#include "dos/ftp/DataConn.h"
#include "dos/ftp/NameMapping.h"
#include "dos/ftp/Program.h"
#include "dos/ftp/Settings.h"
#include "dos/ftp/Shell.h"
#include "dos/ftp/Transfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// Thrown where the program would have ended.
struct FtpExit {
    int status;
};

// The throw unwinds through the program's own code to the test's catch, so nothing after the exit
// call runs.
inline void throwExit(int status) { throw FtpExit{status}; }

// Puts the program's global state back, since tests in one process share it. Call it before
// changing a setting, because ftp_settings_defaults overwrites ftp_settings.
inline void resetFtp()
{
    dosftp::ftp_settings_defaults(&dosftp::ftp_settings);
    dosftp::ftp_control_reset();
    dosftp::ftp_shell_reset();
    dosftp::ftp_transfer_reset();
    dosftp::ftp_hook_reset();
    dosftp::ftp_mapping_reset();
    dosftp::ftp_port_state = -1;
    dosftp::ftp_exit_seam = throwExit;
}

// Standard output and standard error of everything between start and stop, fd 1 and 2
// included.
class Capture {
public:
    Capture() { start(); }
    ~Capture() { stop(); }
    void start()
    {
        // A second start would overwrite saved_ with the capture's own descriptors and lose the
        // real ones.
        if (active_)
            return;
        // Text still in the stdio buffers was printed before the capture; unflushed, it would end
        // up in the file.
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 1; fd <= 2; ++fd) {
            saved_[fd] = dup(fd);
            char name[] = "capture_XXXXXX";
            int f = mkstemp(name);
            // The name goes at once, but the file lives until its last descriptor closes, so no
            // capture file is left behind.
            unlink(name);
            dup2(f, fd);
            files_[fd] = f;
        }
        active_ = true;
    }
    void stop()
    {
        if (!active_)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 1; fd <= 2; ++fd) {
            // Must come after the flush, or buffered text would be missed, and before the closes,
            // as the unlinked file vanishes with its descriptors.
            text_[fd] = readAll(files_[fd]);
            dup2(saved_[fd], fd);
            close(saved_[fd]);
            close(files_[fd]);
        }
        active_ = false;
    }
    // Ends the capture as a side effect, so later output goes to the real stream until start is
    // called again.
    const std::string& out()
    {
        stop();
        return text_[1];
    }
    const std::string& err()
    {
        stop();
        return text_[2];
    }

private:
    static std::string readAll(int fd)
    {
        std::string text;
        // The descriptor shares its offset with its dup2 copy, so it stands at the end of what was
        // written.
        lseek(fd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, (size_t)n);
        return text;
    }
    bool active_ = false;
    int saved_[3] = {-1, -1, -1};
    int files_[3] = {-1, -1, -1};
    std::string text_[3];
};

inline std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Escapes for messages that name a failing row.
inline std::string shown(const std::string& text)
{
    std::string s;
    // unsigned char keeps bytes from 128 up positive: byte 0xE9 is 233 and comes out as \xe9,
    // where a negative char would print as more digits.
    for (unsigned char c : text) {
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else if (c == '\t')
            s += "\\t";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        } else
            s += (char)c;
    }
    return s;
}
