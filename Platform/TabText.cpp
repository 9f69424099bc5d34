#include "Platform/TabText.h"

void SplitTabCells(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        out.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return;
        start = tab + 1;
    }
}

std::vector<std::string> SplitTabCells(std::string_view line) {
    std::vector<std::string> cells;
    SplitTabCells(line, cells);
    return cells;
}
