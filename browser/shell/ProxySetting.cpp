// Proxy split and compose.
#include "ProxySetting.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

void copy_cut(char* out, size_t size, const std::string& text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

// atoi without its overflow: a setting from brovia.ini may hold any digits.
int port_number(const char* text) {
    long value = strtol(text, nullptr, 10);
    // strtol saturates at the limits of long; this narrows further where long is wider than int.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (int)value;
}

}  // namespace

void Proxy_Split(const char* setting, char host[PROXY_HOST_FIELD], char port[PROXY_PORT_FIELD]) {
    host[0] = port[0] = '\0';
    const char* slash = setting ? strchr(setting, '/') : nullptr;
    if (!slash) return;
    const char* start = slash + 1;
    if (*start) start++;   // past "//", or what stands there
    const char* end = strchr(start, ':');
    int number = 0;
    if (end) {
        number = port_number(end + 1);
    } else {
        end = strchr(start, '/');
        if (!end) end = start + strlen(start);
    }
    copy_cut(host, PROXY_HOST_FIELD, std::string(start, end));
    copy_cut(port, PROXY_PORT_FIELD, std::to_string(number > 0 ? number : 80));
}

void Proxy_Compose(const char* host, const char* port, char* setting, size_t size) {
    if (!setting || size == 0) return;
    std::string h = std::string(host ? host : "").substr(0, PROXY_HOST_FIELD - 2);
    if (h.empty()) {
        setting[0] = '\0';
        return;
    }
    // Seven characters at most reach atoi, so the value stays within an int.
    int number = atoi(std::string(port ? port : "").substr(0, PROXY_PORT_FIELD - 2).c_str());
    if (number <= 0) number = 80;
    copy_cut(setting, size, "http://" + h + ":" + std::to_string(number) + "/");
}
