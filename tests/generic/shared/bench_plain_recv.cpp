// The yardstick of bench_sockets.py: one download by a plain blocking recv loop of
// 4096-byte reads (the library's read size), straight on the system's sockets with no
// layer, binding or pump; not a test. Prints the bytes of the body and the seconds from
// the connect to the end of the data.
// Usage: bench_plain_recv http PORT PATH | ftp PORT FILE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>

#ifdef _WIN32
#include <winsock.h>
typedef int socklen_t;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
typedef int SOCKET;
const SOCKET INVALID_SOCKET = -1;
inline int closesocket(SOCKET s) { return close(s); }
#endif

namespace {

SOCKET connect_to(unsigned long address, int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(port));
    to.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

void send_text(SOCKET s, const std::string& text) { send(s, text.data(), static_cast<int>(text.size()), 0); }

// Counts all that comes until the peer closes, keeping the first 4 KiB in `head`.
long long drain(SOCKET s, std::string* head) {
    char buffer[4096];
    long long total = 0;
    for (;;) {
        int got = recv(s, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        if (head && head->size() < 4096) head->append(buffer, static_cast<size_t>(got));
        total += got;
    }
    return total;
}

// One FTP reply, its continuation lines included; the reply's code.
int ftp_reply(SOCKET s, std::string* text) {
    std::string all;
    char c;
    for (;;) {
        std::string line;
        while (recv(s, &c, 1, 0) == 1) {
            line += c;
            if (c == '\n') break;
        }
        if (line.empty()) return -1;
        all += line;
        if (line.size() >= 4 && line[3] == ' ' && (all.size() == line.size() || all.compare(0, 3, line, 0, 3) == 0))
            break;
    }
    if (text) *text = all;
    return atoi(all.c_str());
}

long long http_get(unsigned long address, int port, const char* path) {
    SOCKET s = connect_to(address, port);
    if (s == INVALID_SOCKET) return -1;
    send_text(s, std::string("GET ") + path + " HTTP/1.0\r\n\r\n");
    std::string head;
    long long total = drain(s, &head);
    closesocket(s);
    size_t end = head.find("\r\n\r\n");
    return end == std::string::npos ? -1 : total - static_cast<long long>(end + 4);
}

long long ftp_retr(unsigned long address, int port, const char* file) {
    SOCKET control = connect_to(address, port);
    if (control == INVALID_SOCKET) return -1;
    std::string text;
    ftp_reply(control, nullptr);
    const char* const login[] = {"USER anonymous\r\n", "PASS bench@\r\n", "TYPE I\r\n"};
    for (const char* command : login) {
        send_text(control, command);
        ftp_reply(control, nullptr);
    }
    send_text(control, "PASV\r\n");
    if (ftp_reply(control, &text) != 227) return -1;
    int n[6];
    size_t open = text.find('(');
    if (open == std::string::npos ||
        sscanf(text.c_str() + open + 1, "%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6)
        return -1;
    SOCKET data = connect_to(address, n[4] * 256 + n[5]);
    if (data == INVALID_SOCKET) return -1;
    send_text(control, std::string("RETR ") + file + "\r\n");
    ftp_reply(control, nullptr);
    long long total = drain(data, nullptr);
    closesocket(data);
    ftp_reply(control, nullptr);
    send_text(control, "QUIT\r\n");
    closesocket(control);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (strcmp(argv[1], "http") != 0 && strcmp(argv[1], "ftp") != 0)) {
        fprintf(stderr, "usage: bench_plain_recv http PORT PATH | ftp PORT FILE\n");
        return 2;
    }
#ifdef _WIN32
    WSADATA wsa;
    if (WSAStartup(0x0101, &wsa) != 0) return 1;
#endif
    unsigned long loopback = inet_addr("127.0.0.1");
    int port = atoi(argv[2]);
    auto start = std::chrono::steady_clock::now();
    long long bytes =
        strcmp(argv[1], "http") == 0 ? http_get(loopback, port, argv[3]) : ftp_retr(loopback, port, argv[3]);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("plain recv, %s: %lld bytes in %.3f s: %.1f MB/s\n", argv[1], bytes, s, bytes > 0 ? bytes / s / 1e6 : 0.0);
#ifdef _WIN32
    WSACleanup();
#endif
    return bytes > 0 ? 0 : 1;
}
