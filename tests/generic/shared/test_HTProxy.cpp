// The No_Proxy rule: host suffixes with optional ports, separators, odd host parts.
#include "generic/shared/HTProxy.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/shell/Preferences.h"

namespace {

// Checks which addresses bypass the proxy. The list is cut into entries at separators, and an
// address is exempt if its host ends with an entry's text and the entry's port, when it names one,
// equals the address's port. A table covers the odd cases, long lists follow, and the last lines
// read the list from gPrefs.
TEST(HTProxy, ExemptionTable) {
    const struct {
        const char* noProxy;
        const char* address;
        // Without a port in the address the scheme's own counts: 80 for http, 21 for ftp, 70 for
        // gopher. Hence ":80", an entry with an empty host part, exempts any http address without
        // a port but no such gopher one. A news address or an unreadable port such as "abc" counts
        // as 0, which "h:0" matches.
        int exempt;
    } rows[] = {
        {".example.com:8080", "http://www.example.com:8080/", 1},
        {".example.com:8080", "http://www.example.com/", 0},
        {"example.com", "http://badexample.com/", 1},          // no dot boundary
        {".example.com", "http://badexample.com/", 0},
        {"example.com , ,", "http://other.org/", 0},
        {"example.com , ,", "http://example.com/", 1},
        {" , ,\t", "http://h/", 0},
        {"", "http://h/", 0},
        {":80", "http://anything/", 1},
        {":80", "gopher://anything/", 0},
        {"h:21", "ftp://h/", 1},
        {"h:70", "gopher://h/", 1},
        {"h:80", "HTTP://h/", 1},
        {"h:0", "news://h/x", 1},
        {"H", "http://h/", 0},                                // case-sensitive
        {"h:8080", "http://h:8080/", 1},
        {"h", "http://h:abc/", 1},
        {"h:0", "http://h:abc/", 1},
        {"host", "http://host:/", 1},
        {"host:1", "http://host:/", 0},
        {"longerhost", "http://host/", 0},
        {"a,b,c.d", "http://x.c.d/", 1},
        {"a\nb\x01" "c.d", "http://x.c.d/", 1},
        {"h:", "http://h/", 0},                                // the entry's port is 0
        {"x", "file:/x", 0},                                   // no host
        {"x", "", 0},
        {"x", nullptr, 0},
        {nullptr, "http://x/", 0},
        {"1]", "http://[::1]/", 1},
        {":8080", "http://[::1]:8080/", 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HTProxy_isExemptBy(row.noProxy, row.address), row.exempt)
            << "'" << (row.noProxy ? row.noProxy : "(null)") << "' " << (row.address ? row.address : "(null)");
    }

    std::string many;
    for (int i = 0; i < 1000; ++i) many += "h" + std::to_string(i) + ".dom,";
    EXPECT_GT(many.size(), 5000u);
    // The match is the last of 1000 entries, so the whole list has to be searched; h1000 is one
    // past the end.
    EXPECT_EQ(HTProxy_isExemptBy(many.c_str(), "http://x.h999.dom/"), 1);
    EXPECT_EQ(HTProxy_isExemptBy(many.c_str(), "http://x.h1000.dom/"), 0);
    std::string one_long(5000, 'z');
    // An entry of 5000 characters cannot be the end of a two-letter host, so the lengths have to
    // be compared before the text.
    EXPECT_EQ(HTProxy_isExemptBy(one_long.c_str(), "http://zz/"), 0);
    EXPECT_EQ(HTProxy_isExemptBy(one_long.c_str(), ("http://" + one_long + "/").c_str()), 1);

    // The setting itself.
    snprintf(gPrefs.noProxyHosts, sizeof gPrefs.noProxyHosts, "%s", "local.lan");
    EXPECT_EQ(HTProxy_isExempt("http://www.local.lan/"), 1);
    gPrefs.noProxyHosts[0] = '\0';
    EXPECT_EQ(HTProxy_isExempt("http://www.local.lan/"), 0);
}

}  // namespace
