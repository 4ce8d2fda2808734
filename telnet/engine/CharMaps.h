// The per-session DisplayCharMap: for each character code held in a cell, the code to
// draw and the face it is drawn with, for the keyboard code page of Windows.
#pragma once

enum : unsigned char {
    FACE_FIRST_SET = 0xFF,    // the first font set, in the cell's bold/underline variant
    FACE_SECOND_SET = 0x20,   // the second font set, same variant
    FACE_THIRD_SET = 8,       // font 8 of the session: the third font set
};

void BuildCharMap437(int session);
void BuildCharMap850(int session);
