// Whole runs of ping on the fake kernel and its virtual clock, each in a child process
// (the program ends by exiting): a host that never answers, and one whose replies
// come with forged ones for requests not sent yet.
#include "dos/ping/Ping.h"

#include "dos/netlib/Etc.h"
#include "tests/support/FakeKernel.h"

#include "platform/dos/DosClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// When each request went out, in virtual milliseconds. The child fills it and its exit seam prints
// it; fork gives the child its own memory, so the parent's copy stays empty.
std::vector<uint64_t> gSends;

struct PingRunResult {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// What a host sends back when a request goes out (nothing by default).
typedef std::function<void(veldar::FakeKernel* fake, uint16_t socket, const std::string& request)> Answerer;

// Forks, and runs ping_main in the child with its output sent to files. The parent waits, then
// reads both files and removes them. What the child measured comes back as text on its standard
// error: "exit 1 at" the time, then the time of each send.
PingRunResult runPing(std::vector<const char*> args, Answerer answer = nullptr)
{
    // Taken before the fork, so parent and child agree on the names, and test processes running
    // side by side do not share them.
    std::string stem = "ping_run_" + std::to_string(getpid());
    std::string outPath = stem + ".out", errPath = stem + ".err";
    // Otherwise text still in the stdio buffers would be copied into the child and written twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        setenv("ETC", TARNWELL_SOURCE_DIR "/dos/etc", 1);
        dosnet::etc_path_reset();
        veldar::FakeKernel* fake = new veldar::FakeKernel;
        fake->on_send = [fake, answer](uint16_t socket, const std::string& request) {
            gSends.push_back(dos::clock_ms());
            if (answer)
                answer(fake, socket, request);
        };
        // _exit skips the stdio buffers, so they are flushed by hand first. It also skips the exit
        // handlers the child inherited from the test program.
        dosping::ping_exit_seam = [](int status) {
            std::fflush(nullptr);
            std::fprintf(stderr, "exit %d at %llu; sends", status, (unsigned long long)dos::clock_ms());
            for (uint64_t t : gSends)
                std::fprintf(stderr, " %llu", (unsigned long long)t);
            std::fprintf(stderr, "\n");
            std::fflush(nullptr);
            _exit(status);
        };
        args.insert(args.begin(), "ping");
        args.push_back(nullptr);
        // The count leaves out the closing null pointer, as argc does.
        dosping::ping_main((int)args.size() - 1, const_cast<char**>(args.data()));
    }
    PingRunResult r;
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus its number, as a shell does; an abort would be
    // 134.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

TEST(PingRun, AHostThatNeverAnswers)
{
    PingRunResult r = runPing({"-c", "3", "127.0.0.1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
              "Sequence 0 timed out\n"
              "Sequence 1 timed out\n"
              "Sequence 2 timed out\n")
        << "no summary";
    unsigned long long exitAt = 0, first = 0, second = 0, third = 0;
    int status = -1;
    // The text must begin with "exit", so anything ping itself wrote to standard error fails here,
    // and so do fewer than three sends.
    ASSERT_EQ(std::sscanf(r.err.c_str(), "exit %d at %llu; sends %llu %llu %llu", &status, &exitAt, &first, &second,
                          &third),
              5)
        << r.err;
    // The PC timer ticks about 18.2 times a second, some 55 ms each, so 18 ticks are about 989 ms.
    EXPECT_NEAR((double)(second - first), 989.0, 20.0) << "18 ticks apart";
    EXPECT_NEAR((double)(exitAt - third), 10000.0, 60.0) << "ten seconds after the third request";
}

// The echo reply a host makes of a request, with the sequence number given.
std::string replyTo(const std::string& request, uint16_t seq)
{
    std::string ip(20, '\0');
    ip[0] = 0x45;
    ip[8] = 64;
    ip[9] = 1;
    std::string icmp = request;
    icmp[0] = 0;
    std::memcpy(&icmp[6], &seq, 2);
    return ip + icmp;
}

TEST(PingRun, RepliesToRequestsNotSentAreNotCounted)
{
    // Each request draws two forged replies for the next numbers, then its own.
    PingRunResult r = runPing({"-c", "4", "127.0.0.1"}, [](veldar::FakeKernel* fake, uint16_t socket,
                                                           const std::string& request) {
        // A socket address as bytes: length 16, family 2, port 0, then 127.0.0.1.
        const uint8_t from[16] = {16, 2, 0, 0, 127, 0, 0, 1};
        uint16_t seq;
        std::memcpy(&seq, request.data() + 6, 2);
        // The forged replies go in first. Request 0 draws 1, 2, 0: if 1 were accepted now, the
        // true reply to request 1 would later show as a duplicate.
        fake->inject(socket, replyTo(request, (uint16_t)(seq + 1)), from);
        fake->inject(socket, replyTo(request, (uint16_t)(seq + 2)), from);
        fake->inject(socket, replyTo(request, seq), from);
    });
    EXPECT_EQ(r.status, 0);
    for (const char* line : {"icmp_seq=0 ", "icmp_seq=1 ", "icmp_seq=2 ", "icmp_seq=3 ",
                             "4 packets transmitted, 4 packets received, 0% packet loss"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
    EXPECT_EQ(r.out.find("DUP"), std::string::npos) << r.out;
    // Request 3 is the last, so the forged 4 and 5 it draws never become numbers that were sent.
    EXPECT_EQ(r.out.find("icmp_seq=4"), std::string::npos) << r.out;
}

}  // namespace
