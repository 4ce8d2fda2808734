// The glyphs of TCPTRML.FON against the display maps: every character either map shows
// has a glyph in the face and sizes it is drawn with, and the line glyphs reach the cell
// edges, so that neighbours join.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "telnet/engine/CharMaps.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/GlyphFile.h"

namespace {
using Glyphs = GlyphResource;

std::map<std::string, std::vector<Glyphs>> Load() {
    return LoadGlyphFile(TCPTRML_GLYPHS);
}

TEST(TerminalFontFile, EveryMappedCharacterHasAGlyph) {
    auto faces = Load();
    ASSERT_EQ(faces.size(), 3u) << TCPTRML_GLYPHS;
    for (int codePage : {437, 850}) {
        EngineFixture f;
        uint8_t map[512];
        LiveSessions[0].DisplayMap = map;
        codePage == 437 ? BuildCharMap437(0) : BuildCharMap850(0);
        for (int c = 0; c < 256; ++c) {
            if (c == 0 || c == 32 || c == 255)
                continue;   // blanks of the code page
            int code = map[2 * c], face = map[2 * c + 1];
            // The third set is ORVTCPY in character mode, ORVTCPX in block mode.
            std::vector<std::string> names = face == FACE_FIRST_SET    ? std::vector<std::string>{"ORVTCPA"}
                                             : face == FACE_SECOND_SET ? std::vector<std::string>{"ORVTCPX"}
                                                                       : std::vector<std::string>{"ORVTCPY", "ORVTCPX"};
            for (const std::string& name : names)
                for (const Glyphs& g : faces[name])
                    EXPECT_FALSE(g.blank(code)) << "code page " << codePage << " character " << c << ": " << name
                                                << " " << g.width << "x" << g.height << " w" << g.weight
                                                << " code " << code;
        }
        LiveSessions[0].DisplayMap = nullptr;
    }
}

TEST(TerminalFontFile, LinesReachTheCellEdges) {
    // Code page 437 box characters (code - 112 in the font) and where their lines leave the cell.
    const struct {
        int code;
        bool up, down, left, right;
    } boxes[] = {
        {179, 1, 1, 0, 0}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {218, 0, 1, 0, 1}, {217, 1, 0, 1, 0},
        {186, 1, 1, 0, 0}, {205, 0, 0, 1, 1}, {206, 1, 1, 1, 1}, {201, 0, 1, 0, 1}, {188, 1, 0, 1, 0},
        {216, 1, 1, 1, 1}, {215, 1, 1, 1, 1}, {199, 1, 1, 0, 1}, {181, 1, 1, 1, 0}, {219, 1, 1, 1, 1},
    };
    auto faces = Load();
    for (const char* name : {"ORVTCPX", "ORVTCPY"}) {
        for (const Glyphs& g : faces[name]) {
            for (const auto& b : boxes) {
                int code = b.code - 112;
                bool top = false, bottom = false, left = false, right = false;
                for (int x = 0; x < g.width; ++x)
                    top |= g.pixel(code, x, 0), bottom |= g.pixel(code, x, g.height - 1);
                for (int y = 0; y < g.height; ++y)
                    left |= g.pixel(code, 0, y), right |= g.pixel(code, g.width - 1, y);
                std::string what = std::string(name) + " " + std::to_string(g.width) + "x" +
                                   std::to_string(g.height) + " box " + std::to_string(b.code);
                EXPECT_EQ(top, b.up) << what;
                EXPECT_EQ(bottom, b.down) << what;
                EXPECT_EQ(left, b.left) << what;
                EXPECT_EQ(right, b.right) << what;
            }
            // A horizontal line continues in the next cell on the same row.
            int code = 196 - 112;
            for (int y = 0; y < g.height; ++y)
                EXPECT_EQ(g.pixel(code, 0, y), g.pixel(code, g.width - 1, y)) << name << " row " << y;
        }
    }
}
}  // namespace
