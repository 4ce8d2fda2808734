// Code page 437 and 850 display maps. The first face holds the Windows character set;
// what it lacks (control pictures, box drawing, Greek and mathematics) comes from the
// second and third sets.
#include "CharMaps.h"

#include "telnet/shell/include/SessionRecord.h"

namespace {
// Fills a session's display map, which gives a code and a face for each of the 256 characters. The
// 437 map is built in layers, where a later entry replaces an earlier one: identity first, then
// shifted ranges and the tables. The 850 map is that result with its differing characters written
// over it.
struct Entry {
    unsigned char from, code, face;
};

// 128-157, 160-168 and 171-175: the same character of the Windows set.
const unsigned char kLatin[][2] = {
    {128, 199}, {129, 252}, {130, 233}, {131, 226}, {132, 228}, {133, 224}, {134, 229}, {135, 231},
    {136, 234}, {137, 235}, {138, 232}, {139, 239}, {140, 238}, {141, 236}, {142, 196}, {143, 197},
    {144, 201}, {145, 230}, {146, 198}, {147, 244}, {148, 246}, {149, 242}, {150, 251}, {151, 249},
    {152, 255}, {153, 214}, {154, 220}, {155, 162}, {156, 163}, {157, 165}, {160, 225}, {161, 237},
    {162, 243}, {163, 250}, {164, 241}, {165, 209}, {166, 170}, {167, 186}, {168, 191}, {171, 189},
    {172, 188}, {173, 161}, {174, 171}, {175, 187},
};

// Applied last, since 230 lies in a range that has already been given the second set and must be
// replaced here.
const Entry kSymbols437[] = {
    {20, 182, FACE_FIRST_SET}, {21, 167, FACE_FIRST_SET},
    {127, 144, FACE_SECOND_SET}, {158, 146, FACE_SECOND_SET}, {159, 145, FACE_SECOND_SET},
    {169, 24, FACE_SECOND_SET}, {170, 25, FACE_SECOND_SET},
    {230, 181, FACE_FIRST_SET},
};

// Only the differences from 437 are listed. For example 155 changes from code 162 to 248, and 181
// from code 69 of the third set to 193 of the first.
const unsigned char k850[][2] = {
    {155, 248}, {157, 216}, {158, 215}, {169, 174}, {181, 193}, {182, 194}, {183, 192}, {184, 169},
    {189, 162}, {190, 165}, {198, 227}, {199, 195}, {207, 164}, {208, 240}, {209, 208}, {210, 202},
    {211, 203}, {212, 200}, {213, 185}, {214, 205}, {215, 206}, {216, 207}, {221, 166}, {222, 204},
    {224, 211}, {226, 212}, {227, 210}, {228, 245}, {229, 213}, {231, 254}, {232, 222}, {233, 218},
    {234, 219}, {235, 217}, {236, 253}, {237, 221}, {238, 175}, {239, 180}, {240, 140}, {242, 61},
    {243, 190}, {244, 182}, {245, 167}, {247, 184}, {248, 176}, {249, 168}, {250, 183}, {251, 185},
    {252, 179}, {253, 178},
};

// A pair takes two bytes, so character 65 fills bytes 130 and 131 and a whole map needs 512.
void set(unsigned char* map, int c, int code, unsigned char face) {
    map[2 * c] = static_cast<unsigned char>(code);
    map[2 * c + 1] = face;
}

void build437(unsigned char* map) {
    for (int c = 0; c < 256; ++c)
        set(map, c, c, FACE_FIRST_SET);
    // Characters 1-19 become codes 33-51 and 22-31 become 54-63. The gap at 20 and 21 is filled
    // from kSymbols437, and 0 keeps its identity entry.
    for (int c = 1; c <= 19; ++c)
        set(map, c, c + 32, FACE_SECOND_SET);
    for (int c = 22; c <= 31; ++c)
        set(map, c, c + 32, FACE_SECOND_SET);
    for (const auto& e : kLatin)
        set(map, e[0], e[1], FACE_FIRST_SET);
    // Both upper ranges move down by 112 but use different sets: 176-223 become 64-111 of the
    // third, 224-255 become 112-143 of the second.
    for (int c = 176; c <= 223; ++c)
        set(map, c, c - 112, FACE_THIRD_SET);
    for (int c = 224; c <= 255; ++c)
        set(map, c, c - 112, FACE_SECOND_SET);
    for (const Entry& e : kSymbols437)
        set(map, e.from, e.code, e.face);
}
}  // namespace

void BuildCharMap437(int session) {
    build437(LiveSessions[session].DisplayMap);
}

void BuildCharMap850(int session) {
    unsigned char* map = LiveSessions[session].DisplayMap;
    // This has to come first, because it rewrites the whole map and would undo the 850 entries.
    build437(map);
    for (const auto& e : k850)
        set(map, e[0], e[1], FACE_FIRST_SET);
}
