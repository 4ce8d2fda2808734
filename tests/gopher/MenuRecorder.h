// A menu sink that writes each item as one line "type|display|selector|host|port".
#pragma once
#include <string>
#include <vector>

#include "gopher/MenuParser.h"
#include "GopherCoreTest.h"

struct MenuRecorder : GopherMenuSink {
    std::vector<std::string> items;
    void AddMenuItem(char type, const CString& display, const CString& selector, const CString& host,
                     unsigned short port) override
    {
        items.push_back(std::string(1, type) + "|" + S(display) + "|" + S(selector) + "|" + S(host) + "|" +
                        std::to_string(port));
    }
};

// Feeds the pieces in turn to a fresh parser, then its end; the items.
inline std::vector<std::string> ParsePieces(const std::vector<std::string>& pieces, bool* ended = nullptr)
{
    GopherMenuParser parser;
    MenuRecorder rec;
    for (const std::string& p : pieces)
        parser.Feed(p.data(), static_cast<int>(p.size()), rec);
    if (ended)
        *ended = parser.Ended();
    parser.Finish();
    return rec.items;
}
