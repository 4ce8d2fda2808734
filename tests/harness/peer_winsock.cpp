// A Windows client of the scripted peer: proves that a test program under Wine reaches
// it on the port given in PEER_PORT and on the command line.
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* port = std::getenv("PEER_PORT");
    if (port == nullptr || argc < 2 || std::strcmp(port, argv[1]) != 0) {
        std::fprintf(stderr, "PEER_PORT %s, argument %s\n", port ? port : "(unset)", argc > 1 ? argv[1] : "(none)");
        return 2;
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(1, 1), &wsa) != 0) {
        std::fprintf(stderr, "WSAStartup failed\n");
        return 2;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(std::atoi(port)));
    addr.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (s == INVALID_SOCKET || connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "connect failed: %d\n", WSAGetLastError());
        return 1;
    }
    const char hello[] = "HELLO tarnwell\r\n";
    send(s, hello, sizeof hello - 1, 0);
    std::string reply;
    char c;
    while (reply.size() < 100 && recv(s, &c, 1, 0) == 1) {
        reply += c;
        if (c == '\n')
            break;
    }
    closesocket(s);
    WSACleanup();
    if (reply != "OK 1\r\n") {
        std::fprintf(stderr, "reply \"%s\"\n", reply.c_str());
        return 1;
    }
    return 0;
}
