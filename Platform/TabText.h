#pragma once
#include <string>
#include <string_view>
#include <vector>

// The cells of one line of a tab-separated table: n tabs give n + 1 cells, empty ones included.
// Every table reader of the server (settings row, shared-data tables, test fixtures) cuts its
// lines with this, so they agree on what a cell is.
std::vector<std::string> SplitTabCells(std::string_view line);
void SplitTabCells(std::string_view line, std::vector<std::string>& out);
// The same cut at another separator ("1,2,3", "x,y|x,y" inside a cell).
void SplitCells(std::string_view line, char separator, std::vector<std::string>& out);
