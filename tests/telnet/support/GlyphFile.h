// The glyphs of TCPTRML.FON as the font script lists them beside the file: per resource a
// line "font FACE WIDTH HEIGHT WEIGHT", then 256 lines of rows in hexadecimal (bit
// width-1-x is pixel x).
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct GlyphResource {
    int width = 0, height = 0, weight = 0;
    std::vector<std::vector<unsigned>> rows;   // per code, per row
    bool pixel(int code, int x, int y) const { return rows[code][y] >> (width - 1 - x) & 1; }
    bool blank(int code) const {
        for (unsigned r : rows[code])
            if (r)
                return false;
        return true;
    }
};

inline std::map<std::string, std::vector<GlyphResource>> LoadGlyphFile(const char* path) {
    std::map<std::string, std::vector<GlyphResource>> faces;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream head(line);
        std::string word, face;
        GlyphResource g;
        head >> word >> face >> g.width >> g.height >> g.weight;
        for (int code = 0; code < 256 && std::getline(in, line); ++code) {
            std::istringstream row(line);
            std::vector<unsigned> rows;
            for (std::string hex; row >> hex;)
                rows.push_back(static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
            g.rows.push_back(rows);
        }
        faces[face].push_back(g);
    }
    return faces;
}
