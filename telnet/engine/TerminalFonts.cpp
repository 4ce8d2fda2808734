// Font lists, size choice, session font sets and the dialog's grid; fonts themselves are
// made through the shell's font calls.
#include "TerminalFonts.h"

#include <string.h>

#include "EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"

// Picks and creates the fonts of a session and keeps the lists and the size grid they are chosen
// from. FontListInsert fills a list sorted by size, FindBestFontSize searches it, and
// SelectSessionFonts turns the result into three font sets and one common cell size. BuildFontGrid
// lays a list out as a table of width by height, with a created font at each listed size. The two
// lists are shared by all sessions, while fonts belong to the session record or grid that holds
// them and are deleted through it.
const char kFacePrimary[] = "ORVTCPA";
const char kFaceSecond[] = "ORVTCPX";
const char kFaceThird[] = "ORVTCPY";

namespace {
FontList primaryList = {nullptr, nullptr};
FontList secondaryList = {nullptr, nullptr};

// Slots of a set's Fonts array: bit 0 is underline and bit 1 is bold, so 3 is both.
enum { FONT_NORMAL = 0, FONT_UNDERLINE = 1, FONT_BOLD = 2, FONT_BOLD_UNDERLINE = 3 };

void SetFace(TermLogFont& lf, const char* face) {
    // Clearing first and copying one character less than the field holds keeps the name
    // terminated; a longer name is cut.
    memset(lf.FaceName, 0, sizeof lf.FaceName);
    strncpy(lf.FaceName, face, sizeof lf.FaceName - 1);
}

bool SameFace(const TermLogFont& lf, const char* face) {
    return strncmp(lf.FaceName, face, sizeof lf.FaceName) == 0;
}

void ClearSet(FontSet& set) {
    memset(&set, 0, sizeof set);
}

// The four variants of one set from a LOGFONT; the normal one's LOGFONT, read back, is
// the one the others are made from.
void MakeFourVariants(FontSet& set, TermLogFont& lf, int boldWeight, TnWindow window) {
    ClearSet(set);
    CreateSessionFont(&set, FONT_NORMAL, &lf, 400, 0, window);
    TermLogFont made;
    // The caller's LOGFONT is replaced too, and SelectSessionFonts reads the final size from it.
    // If creation or read-back fails, the requested values stay in use.
    if (set.Fonts[FONT_NORMAL] != 0 && EngineTerminal().fontLogFont(set.Fonts[FONT_NORMAL], &made))
        lf = made;
    CreateSessionFont(&set, FONT_UNDERLINE, &lf, 400, 1, window);
    CreateSessionFont(&set, FONT_BOLD, &lf, boldWeight, 0, window);
    CreateSessionFont(&set, FONT_BOLD_UNDERLINE, &lf, boldWeight, 1, window);
}
}  // namespace

FontList* GetPrimaryFontList() {
    return &primaryList;
}

FontList* GetSecondaryFontList() {
    return &secondaryList;
}

bool FontListInsert(FontList* list, const TermLogFont& logfont, const TermTextMetric& metric, uint8_t fontType) {
    FontNode* node = static_cast<FontNode*>(EngineMemory().heapAlloc(sizeof(FontNode)));
    if (node == nullptr)
        return false;
    node->LogFont = logfont;
    node->Metric = metric;
    node->FontType = fontType;
    node->Next = nullptr;
    if (fontType & FONTTYPE_TRUETYPE) {
        // It scales to any size; 5 stands for "any" in the list.
        node->LogFont.Height = node->LogFont.Width = 5;
        node->Metric.Height = node->Metric.AveCharWidth = node->Metric.MaxCharWidth = 5;
    }
    // Read after the scalable case above, so such a font is sorted under 5 x 5 and not under its
    // enumerated size.
    const int h = node->LogFont.Height, w = node->LogFont.Width;
    FontNode** at = &list->Head;
    // Orders by height, then width, with equal sizes in order of insertion. Height 12 width 8 put
    // into 12/7, 12/8, 14/8 passes the first two and lands before 14/8.
    while (*at != nullptr && ((*at)->LogFont.Height < h || ((*at)->LogFont.Height == h && (*at)->LogFont.Width <= w))) {
        at = &(*at)->Next;
    }
    node->Next = *at;
    *at = node;
    if (node->Next == nullptr)
        list->Tail = node;
    return true;
}

void FreeFontList(FontList* list) {
    BlockMemory& memory = EngineMemory();
    for (FontNode* node = list->Head; node != nullptr;) {
        // Fetched before the node is freed, as the link lies inside it.
        FontNode* next = node->Next;
        memory.heapFree(node);
        node = next;
    }
    list->Head = list->Tail = nullptr;
}

int FindBestFontSize(const FontList* list, TermLogFont* logfont, int width, int height) {
    const FontNode* chosen = nullptr;
    int best = -30000;
    for (const FontNode* node = list->Head; node != nullptr; node = node->Next) {
        if (!SameFace(node->LogFont, logfont->FaceName))
            continue;
        int score = 0;
        if (!(node->Metric.PitchAndFamily & TMPF_TRUETYPE_BIT)) {
            int dh = height - node->Metric.Height, dw = width - node->Metric.AveCharWidth;
            // For a wanted 8 x 12, a font 7 wide and 12 high scores 100, one 8 x 10 scores 2, and
            // one 8 x 14 scores -2. A font that fits both ways never scores below 0, and 0 is an
            // exact match or a scalable font.
            score = dh >= 0 ? dh + 100 * dw : dh - 100 * (dw < 0 ? -dw : dw);
        }
        // While the best score is negative, a higher one wins; once it is 0 or more, only a
        // smaller non-negative one does. So 2 replaces both -2 and 100. Equal scores go to the
        // narrower font.
        bool replace = false;
        if (chosen == nullptr || best < 0)
            replace = score >= best;
        else if (score >= 0 && score < best)
            replace = true;
        else if (score == best && node->Metric.AveCharWidth < chosen->Metric.AveCharWidth)
            replace = true;
        if (replace) {
            best = score;
            chosen = node;
        }
        if (best == 0)
            break;
    }
    // Without a font of this face the LOGFONT is left as the caller filled it.
    if (chosen == nullptr)
        return 0;
    if (chosen->Metric.PitchAndFamily & TMPF_TRUETYPE_BIT) {
        // A scalable font takes the wanted size; its listed 5 x 5 stands for "any".
        logfont->Height = height;
        logfont->Width = width;
    } else {
        logfont->Height = chosen->Metric.Height;
        logfont->Width = chosen->Metric.AveCharWidth;
    }
    return 1;
}

int FontSizeExists(const FontList* list, const char* face, int width, int height) {
    for (const FontNode* node = list->Head; node != nullptr; node = node->Next)
        if (SameFace(node->LogFont, face) && node->LogFont.Width == width && node->LogFont.Height == height)
            return 1;
    return 0;
}

void CreateSessionFont(FontSet* fontSet, int index, TermLogFont* logfont, int weight, int underline, TnWindow window) {
    // Weight and underline are written into the caller's LOGFONT on each call, so one structure
    // can serve all variants in turn.
    logfont->Weight = weight;
    logfont->Underline = static_cast<uint8_t>(underline ? 1 : 0);
    TermTextMetric metric;
    memset(&metric, 0, sizeof metric);
    FontHandle font = EngineTerminal().createFont(*logfont, window, &metric);
    fontSet->Fonts[index] = font;
    if (font == 0)
        return;
    // The cell only grows to the largest variant, so the set has to be cleared before its first
    // font is made. A failed font leaves its slot 0 and the cell as it was.
    if (metric.AveCharWidth > fontSet->CellWidth)
        fontSet->CellWidth = static_cast<int16_t>(metric.AveCharWidth);
    if (metric.Height > fontSet->CellHeight)
        fontSet->CellHeight = static_cast<int16_t>(metric.Height);
}

void DeleteSessionFonts(SessionRecord* record) {
    for (FontSet& set : record->FontSets) {
        for (FontHandle& font : set.Fonts) {
            if (font != 0)
                EngineTerminal().deleteFont(font);
            // A zeroed slot is skipped next time, so a repeated call deletes nothing twice.
            font = 0;
        }
    }
}

void SelectSessionFonts(TnWindow window, int width, int height) {
    const int session = EngineShell().windowSession(window);
    SessionRecord& record = LiveSessions[session];
    // Must come before the sets are refilled: ClearSet zeroes the handles without deleting their
    // fonts.
    DeleteSessionFonts(&record);
    const bool blockMode = record.EmulatorIndex == EM_3278 || record.EmulatorIndex == EM_5250;
    // In block mode the bold variants get the normal weight, 400.
    const int boldWeight = blockMode ? 400 : 700;

    TermLogFont lf;
    memset(&lf, 0, sizeof lf);
    lf.Weight = 400;
    lf.Quality = 1;              // draft
    lf.PitchAndFamily = 0x31;    // fixed pitch, modern
    SetFace(lf, kFacePrimary);
    FindBestFontSize(&primaryList, &lf, width, height);

    MakeFourVariants(record.FontSets[0], lf, boldWeight, window);
    // Taken after the first set is made, since that may have replaced the chosen size with the
    // size of the created font.
    record.FontWidth = static_cast<int16_t>(lf.Width);
    record.FontHeight = static_cast<int16_t>(lf.Height);

    TermLogFont second = lf;
    SetFace(second, kFaceSecond);
    MakeFourVariants(record.FontSets[1], second, boldWeight, window);

    // Character mode draws its line graphics one pixel wider, so that they join.
    TermLogFont third = lf;
    if (!blockMode)
        third.Width += 1;
    SetFace(third, FontSizeExists(&secondaryList, kFaceSecond, third.Width, third.Height) ? kFaceSecond : kFaceThird);
    ClearSet(record.FontSets[2]);
    // This set has only the normal variant; its other three slots stay 0.
    CreateSessionFont(&record.FontSets[2], FONT_NORMAL, &third, 400, 0, window);

    int cellWidth = 0, cellHeight = 0;
    // The cell must hold the largest font of the three sets. Cell widths of 8, 8 and 9 give 9,
    // while FontWidth keeps the size of the first set.
    for (const FontSet& set : record.FontSets) {
        if (set.CellWidth > cellWidth)
            cellWidth = set.CellWidth;
        if (set.CellHeight > cellHeight)
            cellHeight = set.CellHeight;
    }
    record.CellWidth = static_cast<int16_t>(cellWidth);
    record.CellHeight = static_cast<int16_t>(cellHeight);
}

int FontGridIndex(const FontGrid* grid, int width, int height) {
    if (grid == nullptr || grid->Nodes == nullptr || width < grid->MinWidth || width > grid->MaxWidth ||
        height < grid->MinHeight || height > grid->MaxHeight)
        return -1;
    // Heights run fastest. With widths from 5 and heights 5 to 12, a column has 8 places, so 7 x 9
    // is at 2 * 8 + 4 = 20.
    return (width - grid->MinWidth) * (grid->MaxHeight - grid->MinHeight + 1) + (height - grid->MinHeight);
}

void FreeFontGrid(FontGrid* grid) {
    BlockMemory& memory = EngineMemory();
    // Also runs on a half-allocated grid from BuildFontGrid; fonts are created only after all four
    // arrays exist.
    if (grid->Fonts != nullptr && grid->Nodes != nullptr) {
        int positions = (grid->MaxWidth - grid->MinWidth + 1) * (grid->MaxHeight - grid->MinHeight + 1);
        for (int i = 0; i < positions; ++i)
            if (grid->Fonts[i] != 0)
                EngineTerminal().deleteFont(grid->Fonts[i]);
    }
    if (grid->Nodes) memory.heapFree(grid->Nodes);
    if (grid->Fonts) memory.heapFree(grid->Fonts);
    if (grid->WidthPresent) memory.heapFree(grid->WidthPresent);
    if (grid->HeightPresent) memory.heapFree(grid->HeightPresent);
    // The zeroed grid can be freed again without effect, and FontGridIndex answers -1 for it.
    memset(grid, 0, sizeof *grid);
}

int BuildFontGrid(FontGrid* grid, const FontList* list) {
    // Overwrites the pointers without freeing them, so a grid already built must go through
    // FreeFontGrid first.
    memset(grid, 0, sizeof *grid);
    int minW = 10000, maxW = 0, minH = 10000, maxH = 0;
    for (const FontNode* node = list->Head; node != nullptr; node = node->Next) {
        const int w = node->LogFont.Width, h = node->LogFont.Height;
        if (w < minW) minW = w;
        if (w > maxW) maxW = w;
        if (h < minH) minH = h;
        if (h > maxH) maxH = h;
    }
    // Sizes become array indexes below, so a negative one is refused, as is an empty list.
    if (list->Head == nullptr || minW < 0 || minH < 0)
        return 0;
    grid->MinWidth = minW, grid->MaxWidth = maxW, grid->MinHeight = minH, grid->MaxHeight = maxH;
    const size_t positions = static_cast<size_t>(maxW - minW + 1) * static_cast<size_t>(maxH - minH + 1);
    BlockMemory& memory = EngineMemory();
    grid->Nodes = static_cast<FontNode*>(memory.heapAlloc(positions * sizeof(FontNode)));
    grid->Fonts = static_cast<FontHandle*>(memory.heapAlloc(positions * sizeof(FontHandle)));
    // Indexed by the width itself and not by its distance from MinWidth, hence one entry more than
    // the largest width; heights work the same way.
    grid->WidthPresent = static_cast<int16_t*>(memory.heapAlloc(static_cast<size_t>(maxW + 1) * sizeof(int16_t)));
    grid->HeightPresent = static_cast<int16_t*>(memory.heapAlloc(static_cast<size_t>(maxH + 1) * sizeof(int16_t)));
    if (!grid->Nodes || !grid->Fonts || !grid->WidthPresent || !grid->HeightPresent) {
        FreeFontGrid(grid);
        return 0;
    }
    TerminalWindow& terminal = EngineTerminal();
    for (const FontNode* node = list->Head; node != nullptr; node = node->Next) {
        const int at = FontGridIndex(grid, node->LogFont.Width, node->LogFont.Height);
        grid->Nodes[at] = *node;
        // The copy must not point into the list, which may be freed while the grid lives on.
        grid->Nodes[at].Next = nullptr;
        grid->WidthPresent[node->LogFont.Width] = 1;
        grid->HeightPresent[node->LogFont.Height] = 1;
        // A later font of the same size takes the place; the earlier one must not leak.
        if (grid->Fonts[at] != 0)
            terminal.deleteFont(grid->Fonts[at]);
        grid->Fonts[at] = terminal.createFont(node->LogFont, nullptr, nullptr);
    }
    return 1;
}
