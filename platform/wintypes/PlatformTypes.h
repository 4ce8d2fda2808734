// The Win32 types that the browser's records and interfaces name: the real ones in
// the Windows tree, stand-ins with the same fields in the native tree.
#ifndef PLATFORMTYPES_H
#define PLATFORMTYPES_H

#ifdef _WIN32
#include <windows.h>
#else
#include <stdint.h>

// Handles: distinct pointer types, as the Windows headers make them.
#define PLATFORM_HANDLE(name) typedef struct name##__* name
// Without _WIN32, these declarations let code that stores Win32 values compile without the Windows
// headers. They supply data types, constants and colour macros, but no functions. Each handle
// points to its own undefined struct, so the compiler rejects one kind passed as another.
PLATFORM_HANDLE(HWND);
PLATFORM_HANDLE(HDC);
PLATFORM_HANDLE(HFONT);
PLATFORM_HANDLE(HBITMAP);
PLATFORM_HANDLE(HPALETTE);
PLATFORM_HANDLE(HBRUSH);
PLATFORM_HANDLE(HRGN);
PLATFORM_HANDLE(HMENU);
PLATFORM_HANDLE(HACCEL);
PLATFORM_HANDLE(HINSTANCE);
PLATFORM_HANDLE(HCURSOR);
#undef PLATFORM_HANDLE
// A plain void pointer, so that any of the GDI handles converts to it without a cast.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Fixed at 32 bits as on Windows, because long is 64 bits wide on many native systems.
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
// Pointer-sized, like the two types below, so a pointer cast to it keeps all its bits.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef DWORD COLORREF;
#define CALLBACK
#define WINAPI

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE;

enum { LF_FACESIZE = 32 };

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The size includes the terminating zero, leaving 31 characters for the name.
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // First element of a longer table: 256 colours need 44 + 255 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
} BITMAPINFO;

// Red comes first here but blue in RGBQUAD, so entries must be converted field by field, not
// copied as bytes.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // Also extends past the struct: 256 entries need 8 + 255 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE;

// The GDI numbers the records hold.
enum {
    FW_NORMAL = 400,
    FW_BOLD = 700,
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    // The family sits above the low four bits, so it combines with a pitch: FF_SWISS |
    // VARIABLE_PITCH is 0x22.
    FF_DONTCARE = 0 << 4,
    FF_ROMAN = 1 << 4,
    FF_SWISS = 2 << 4,
    FF_MODERN = 3 << 4,
    TMPF_FIXED_PITCH = 1,  // set for variable-pitch fonts: the name says the opposite
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    BI_RGB = 0,
    DIB_RGB_COLORS = 0,
    DIB_PAL_COLORS = 1
};

// Red is the lowest byte: RGB(0x12, 0x34, 0x56) is 0x563412. Each part is cut to a byte, so 256
// becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#endif

#endif
