// ASN time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "archie/lib/pfs/pfs.h"

// The zone is pinned to UTC first, so the expected texts do not depend on the machine.
TEST(pf_time, TextsOfUniversalTime) {
#ifdef _WIN32
    _putenv("TZ=UTC");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
    EXPECT_STREQ(pf_time_to_asn(0), "19700101000000Z");
    EXPECT_EQ(pf_asn_to_time("19700101000000Z"), 0);
    EXPECT_EQ(pf_asn_to_time("19940315123456"), 763734896);
    EXPECT_STREQ(pf_time_to_asn(763734896), "19940315123456Z");
    // Only year, month, day and hour are present. Failure returns 0, the same value as the epoch
    // itself.
    EXPECT_EQ(pf_asn_to_time("1994031512"), 0);  // fewer than six numbers
    EXPECT_EQ(pf_asn_to_time(""), 0);
}
