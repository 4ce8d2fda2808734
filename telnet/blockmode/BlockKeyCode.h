// The key code every block-mode key entry starts with, shared by the 3270 and 5250
// emulators, and the code of each key-map function index (KeyFunctionNames).
#pragma once
#include <stdint.h>

// Numbers the block-mode key codes and maps a key-map function index to one of them through a
// constant table. The two numberings are independent: the index is a position in
// BlockKeyCodeOfFunction and the value stored there is the code, so index 0 gives 49, BK_ENTER,
// and index 10 gives 24, BK_PF1. The table does no range check of its own, so an index must be
// known to lie in 0-87 before it is used.
enum BlockKeyCode : uint8_t {
    BK_ALARM = 0, BK_DATA = 1, BK_POSITION = 2, BK_UP = 3, BK_DOWN = 4, BK_LEFT = 5, BK_RIGHT = 6,
    BK_NEW_LINE = 7, BK_HOME = 8, BK_TAB = 9, BK_BACKTAB = 10, BK_END = 11, BK_FORWARD_WORD = 12,
    BK_BACKWARD_WORD = 13, BK_INSERT = 14, BK_DELETE = 15, BK_BACKSPACE = 16, BK_KILL_WORD = 17,
    BK_BACKWARD_KILL_WORD = 18, BK_ERASE_EOF = 19, BK_ERASE_INPUT = 20, BK_DUP = 21, BK_FIELD_MARK = 22,
    // PF2 to PF23 have no names; PFn is BK_PF1 + n - 1, so PF10 is 33.
    BK_CENT = 23, BK_PF1 = 24, BK_PF24 = 47, BK_CLEAR = 48, BK_ENTER = 49, BK_PA1 = 50, BK_PA2 = 51,
    BK_PA3 = 52, BK_SYSREQ = 53, BK_RESET = 54, BK_UNLOCK = 55, BK_SP_BACKSPACE = 59, BK_ATTENTION = 62,
    BK_PRINTSCREEN = 63, BK_HELP = 64, BK_ROLLDOWN = 65, BK_ROLLUP = 66, BK_RECBACK = 67, BK_AUTOENTER = 68,
    BK_FIELD_EXIT = 69, BK_FIELD_PLUS = 70, BK_FIELD_MINUS = 71, BK_TESTREQ = 72, BK_FIELD_BACKSPACE = 93,
    BK_TEXT_NEW_LINE = 73, BK_TEXT_FAST_LEFT = 74, BK_TEXT_FAST_RIGHT = 75, BK_TEXT_TAB_ADVANCE = 78,
    BK_TEXT_UNDERSCORE = 79, BK_TEXT_INTENSIFY = 80, BK_TEXT_END_ATTRIBUTE = 81, BK_TEXT_SYMBOLS = 82,
    BK_TEXT_REQUIRED_SPACE = 83, BK_TEXT_TOP_OF_PAGE = 84,
    BK_TEXT_BOTTOM_OF_PAGE = 85, BK_TEXT_BEGIN_OF_LINE = 86, BK_TEXT_PAGE_END = 87, BK_TEXT_STOP_CODE = 88,
    BK_TEXT_STOP_CODE_ADVANCE = 89, BK_TEXT_D4 = 90, BK_TEXT_DUP = 91, BK_TEXT_CENT = 92, BK_DP_BACKSPACE = 94,
    // BK_CODES is one past the highest code, 96.
    BK_DUMP_FIELDS = 95, BK_ATTN = 96, BK_CODES = 97,
};

// Must equal the number of values in the table below; with fewer values the rest would silently
// become 0, BK_ALARM.
enum { BLOCK_KEY_FUNCTIONS = 88 };

// Key-map function index 0-87 -> key code.
constexpr uint8_t BlockKeyCodeOfFunction[BLOCK_KEY_FUNCTIONS] = {
    49, 7,  9,  5,  6,  3,  4,  8,  14, 15,                                          // 0-9
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  // 10-29 PF1-PF20
    44, 45, 46, 47,                                                                  // 30-33 PF21-PF24
    16, 11, 48, 50, 51, 52, 54, 10, 12, 13, 17, 18, 19, 20, 21, 22, 53, 55, 95, 96,  // 34-53
    62, 69, 65, 66, 72, 63, 70, 71, 67, 59, 94, 68, 23, 93, 64,                      // 54-68
    86, 85, 76, 92, 81, 74, 75, 80, 73, 87, 83, 77, 89, 88, 82, 78, 84, 79, 91,      // 69-87 text assist
};
