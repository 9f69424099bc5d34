/*
 * Cuts a line at every separator into owned strings; the tab forms just call SplitCells.
 */
#include "Platform/TabText.h"

void SplitCells(std::string_view line, char separator, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    // Example: "a\t\tb" gives "a", "", "b". An empty line gives one empty cell, because each pass
    // emits a cell before checking for the end.
    while (true) {
        const size_t cut = line.find(separator, start);
        out.emplace_back(line.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos)
            return;
        start = cut + 1;
    }
}

void SplitTabCells(std::string_view line, std::vector<std::string>& out) { SplitCells(line, '\t', out); }

std::vector<std::string> SplitTabCells(std::string_view line) {
    std::vector<std::string> cells;
    SplitTabCells(line, cells);
    return cells;
}
