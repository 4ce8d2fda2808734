// Benchmark of text selection's arithmetic on a laid-out page of 100,000 runs with
// the fake fonts: hit tests and highlight rectangle builds per second, at the top, in
// the middle and at the end of the page. Prints figures; not a test. (The repaint and
// the scroll of a window are the painter's and Windows' share and are not measured.)
#include <stdio.h>

#include <chrono>
#include <vector>

#include "browser/shell/include/Selection.h"
#include "PageFixture.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    TestFonts fonts;
    Page page;
    enum { RUNS = 100000, PER_LINE = 4, LINE = 20 };
    for (int i = 0; i < RUNS; i++) page.text("some words", 10 + (i % PER_LINE) * 90, (i / PER_LINE) * LINE);
    Document* d = page.finish();
    BrowserWindow window = {};
    const int32_t heights[] = {5, (RUNS / PER_LINE / 2) * LINE + 5, (RUNS / PER_LINE - 1) * LINE + 5};
    const char* names[] = {"top", "middle", "end"};
    for (int k = 0; k < 3; k++) {
        POINT at = {150, heights[k]};
        int rounds = k == 0 ? 200000 : 200;
        auto start = std::chrono::steady_clock::now();
        int32_t sum = 0;
        for (int i = 0; i < rounds; i++) {
            sum += DocWin_HitTestStart(&window, d, at).offset;
            sum += DocWin_HitTestEnd(&window, d, at).offset;
        }
        double s = seconds_since(start);
        printf("hit tests at the %s: %.0f pairs per second (%d)\n", names[k], rounds / s, sum & 1);
    }
    RECT client = {0, 0, 600, 400};
    const struct {
        const char* name;
        int32_t start, end, scrollY;
    } selections[] = {
        {"a screenful at the top", 0, 200, 0},
        {"the whole page, seen at its middle", 0, RUNS - 1, (RUNS / PER_LINE / 2) * LINE},
        {"the whole page, seen at its end", 0, RUNS - 1, (RUNS / PER_LINE) * LINE - 400},
    };
    std::vector<RECT> rectangles;
    for (const auto& s : selections) {
        d->selStartElement = s.start;
        d->selStartOffset = 2;
        d->selEndElement = s.end;
        d->selEndOffset = 5;
        int rounds = s.end < 1000 ? 100000 : 200;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; i++) Selection_Rectangles(nullptr, d, 0, s.scrollY, &client, &rectangles);
        double t = seconds_since(start);
        printf("region of %s: %.0f builds per second, %zu rectangles\n", s.name, rounds / t, rectangles.size());
    }
    return 0;
}
