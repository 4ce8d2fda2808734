// Fuzz target over the listing-date parsers: the first two bytes give "today" (a year
// from 1975 and a day of the year), the rest is one listing line for both layouts. A
// date given back must be one DOS can hold.
#include "dos/ftp/ListingDate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkWords(int result, uint16_t date, uint16_t time)
{
    if (result != 0)
        return;
    int month = (date >> 5) & 15, day = date & 31, hour = time >> 11, minute = (time >> 5) & 63;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || (time & 31) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    dosftp::ListingToday today = {1975 + data[0] % 140, 1 + data[1] % 12, 1 + (data[1] / 12) % 31};
    const std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);
    uint16_t date = 0, time = 0;
    int result = dosftp::ftp_parse_dos_listing_date(line.c_str(), &date, &time);
    checkWords(result, date, time);
    result = dosftp::ftp_parse_unix_listing_date(line.c_str(), &date, &time, today);
    checkWords(result, date, time);
    return 0;
}
