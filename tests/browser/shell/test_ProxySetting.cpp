// The proxy fields of the Preferences dialog from a setting and back.
#include "browser/shell/ProxySetting.h"

#include <gtest/gtest.h>

#include <string>

// The host is read only when the setting contains a slash, so "proxy.example:8080" leaves both
// fields empty. A missing port or a port of 0 shows as 80. The huge port ends up as the first 8
// digits of 2147483647, the largest 32-bit int.
TEST(ProxySetting, SplitShowsHostAndPort) {
    struct Row {
        std::string setting, host, port;
    } rows[] = {
        {"http://proxy.example:8080/", "proxy.example", "8080"},
        {"http://proxy.example/", "proxy.example", "80"},
        {"http://proxy.example", "proxy.example", "80"},
        {"http://proxy.example:0/", "proxy.example", "80"},
        {"http://proxy.example:99999999999999/", "proxy.example", "21474836"},   // the field holds 8,
        {"proxy.example:8080", "", ""},
        {"", "", ""},
        {"/", "", "80"},
        {"http://" + std::string(300, 'h') + ":81/", std::string(255, 'h'), "81"},
        {std::string(1023, '/'), "", "80"},
    };
    for (const Row& row : rows) {
        char host[PROXY_HOST_FIELD], port[PROXY_PORT_FIELD];
        Proxy_Split(row.setting.c_str(), host, port);
        EXPECT_EQ(row.host, host) << row.setting;
        EXPECT_EQ(row.port, port) << row.setting;
    }
}

// An empty host gives an empty setting whatever the port says. A port that is not a positive
// number becomes 80. The host is cut at 254 characters here, one fewer than Proxy_Split can
// return.
TEST(ProxySetting, ComposeStoresHostAndPort) {
    struct Row {
        std::string host, port, setting;
    } rows[] = {
        {"proxy.example", "8080", "http://proxy.example:8080/"},
        {"proxy.example", "0", "http://proxy.example:80/"},
        {"proxy.example", "", "http://proxy.example:80/"},
        {"proxy.example", "-5", "http://proxy.example:80/"},
        {"proxy.example", "99999999", "http://proxy.example:9999999/"},   // as typed, 7 characters
        {"proxy.example", "abc", "http://proxy.example:80/"},
        {"", "8080", ""},
        {std::string(300, 'h'), "81", "http://" + std::string(254, 'h') + ":81/"},
    };
    for (const Row& row : rows) {
        // Starts with old text, so the empty-host row shows that the setting is cleared rather
        // than left alone.
        char setting[1025] = "old";
        Proxy_Compose(row.host.c_str(), row.port.c_str(), setting, sizeof setting);
        EXPECT_EQ(row.setting, setting) << row.host.substr(0, 20) << " " << row.port;
    }
}
