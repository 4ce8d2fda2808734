// The host-cache rule with a counting resolver: an official name in any letter case is
// resolved once; an alias each time; an address of 0 is never kept; a failure neither.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gopher/HostCacheRule.h"

namespace {

// Runs the lookup rule against a list of entries held in memory and a resolver that counts its
// calls. HostCacheLookup sees the entries only through the HostCacheEntries interface: it can
// compare kept official names, resolve a new host, and then keep or drop the result. Each table
// row starts with an empty cache and gives the address, the number of resolver calls and the
// number of kept entries expected after its lookups.
struct Resolved {
    std::string official;
    uint32_t address;
};

class CountingEntries : public HostCacheEntries {
public:
    // The map compares letter case, so each spelling that reaches the resolver needs its own
    // entry.
    std::map<std::string, Resolved> names;   // what the resolver knows
    std::vector<Resolved> kept;
    int calls = 0;

    int Count() const override { return static_cast<int>(kept.size()); }
    // The pointer belongs to the kept string and may dangle once KeepNew makes the vector grow.
    const char* OfficialName(int i) const override { return kept[static_cast<size_t>(i)].official.c_str(); }
    uint32_t FirstAddress(int i) const override { return kept[static_cast<size_t>(i)].address; }
    bool ResolveNew(const char* host) override
    {
        calls++;
        auto found = names.find(host);
        if (found == names.end())
            return false;
        // The result waits here until KeepNew copies it into the list; a failed lookup leaves the
        // previous one in place.
        pending_ = found->second;
        return true;
    }
    uint32_t NewAddress() const override { return pending_.address; }
    void KeepNew() override { kept.push_back(pending_); }
    // Nothing to release: the next successful ResolveNew overwrites the pending result.
    void DropNew() override {}

private:
    Resolved pending_;
};

}  // namespace

TEST(HostCacheRule, LooksUpEachOfficialNameOnce)
{
    struct Row {
        const char* what;
        std::vector<const char*> asked;
        uint32_t address;   // of every lookup
        // Calls and kept entries differ for address 0: two lookups resolve twice and keep nothing.
        // The alias never equals its official name, so three lookups make three calls and three
        // entries.
        int calls;
        int kept;
    } rows[] = {
        {"official name, other letter case", {"gopher.example.org", "GOPHER.Example.ORG", "gopher.example.org"}, 0x0A000001, 1, 1},
        {"official name asked in capitals first", {"GOPHER.EXAMPLE.ORG", "gopher.example.org"}, 0x0A000001, 1, 1},
        {"alias", {"gopher", "gopher", "gopher"}, 0x0A000001, 3, 3},
        {"address 0", {"zero.example.org", "zero.example.org"}, 0, 2, 0},
        {"unknown", {"nowhere.example.org", "nowhere.example.org"}, 0, 2, 0},
    };
    for (const Row& r : rows) {
        CountingEntries entries;
        entries.names["gopher.example.org"] = {"gopher.example.org", 0x0A000001};
        entries.names["GOPHER.EXAMPLE.ORG"] = {"gopher.example.org", 0x0A000001};
        entries.names["gopher"] = {"gopher.example.org.", 0x0A000001};   // official name differs
        entries.names["zero.example.org"] = {"zero.example.org", 0};
        for (const char* host : r.asked)
            EXPECT_EQ(r.address, HostCacheLookup(entries, host)) << r.what << ": " << host;
        EXPECT_EQ(r.calls, entries.calls) << r.what;
        EXPECT_EQ(r.kept, entries.Count()) << r.what;
    }
}
