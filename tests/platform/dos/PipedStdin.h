// A pipe in place of stdin for the length of a test, seen afresh by the console.
#pragma once
#include "platform/dos/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

class PipedStdin {
public:
    PipedStdin()
    {
        saved_ = dup(0);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        dup2(fds[0], 0);
        close(fds[0]);
        write_ = fds[1];
        dos::console_reset();
    }
    ~PipedStdin()
    {
        if (write_ >= 0)
            close(write_);
        dup2(saved_, 0);
        close(saved_);
        dos::console_reset();
    }
    PipedStdin(const PipedStdin&) = delete;
    PipedStdin& operator=(const PipedStdin&) = delete;

    void send(const std::string& text) { EXPECT_EQ(write(write_, text.data(), text.size()), (ssize_t)text.size()); }
    void end()
    {
        close(write_);
        write_ = -1;
    }

private:
    int saved_;
    int write_;
};
