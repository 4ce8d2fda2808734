// A line client on the library, for the scripted peer: connects to 127.0.0.1:PORT,
// sends its line, waits (pending) for the answer line and prints it.
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Starts the library, connects over TCP, sends the line with CR LF added and collects what comes
// back until a line feed appears. The exit status carries the verdict: 2 for missing arguments, 1
// for a failed call or any other answer, and 0 only when the answer is exactly "hello back" with
// its CR LF.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peer_client PORT LINE\n");
        return 2;
    }
    if (dosnet::tcp_init() != 0) {
        dosnet::tcp_perror("peer_client: tcp_init");
        return 1;
    }
    int s = dosnet::socket(dosnet::AF_INET, dosnet::SOCK_STREAM, 0);
    dosnet::sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_len = 16;
    to.sin_family = dosnet::AF_INET;
    to.sin_port = dosnet::htons((uint16_t)std::atoi(argv[1]));
    to.sin_addr.s_addr = dosnet::inet_addr("127.0.0.1");
    if (dosnet::connect(s, reinterpret_cast<dosnet::sockaddr*>(&to), 16) != 0) {
        dosnet::tcp_perror("peer_client: connect");
        return 1;
    }
    std::string line = std::string(argv[2]) + "\r\n";
    // A short count is treated as a failure; the rest of the line is not sent again.
    if (dosnet::send(s, line.data(), (int)line.size(), 0) != (int)line.size()) {
        dosnet::tcp_perror("peer_client: send");
        return 1;
    }
    std::string answer;
    char buffer[256];
    // A stream keeps no message bounds, so the answer may arrive in pieces.
    while (answer.find('\n') == std::string::npos) {
        int n = dosnet::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) {
            dosnet::tcp_perror("peer_client: recv");
            return 1;
        }
        answer.append(buffer, (size_t)n);
    }
    std::printf("%s", answer.c_str());
    dosnet::sock_close(s);
    return answer == "hello back\r\n" ? 0 : 1;
}
