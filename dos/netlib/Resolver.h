// The resolver's interface as the host look-ups use it. Until the DNS resolver is in,
// every query fails with h_errno 1 and the hosts file answers.
#pragma once
#include <cstdint>

namespace dosnet {

constexpr int HOST_NOT_FOUND = 1;
constexpr int TRY_AGAIN = 2;
constexpr int NO_RECOVERY = 3;
constexpr int NO_DATA = 4;

extern int16_t h_errno;

int res_query(const char* name, int query_class, int type, uint8_t* answer, int size);
int res_search(const char* name, int query_class, int type, uint8_t* answer, int size);

}  // namespace dosnet
