// The resolver over the fake kernel: its configuration, the search list, the time-out
// schedule, refused sends, answers that do not count, the road over TCP, response
// codes, servers and forgers that would keep a lookup open; and the host entries
// dns_parse_answer makes of answers, good and bad.
#include "DnsTestSupport.h"
#include "NetlibTest.h"

#include "dos/netlib/Etc.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Resolver.h"

#include "platform/dos/DosClock.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dnstest;

// Runs the resolver against a fake kernel whose on_send handler plays the name server: it may
// answer at once, schedule answers for later or stay silent. A test writes a resolv file, installs
// its handler, makes a lookup and then checks the result, the error variables and the kernel calls
// recorded. The resolver's state is global, so the fixture resets it before and after each test.
// The DnsAnswer tests at the end use no kernel and pass built messages directly to
// dns_parse_answer.
std::string dotted(const void* p)
{
    dosnet::in_addr a;
    // The entry's addresses arrive as char pointers with no promise of alignment, so the four
    // bytes are copied, already in network order.
    std::memcpy(&a.s_addr, p, 4);
    return dosnet::inet_ntoa(a);
}

std::vector<std::string> search()
{
    std::vector<std::string> list;
    // The list has no count; a null pointer ends it.
    for (char** d = dosnet::resolver.dnsrch; *d; ++d)
        list.push_back(*d);
    return list;
}

std::string server(int i)
{
    // A slot past nscount reads as "-", so leftover contents cannot pass for a configured server.
    if (i >= dosnet::resolver.nscount)
        return "-";
    return dosnet::inet_ntoa(dosnet::resolver.nsaddr_list[i].sin_addr);
}

// Builds a server's address on port 53. The tests use it as the source of injected answers, so it
// has to match the configured server in address and port for an answer to count.
dosnet::sockaddr_in nameServer(const char* dotted)
{
    dosnet::sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_len = 16;
    a.sin_family = 2;
    a.sin_port = dosnet::htons(53);
    a.sin_addr.s_addr = dosnet::inet_addr(dotted);
    return a;
}

class Resolver : public NetlibTest {
protected:
    void SetUp() override
    {
        NetlibTest::SetUp();
        // The process number keeps test programs that run at the same time out of each other's
        // files.
        dir = "resolver_etc_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        // Both variables change which names are asked, so a value from the developer's shell must
        // not reach the tests.
        unsetenv("LOCALDOMAIN");
        unsetenv("HOSTALIASES");
        setenv("ETC", dir.c_str(), 1);
        dosnet::etc_path_reset();
        dosnet::resolver_close_socket();
        // A fresh state drops the servers, search list and changed retry count of an earlier test.
        dosnet::resolver = dosnet::resolver_state();
    }
    void TearDown() override
    {
        dosnet::resolver_close_socket();
        dosnet::resolver = dosnet::resolver_state();
        // rmdir removes only an empty directory, so a test that writes a file under a new leaf
        // name needs a matching line here.
        std::remove((dir + "/resolv").c_str());
        std::remove((dir + "/hosts").c_str());
        std::remove((dir + "/aliases").c_str());
        rmdir(dir.c_str());
        unsetenv("LOCALDOMAIN");
        unsetenv("HOSTALIASES");
        NetlibTest::TearDown();
    }
    void file(const char* leaf, const std::string& text) { std::ofstream(dir + "/" + leaf) << text; }
    void configure(const std::string& resolv)
    {
        file("resolv", resolv);
        // Clearing the flag marks the resolver as not yet set up, so one test can configure it
        // several times, as the Configuration table does.
        dosnet::resolver.options &= ~dosnet::RES_INIT;
        dosnet::res_init();
    }

    // Every query gets an answer from the server asked: `rcode`, and for rcode 0 one A
    // record 10.1.1.1. The names asked are kept in `asked`.
    void answerEveryQuery(uint8_t rcode, const char* from = "127.0.0.2")
    {
        // Kept in a member because the handler below runs after this function has returned and
        // still needs the address.
        sourceAddress = nameServer(from);
        fake->on_send = [this, rcode](uint16_t s, const std::string& q) {
            asked.push_back(questionOf(q));
            std::vector<Record> records;
            if (rcode == 0)
                records.push_back({questionOf(q), 1, address(10, 1, 1, 1)});
            // The id and question are copied from the query, since an answer that differs in
            // either is passed over.
            Bytes a = answer(idOf(q), questionOf(q), typeOf(q), records, rcode);
            // Injected while the send is still in progress, so the answer is already there when
            // the resolver first looks for one.
            fake->inject(s, text(a), reinterpret_cast<const uint8_t*>(&sourceAddress));
        };
    }

    std::string dir;
    std::vector<std::string> asked;
    dosnet::sockaddr_in sourceAddress;
};

TEST_F(Resolver, Configuration)
{
    struct Row {
        const char* what;
        const char* localdomain;
        const char* resolv;
        int nscount;
        std::vector<std::string> servers, list;
        const char* defdname;
    } rows[] = {
        {"a domain and four servers", nullptr,
         "domain a.b.c\nnameserver 10.0.0.1\nnameserver 10.0.0.2\nnameserver 10.0.0.3\nnameserver 10.0.0.4\n", 3,
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, {"a.b.c", "b.c"}, "a.b.c"},
        {"a search line after the domain", nullptr, "domain a.b.c\nsearch x.y\tz.w\nnameserver 10.0.0.1\n", 1,
         {"10.0.0.1"}, {"x.y", "z.w"}, "x.y"},
        {"a domain after the search line", nullptr, "search x.y z.w\ndomain a.b.c.d\n", 1, {"0.0.0.0"},
         {"a.b.c.d", "b.c.d", "c.d"}, "a.b.c.d"},
        {"LOCALDOMAIN", "env.example.test", "domain a.b.c\nsearch x.y z.w\nnameserver 10.0.0.9\n", 1,
         {"10.0.0.9"}, {"env.example.test", "example.test"}, "env.example.test"},
        {"no domain at all", nullptr, "nameserver 10.0.0.1\nnameserver 10.0.0.2\n", 0, {}, {""}, ""},
        {"a bad server line", nullptr, "domain x.test\nnameserver bogus\nnameserver 10.0.0.7 \n", 1, {"10.0.0.7"},
         {"x.test"}, "x.test"},
        {"empty lines", nullptr, "domain   \nsearch\t\ndomain one.test\nnameserver\n", 1, {"0.0.0.0"},
         {"one.test"}, "one.test"},
        {"seven search words", nullptr, "search a b c d e f g\n", 1, {"0.0.0.0"}, {"a", "b", "c", "d", "e", "f"}, "a"},
    };
    for (const Row& r : rows) {
        // Set or unset for each row, as a value left from the LOCALDOMAIN row would override the
        // domains of those after it.
        if (r.localdomain)
            setenv("LOCALDOMAIN", r.localdomain, 1);
        else
            unsetenv("LOCALDOMAIN");
        configure(r.resolv);
        EXPECT_EQ(dosnet::resolver.nscount, r.nscount) << r.what;
        for (size_t i = 0; i < r.servers.size(); ++i)
            EXPECT_EQ(server((int)i), r.servers[i]) << r.what;
        EXPECT_EQ(search(), r.list) << r.what;
        EXPECT_STREQ(dosnet::resolver.defdname, r.defdname) << r.what;
        // Holds even for the row with no servers: the first slot has its port set although nscount
        // is 0.
        EXPECT_EQ(dosnet::resolver.nsaddr_list[0].sin_port, dosnet::htons(53)) << r.what;
    }
}

TEST_F(Resolver, NoDomainMeansNoQueryAtAll)
{
    configure("nameserver 10.0.0.1\n");
    file("hosts", "10.2.3.4 known\n");
    // Found in the hosts file, which is consulted even though no server is in use.
    dosnet::hostent* e = dosnet::gethostbyname("known");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dotted(e->h_addr_list[0]), "10.2.3.4");
    EXPECT_EQ(dosnet::gethostbyname("unknown.name"), nullptr);
    // The log is empty, so not even a socket was opened for the unknown name.
    EXPECT_TRUE(fake->calls.empty()) << fake->log();
}

TEST_F(Resolver, SearchList)
{
    configure("domain a.tarnwell.test\nnameserver 127.0.0.2\n");
    // The last line has an alias without a target, which the parser must get past without spoiling
    // the entry before it.
    file("aliases", "# aliases\nmail mail.other.test\nnodata\n");
    // A name without a dot is tried in the listed domains only; one with a dot is also asked as it
    // stands, last. A trailing dot skips the list. Code 3 moves on to the next name, while code 2
    // or an answer ends the search at the first. An alias replaces the name, ignoring case, and is
    // asked without the list.
    struct Row {
        const char* name;
        uint8_t rcode;
        std::vector<std::string> asked;
        int h_errno_;
    } rows[] = {
        {"www", 3, {"www.a.tarnwell.test", "www.tarnwell.test"}, dosnet::HOST_NOT_FOUND},
        {"www.x", 3, {"www.x.a.tarnwell.test", "www.x.tarnwell.test", "www.x"}, dosnet::HOST_NOT_FOUND},
        {"www.x.", 3, {"www.x"}, dosnet::HOST_NOT_FOUND},
        {"www", 2, {"www.a.tarnwell.test"}, dosnet::TRY_AGAIN},
        {"www", 0, {"www.a.tarnwell.test"}, 0},
        {"mail", 3, {"mail.other.test"}, dosnet::HOST_NOT_FOUND},
        {"MAIL", 0, {"mail.other.test"}, 0},
    };
    for (const Row& r : rows) {
        setenv("HOSTALIASES", (dir + "/aliases").c_str(), 1);
        // The handler only appends, so the names of the previous row have to go first.
        asked.clear();
        answerEveryQuery(r.rcode);
        dosnet::h_errno = 0;
        uint8_t buffer[1024];
        int n = dosnet::res_search(r.name, 1, 1, buffer, sizeof buffer);
        EXPECT_EQ(asked, r.asked) << r.name << " rcode " << (int)r.rcode;
        // h_errno is checked for failing rows only; a success is judged by the length returned.
        if (r.h_errno_)
            EXPECT_EQ(dosnet::h_errno, r.h_errno_) << r.name;
        EXPECT_EQ(n > 0, r.rcode == 0) << r.name;
    }
    // No data for every domain of the list, then none for the name itself.
    unsetenv("HOSTALIASES");
    asked.clear();
    // Called for the source address it sets; its handler is replaced in the next statement.
    answerEveryQuery(0);
    fake->on_send = [this](uint16_t s, const std::string& q) {
        asked.push_back(questionOf(q));
        fake->inject(s, text(answer(idOf(q), questionOf(q), 1, {})), reinterpret_cast<const uint8_t*>(&sourceAddress));
    };
    uint8_t buffer[1024];
    // Code 0 without records means that the name exists but has no such data. Unlike code 2 this
    // lets the search continue, so a.b is asked under both domains and then alone, three queries
    // in all.
    EXPECT_EQ(dosnet::res_search("a.b", 1, 1, buffer, sizeof buffer), -1);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(dosnet::h_errno, dosnet::NO_DATA);
}

TEST_F(Resolver, ResponseCodes)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    // Code 2 is a server failure, which may pass, and 3 says that the name does not exist. The
    // other two, 5 and 1, are errors that asking again would not cure.
    struct Row {
        uint8_t rcode;
        int h_errno_;
    } rows[] = {{2, dosnet::TRY_AGAIN}, {3, dosnet::HOST_NOT_FOUND}, {5, dosnet::NO_RECOVERY}, {1, dosnet::NO_RECOVERY}};
    for (const Row& r : rows) {
        answerEveryQuery(r.rcode);
        uint8_t buffer[1024];
        // res_query asks for the name exactly as given, so one code decides the result and no
        // search list comes into it.
        EXPECT_EQ(dosnet::res_query("www.tarnwell.test", 1, 1, buffer, sizeof buffer), -1) << (int)r.rcode;
        EXPECT_EQ(dosnet::h_errno, r.h_errno_) << (int)r.rcode;
    }
}

TEST_F(Resolver, TwoSilentServersTimeOut)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\nnameserver 127.0.0.3\n");
    std::vector<uint64_t> times;
    std::vector<std::string> to;
    // Records when each query leaves and gives no answer, so every wait runs to its end.
    fake->on_send = [&](uint16_t, const std::string&) { times.push_back(dos::clock_ms()); };
    uint8_t query[512], buffer[1024];
    int n = dosnet::res_mkquery(0, "www.tarnwell.test", 1, 1, nullptr, 0, nullptr, query, sizeof query);
    EXPECT_EQ(dosnet::res_send(query, n, buffer, sizeof buffer), -1);
    EXPECT_EQ(dosnet::tcperrno, 60);
    // The time of giving up is added as well, which turns eight sends into nine times and so eight
    // waits.
    times.push_back(dos::clock_ms());
    ASSERT_EQ(times.size(), 9u);
    std::vector<int> waits;
    // Rounds to the nearest second so that small overruns do not matter: 5040 ms becomes 5.
    for (size_t i = 1; i < times.size(); ++i)
        waits.push_back((int)((times[i] - times[i - 1] + 500) / 1000));
    // Two servers over four passes. The waits fit a base of 5 s that doubles with each pass and,
    // after the first pass, is shared between the servers: 5, 10/2, 20/2 and 40/2.
    EXPECT_EQ(waits, (std::vector<int>{5, 5, 5, 5, 10, 10, 20, 20}));
}

TEST_F(Resolver, RefusedSendsEverywhere)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\nnameserver 127.0.0.3\n");
    veldar::FakeKernel::Answer refused;
    refused.status = 61;
    // Eight refusals cover two servers in four passes, so no send gets through.
    for (int i = 0; i < 8; ++i)
        fake->script(veldar::OpSendTo, refused);
    uint8_t query[512], buffer[1024];
    int n = dosnet::res_mkquery(0, "www.tarnwell.test", 1, 1, nullptr, 0, nullptr, query, sizeof query);
    EXPECT_EQ(dosnet::res_send(query, n, buffer, sizeof buffer), -1);
    // The refusal is reported instead of a time-out, because no query was ever out waiting for an
    // answer.
    EXPECT_EQ(dosnet::tcperrno, 61);
    EXPECT_EQ(fake->calls_of(veldar::OpSendTo), 8u);
    // A refused send must not be followed by a wait, or the lookup would take over a minute to
    // fail.
    EXPECT_EQ(fake->calls_of(veldar::OpSelect), 0u);
}

TEST_F(Resolver, AnswersThatDoNotCount)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    dosnet::sockaddr_in good = nameServer("127.0.0.2"), foreign = nameServer("127.0.0.99");
    dosnet::sockaddr_in otherPort = good;
    otherPort.sin_port = dosnet::htons(5353);
    fake->on_send = [&](uint16_t s, const std::string& q) {
        auto from = [](const dosnet::sockaddr_in& a) { return reinterpret_cast<const uint8_t*>(&a); };
        std::string name = questionOf(q);
        fake->inject(s, text(answer((uint16_t)(idOf(q) + 1), name, 1, {{name, 1, address(10, 0, 0, 1)}})), from(good));
        fake->inject(s, text(answer(idOf(q), name, 1, {{name, 1, address(10, 0, 0, 2)}})), from(foreign));
        fake->inject(s, text(answer(idOf(q), name, 1, {{name, 1, address(10, 0, 0, 3)}})), from(otherPort));
        fake->inject(s, text(answer(idOf(q), "other.test", 1, {{name, 1, address(10, 0, 0, 4)}})), from(good));
        Bytes noQr = answer(idOf(q), name, 1, {{name, 1, address(10, 0, 0, 5)}});
        // The third header byte carries the flag that tells an answer from a query. Without it the
        // message looks like a query and must not count.
        noQr[2] &= (uint8_t)~dosnet::DNS_QR;
        fake->inject(s, text(noQr), from(good));
        fake->inject(s, text(answer(idOf(q), name, 1, {{name, 1, address(10, 0, 0, 6)}})), from(good));
    };
    dosnet::hostent* e = dosnet::gethostbyname("www");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dotted(e->h_addr_list[0]), "10.0.0.6");
    EXPECT_EQ(fake->calls_of(veldar::OpSendTo), 1u) << "one query, the rest were waited past";
}

TEST_F(Resolver, IdsCountUp)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    std::vector<uint16_t> ids;
    fake->on_send = [&](uint16_t, const std::string& q) { ids.push_back(idOf(q)); };
    // One pass and no answers make one send per lookup, so the two ids come from consecutive
    // queries. It is set after configure, which sets up the resolver.
    dosnet::resolver.retry = 1;
    uint8_t buffer[1024];
    dosnet::res_query("a.test", 1, 1, buffer, sizeof buffer);
    dosnet::res_query("b.test", 1, 1, buffer, sizeof buffer);
    ASSERT_EQ(ids.size(), 2u);
    // The cast keeps the difference right when the counter wraps: from 65535 to 0 it is still 1.
    EXPECT_EQ((uint16_t)(ids[1] - ids[0]), 1) << "ids count up";
}

// A query longer than 512 bytes: the question, then padding no server reads.
Bytes longQuery(uint16_t id)
{
    Bytes q = answer(id, "www.tarnwell.test", 1, {});
    // Overwriting the flag byte clears the answer bit, which turns the built answer into a query
    // that asks for recursion.
    q[2] = dosnet::DNS_RD;
    q[3] = 0;
    q.resize(600, 0);
    return q;
}

// Adds a server that answers over TCP alone and keeps the queries of the two transports apart. The
// kind of kernel call tells them apart: a TCP query goes out as a vector write, and any other send
// is filed as UDP and left unanswered.
class ResolverTcp : public Resolver {
protected:
    // Every TCP query gets `reply` (or, when empty, the length prefix and an answer).
    void answerOverTcp(std::function<std::string(const std::string&)> reply)
    {
        fake->on_send = [this, reply](uint16_t s, const std::string& data) {
            // The last recorded call is the send now in progress. Its flag bits are masked off, as
            // they would spoil the comparison.
            if ((fake->calls.back().op & ~veldar::kCallFlags) != veldar::OpWritev) {
                udp.push_back(data);
                return;
            }
            // Drops the two-byte length that precedes a message on TCP, so that the query can be
            // read and compared like a UDP one.
            std::string q = data.substr(2);
            tcp.push_back(q);
            fake->inject(s, reply(q));
        };
    }
    // Puts the message length in front, high byte first, as DNS over TCP requires: 300 bytes give
    // 01 2C.
    static std::string framed(const Bytes& b)
    {
        std::string t;
        t.push_back((char)(b.size() >> 8));
        t.push_back((char)b.size());
        return t + text(b);
    }
    // Lists the server addresses from the recorded connect calls, in order. UDP sockets are
    // connected too, so they appear here along with the TCP ones.
    std::vector<std::string> connectsTo() const
    {
        std::vector<std::string> list;
        for (const auto& c : fake->calls) {
            if ((c.op & ~veldar::kCallFlags) != veldar::OpConnect)
                continue;
            veldar::AddressBlock b;
            // The recorded block is plain bytes, so it is copied into a properly aligned struct
            // before it is read.
            std::memcpy(&b, c.block.data(), sizeof b);
            const dosnet::sockaddr_in* a = reinterpret_cast<const dosnet::sockaddr_in*>(b.address);
            list.push_back(dosnet::inet_ntoa(a->sin_addr));
        }
        return list;
    }
    std::vector<std::string> udp, tcp;
};

TEST_F(ResolverTcp, TruncatedGoesOverTcpToTheSameServer)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\nnameserver 127.0.0.3\n");
    dosnet::sockaddr_in first = nameServer("127.0.0.2");
    answerOverTcp([](const std::string& q) {
        return framed(answer(idOf(q), questionOf(q), 1, {{questionOf(q), 1, address(10, 7, 7, 7)}}));
    });
    // Copied before on_send is replaced, because the new handler calls the old one first and then
    // adds to it.
    auto tcpAnswer = fake->on_send;
    fake->on_send = [&, tcpAnswer](uint16_t s, const std::string& data) {
        tcpAnswer(s, data);
        if (tcp.empty()) {   // the UDP query: a truncated answer
            // Carries the truncation flag and no records, so the address found below can have come
            // only from the TCP answer.
            Bytes a = answer(idOf(data), questionOf(data), 1, {}, 0, dosnet::DNS_TC);
            fake->inject(s, text(a), reinterpret_cast<const uint8_t*>(&first));
        }
    };
    dosnet::hostent* e = dosnet::gethostbyname("www");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dotted(e->h_addr_list[0]), "10.7.7.7");
    EXPECT_EQ(udp.size(), 1u);
    ASSERT_EQ(tcp.size(), 1u);
    EXPECT_EQ(tcp[0], udp[0]) << "the same query";
    EXPECT_EQ(connectsTo(), (std::vector<std::string>{"127.0.0.2", "127.0.0.2"})) << "UDP, then TCP to the same server";
}

TEST_F(ResolverTcp, LongQueriesGoByTcpAndAResetIsTriedOnceMore)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    answerOverTcp([](const std::string& q) {
        return framed(answer(idOf(q), questionOf(q), 1, {{questionOf(q), 1, address(10, 8, 8, 8)}}));
    });
    // A scripted status is returned in place of the call's normal result, so the first receive
    // sees a reset although an answer was injected.
    veldar::FakeKernel::Answer reset;
    reset.status = 54;
    fake->script(veldar::OpRecvFrom, reset);
    Bytes q = longQuery(0x5151);
    uint8_t buffer[1024];
    int n = dosnet::res_send(q.data(), (int)q.size(), buffer, sizeof buffer);
    // More than 12 bytes means that something follows the DNS header.
    EXPECT_GT(n, 12);
    EXPECT_TRUE(udp.empty());
    // The query was sent twice: once on the connection that was reset and once on a new one to the
    // same server.
    EXPECT_EQ(tcp.size(), 2u);
    EXPECT_EQ(connectsTo(), (std::vector<std::string>{"127.0.0.2", "127.0.0.2"}));

    // A second reset in the same call goes to the next server: here there is none.
    tcp.clear();
    // Cleared so that the connects counted below belong to the second lookup alone.
    fake->calls.clear();
    fake->script(veldar::OpRecvFrom, reset);
    fake->script(veldar::OpRecvFrom, reset);
    EXPECT_EQ(dosnet::res_send(q.data(), (int)q.size(), buffer, sizeof buffer), -1);
    EXPECT_EQ(dosnet::tcperrno, 54);
    // Two connects and no more: once the retry has failed too, further passes do not start over by
    // TCP.
    EXPECT_EQ(connectsTo().size(), 2u);
}

TEST_F(ResolverTcp, LongAndCutTcpAnswers)
{
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    // Longer than the caller's buffer: kept in part, marked truncated, the rest read away.
    std::vector<Record> many;
    // Even with names packed into two bytes, 60 records of 16 bytes take 960, well beyond the
    // 512-byte buffer used below.
    for (int i = 1; i <= 60; ++i)
        many.push_back({"many.tarnwell.test", 1, address(10, 0, 1, (uint8_t)i)});
    answerOverTcp([&](const std::string& q) {
        // A second message follows directly on the stream.
        return framed(answer(idOf(q), questionOf(q), 1, many)) + framed(answer(0, "late.test", 1, {}));
    });
    Bytes q = longQuery(0x6161);
    uint8_t buffer[512];
    // The result is the size of the buffer, not the length the server announced.
    EXPECT_EQ(dosnet::res_send(q.data(), (int)q.size(), buffer, sizeof buffer), 512);
    EXPECT_TRUE(buffer[2] & dosnet::DNS_TC);

    // A length of 65535, then the close.
    answerOverTcp([](const std::string&) { return std::string("\xff\xff", 2) + std::string(100, 'x'); });
    auto inject = fake->on_send;
    fake->on_send = [&, inject](uint16_t s, const std::string& data) {
        inject(s, data);
        // Injecting nothing stands for the peer closing. By then 100 of the announced 65535 bytes
        // have come, so the receive must fail and not wait for the rest.
        fake->inject(s, "");
    };
    uint8_t big[1024];
    EXPECT_EQ(dosnet::res_send(q.data(), (int)q.size(), big, sizeof big), -1);
    // Any error will do; the test does not fix which one a stream cut short gives.
    EXPECT_NE(dosnet::tcperrno, 0);
}

TEST_F(ResolverTcp, ServersThatWouldKeepTheLookupOpen)
{
    // Each case is one query over TCP, which gets the wait of the first pass (5 s) and
    // no more; an answer that cannot be used ends it at once.
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    const std::string stall = std::string("\xff\xff", 2) + std::string(100, 'x');
    // Correctly framed and with the right question, but the id is one too high, so the id alone
    // makes it unusable.
    auto wrongId = [](const std::string& q) {
        return framed(answer((uint16_t)(idOf(q) + 1), questionOf(q), 1, {{questionOf(q), 1, address(6, 6, 6, 6)}}));
    };
    // `serve` plays the server once the query has arrived, and `most_ms` is the longest the lookup
    // may then take. 0 means that the answer must end it at once.
    struct Row {
        const char* what;
        std::function<void(uint16_t s, const std::string& q)> serve;
        uint64_t most_ms;
    } rows[] = {
        {"a length of 65535, 100 bytes, then silence", [&](uint16_t s, const std::string&) { fake->inject(s, stall); },
         5000},
        {"a length of 65535, then a byte every half second",
         [&](uint16_t s, const std::string&) {
             fake->inject(s, "\xff\xff");
             uint64_t now = dos::clock_ms();
             // The bytes would keep coming for 60 s. If each one restarted the wait, the lookup
             // would last as long, so the 5 s must cover the whole exchange.
             for (int i = 1; i <= 120; ++i)
                 fake->at(now + 500 * i, [this, s] { fake->inject(s, "x"); });
         },
         5000},
        {"zero-length answers", [&](uint16_t s, const std::string&) { fake->inject(s, std::string(2000, '\0')); }, 0},
        {"answers to another query",
         [&](uint16_t s, const std::string& q) {
             // If unusable answers were skipped one by one, the server could go on feeding them.
             // The first has to end the exchange.
             for (int i = 0; i < 100; ++i)
                 fake->inject(s, wrongId(q));
         },
         0},
    };
    for (const Row& r : rows) {
        tcp.clear();
        fake->on_send = [&](uint16_t s, const std::string& data) {
            if ((fake->calls.back().op & ~veldar::kCallFlags) != veldar::OpWritev)
                return;
            tcp.push_back(data);
            r.serve(s, data.substr(2));
        };
        Bytes q = longQuery(0x7171);
        uint8_t buffer[1024];
        uint64_t start = dos::clock_ms();
        EXPECT_EQ(dosnet::res_send(q.data(), (int)q.size(), buffer, sizeof buffer), -1) << r.what;
        // Allows 100 ms on top of the limit for the clock's own steps.
        EXPECT_LE(dos::clock_ms() - start, r.most_ms + 100) << r.what;
        // A single query went out, so the server is not tried again after it has stalled or
        // answered uselessly.
        EXPECT_EQ(tcp.size(), 1u) << r.what;
        // The code is that of a time-out even in the rows that end without waiting.
        EXPECT_EQ(dosnet::tcperrno, 60) << r.what;
    }
}

TEST_F(Resolver, ForgedAnswersDoNotStretchTheWait)
{
    // Every second another answer with a wrong id: still one wait of 5 s.
    configure("domain tarnwell.test\nnameserver 127.0.0.2\n");
    // One pass with one server leaves a single wait of 5 s to measure.
    dosnet::resolver.retry = 1;
    dosnet::sockaddr_in good = nameServer("127.0.0.2");
    fake->on_send = [&](uint16_t s, const std::string& q) {
        Bytes forged = answer((uint16_t)(idOf(q) + 1), questionOf(q), 1, {{questionOf(q), 1, address(6, 6, 6, 6)}});
        uint64_t now = dos::clock_ms();
        // The events reach out to 100 s, so a wait that began anew with each arrival would be
        // plainly too long. `forged` is copied into each event because it is gone when this
        // handler returns, while `good` lasts as long as the test.
        for (int i = 1; i <= 100; ++i)
            fake->at(now + 1000 * i, [this, s, forged, &good] {
                fake->inject(s, text(forged), reinterpret_cast<const uint8_t*>(&good));
            });
    };
    uint8_t query[512], buffer[1024];
    int n = dosnet::res_mkquery(0, "www.tarnwell.test", 1, 1, nullptr, 0, nullptr, query, sizeof query);
    uint64_t start = dos::clock_ms();
    EXPECT_EQ(dosnet::res_send(query, n, buffer, sizeof buffer), -1);
    EXPECT_EQ(dosnet::tcperrno, 60);
    // 5 s and 100 ms of slack; the forged answers that arrive in between must not add to it.
    EXPECT_LE(dos::clock_ms() - start, 5100u);
}

TEST(DnsAnswer, HostEntries)
{
    // The entry takes its name from the end of the CNAME chain, and the names passed on the way
    // become aliases in the order of their records. Records off that chain are ignored. The first
    // address fixes the class, and those of another class are dropped; the address type is 2 for
    // class 1 and 0 for class 3.
    struct Row {
        const char* what;
        Bytes message;
        const char* name;   // null: no entry
        std::vector<std::string> aliases, addresses;
        int addrtype;
    } rows[] = {
        {"a CNAME and two A records",
         answer(1, "www.x.test", 1,
                {{"www.x.test", 5, name("host.x.test")}, {"host.x.test", 1, address(10, 0, 0, 1)},
                 {"host.x.test", 1, address(10, 0, 0, 2)}}),
         "host.x.test", {"www.x.test"}, {"10.0.0.1", "10.0.0.2"}, 2},
        {"an A record of 16 bytes is skipped",
         answer(1, "h.test", 1, {{"h.test", 1, Bytes(16, 1)}, {"h.test", 1, address(10, 0, 0, 3)}}), "h.test", {},
         {"10.0.0.3"}, 2},
        {"only an A record of 16 bytes", answer(1, "h.test", 1, {{"h.test", 1, Bytes(16, 1)}}), nullptr, {}, {}, 0},
        {"another class", answer(1, "h.test", 1, {{"h.test", 1, address(10, 0, 0, 4), 3}}), "h.test", {},
         {"10.0.0.4"}, 0},
        {"classes do not mix",
         answer(1, "h.test", 1, {{"h.test", 1, address(10, 0, 0, 5)}, {"h.test", 1, address(10, 0, 0, 6), 3}}),
         "h.test", {}, {"10.0.0.5"}, 2},
        {"no answers", answer(1, "h.test", 1, {}), nullptr, {}, {}, 0},
        {"other types are skipped", answer(1, "h.test", 1, {{"h.test", 16, Bytes{3, 'a', 'b', 'c'}}, {"h.test", 1, address(10, 0, 0, 7)}}),
         "h.test", {}, {"10.0.0.7"}, 2},
        {"another host's record says nothing of this one",
         answer(1, "h.test", 1, {{"\x1b[2J.test", 1, address(6, 6, 6, 6)}, {"h.test", 1, address(10, 0, 0, 8)}}),
         "h.test", {}, {"10.0.0.8"}, 2},
        {"a CNAME chain in any order",
         answer(1, "www.x.test", 1,
                {{"b.x.test", 1, address(10, 0, 0, 9)}, {"a.x.test", 5, name("b.x.test")},
                 {"www.x.test", 5, name("a.x.test")}}),
         "b.x.test", {"a.x.test", "www.x.test"}, {"10.0.0.9"}, 2},
        {"another name's CNAME leads nowhere",
         answer(1, "h.test", 1, {{"x.test", 5, name("y.test")}, {"y.test", 1, address(6, 6, 6, 6)}}), nullptr, {},
         {}, 0},
    };
    for (const Row& r : rows) {
        // Reset so that a TRY_AGAIN left by an earlier row cannot satisfy the check of this one.
        dosnet::h_errno = 0;
        dosnet::hostent* e = dosnet::dns_parse_answer(r.message.data(), (int)r.message.size(), 0);
        if (!r.name) {
            EXPECT_EQ(e, nullptr) << r.what;
            EXPECT_EQ(dosnet::h_errno, dosnet::TRY_AGAIN) << r.what;
            continue;
        }
        // A fatal check, since the entry is dereferenced right after it.
        ASSERT_NE(e, nullptr) << r.what;
        EXPECT_STREQ(e->h_name, r.name) << r.what;
        std::vector<std::string> aliases, addresses;
        for (char** a = e->h_aliases; *a; ++a)
            aliases.push_back(*a);
        for (char** a = e->h_addr_list; *a; ++a)
            addresses.push_back(dotted(*a));
        EXPECT_EQ(aliases, r.aliases) << r.what;
        EXPECT_EQ(addresses, r.addresses) << r.what;
        EXPECT_EQ(e->h_addrtype, r.addrtype) << r.what;
        EXPECT_EQ(e->h_length, 4) << r.what;
    }
}

TEST(DnsAnswer, ManyAddressesAndAliases)
{
    // Counts the entries of a list that ends with a null pointer.
    auto count = [](char** list) {
        int n = 0;
        while (list[n])
            ++n;
        return n;
    };
    std::vector<Record> records;
    for (int i = 1; i <= 40; ++i)
        records.push_back({"many.test", 1, address(10, 0, 1, (uint8_t)i)});
    Bytes m = answer(1, "many.test", 1, records);
    dosnet::hostent* e = dosnet::dns_parse_answer(m.data(), (int)m.size(), 0);
    ASSERT_NE(e, nullptr);
    // The list holds at most 34 addresses. The first 34 records are kept and the other 6 dropped,
    // so the last entry is 10.0.1.34.
    EXPECT_EQ(count(e->h_addr_list), 34);
    EXPECT_EQ(dotted(e->h_addr_list[33]), "10.0.1.34");
    records.clear();
    // All 40 names point at the same host, so each one is an alias. The limit of 34 applies here
    // as well and leaves c33 as the last.
    for (int i = 0; i < 40; ++i)
        records.push_back({"c" + std::to_string(i) + ".test", 5, name("many.test")});
    records.push_back({"many.test", 1, address(10, 0, 1, 1)});
    m = answer(1, "many.test", 1, records);
    e = dosnet::dns_parse_answer(m.data(), (int)m.size(), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(count(e->h_aliases), 34);
    EXPECT_STREQ(e->h_aliases[33], "c33.test");
    int addresses;
    // Long names fill the 513-byte area first; the addresses that still fit are kept.
    std::vector<Record> longNames;
    // 60 characters stay within the 63 that DNS allows in one label. With its ending and
    // terminator an alias takes 68 bytes, so seven use 476 of the 513 and leave 37, too few for 34
    // addresses of 4 bytes.
    std::string tail(60, 'x');
    for (int i = 0; i < 7; ++i)
        longNames.push_back({tail + "." + std::to_string(i) + ".test", 5, name("h.test")});
    for (int i = 1; i <= 40; ++i)
        longNames.push_back({"h.test", 1, address(10, 0, 2, (uint8_t)i)});
    m = answer(1, "h.test", 1, longNames);
    e = dosnet::dns_parse_answer(m.data(), (int)m.size(), 0);
    ASSERT_NE(e, nullptr);
    addresses = 0;
    while (e->h_addr_list[addresses])
        ++addresses;
    // The exact number depends on how the area is laid out, so the test asks only for some
    // addresses, but fewer than the list could hold.
    EXPECT_GT(addresses, 0);
    EXPECT_LT(addresses, 34);
}

TEST(DnsAnswer, ReverseLookups)
{
    // The address is written backwards in a reverse name, so this one asks about 127.0.0.5. The
    // last argument of 1 selects reverse parsing.
    Bytes ptr = answer(1, "5.0.0.127.in-addr.arpa", 12, {{"5.0.0.127.in-addr.arpa", 12, name("five.tarnwell.test")}});
    dosnet::hostent* e = dosnet::dns_parse_answer(ptr.data(), (int)ptr.size(), 1);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->h_name, "five.tarnwell.test");
    Bytes other = answer(1, "5.0.0.127.in-addr.arpa", 12,
                         {{"6.0.0.127.in-addr.arpa", 12, name("\x1b[2J.test")},
                          {"5.0.0.127.in-addr.arpa", 12, name("five.tarnwell.test")}});
    e = dosnet::dns_parse_answer(other.data(), (int)other.size(), 1);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->h_name, "five.tarnwell.test") << "only the address asked about names it";
    // The bytes C0 FF are a compression pointer to offset 255, beyond the end of this message, so
    // the name cannot be expanded.
    Bytes bad = answer(1, "5.0.0.127.in-addr.arpa", 12,
                       {{"5.0.0.127.in-addr.arpa", 12, Bytes{0xC0, 0xFF}}, {"5.0.0.127.in-addr.arpa", 12, name("ok.test")}});
    e = dosnet::dns_parse_answer(bad.data(), (int)bad.size(), 1);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->h_name, "ok.test") << "a PTR that does not expand is passed over";
    // An empty answer is final only if the server has authority for the name. Without that flag
    // another attempt might still find something.
    for (uint8_t aa : {(uint8_t)0, dosnet::DNS_AA}) {
        Bytes none = answer(1, "", 12, {}, 0, aa);
        EXPECT_EQ(dosnet::dns_parse_answer(none.data(), (int)none.size(), 1), nullptr);
        EXPECT_EQ(dosnet::h_errno, aa ? dosnet::HOST_NOT_FOUND : dosnet::TRY_AGAIN);
    }
}

TEST(DnsAnswer, BadAnswers)
{
    Bytes good = answer(1, "h.test", 1, {{"h.test", 1, address(10, 0, 0, 1)}});
    // The record's data length runs past the end.
    Bytes longData = good;
    // Five bytes from the end is the low byte of the data length, just before the four address
    // bytes. Raising it from 4 to 5 makes the record claim one byte too many.
    longData[longData.size() - 5] = 5;
    EXPECT_EQ(dosnet::dns_parse_answer(longData.data(), (int)longData.size(), 0), nullptr);
    // A record name that loops, and one that points outside the message.
    for (Bytes pointer : {Bytes{0xC0, 30}, Bytes{0xC0, 0xF0}}) {
        Bytes m = answer(1, "h.test", 1, {});
        // Sets the low byte of the answer count, so that the parser expects the record appended
        // below.
        m[7] = 1;
        size_t at = m.size();
        m.insert(m.end(), pointer.begin(), pointer.end());
        // The 30 is a marker for the looping case. It is replaced by the record's own offset, so
        // the name points at itself and a parser without a limit would never finish.
        if (pointer[1] == 30)
            m[at + 1] = (uint8_t)at;
        // The rest of the record is well formed: type and class 1, no lifetime and four bytes of
        // address. Only the name can be the reason for refusing it.
        m.insert(m.end(), {0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 10, 0, 0, 1});
        EXPECT_EQ(dosnet::dns_parse_answer(m.data(), (int)m.size(), 0), nullptr);
    }
    // Every prefix of a good answer: no entry until the address is whole.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(dosnet::dns_parse_answer(good.data(), (int)n, 0), nullptr) << n;
    // The whole message is accepted, which shows that the shorter ones failed for being cut and
    // not for their content.
    EXPECT_NE(dosnet::dns_parse_answer(good.data(), (int)good.size(), 0), nullptr);
}

}  // namespace
