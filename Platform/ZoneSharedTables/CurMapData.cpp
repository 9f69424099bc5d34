/*
 * Answers walk, jump and reach questions over a grid of tile codes, and loads that grid from a
 * text file. Every line query goes through WalkLine, a Bresenham walk that stops at the first tile
 * its visitor refuses. Ranges are measured with Chebyshev distance. Loading parses the whole text
 * into a new grid and swaps it in only after every check passes, so a refused file leaves the
 * previous grid in place.
 */
#include "Platform/ZoneSharedTables/CurMapData.h"

#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Diagonal steps count as one: (0,0) to (3,5) gives 5.
int Chebyshev(int x1, int y1, int x2, int y2) {
    return std::max(std::abs(x2 - x1), std::abs(y2 - y1));
}

// Calls visit for every tile of the line from (x1, y1) to (x2, y2), both ends included, until it
// answers false. Answers whether the whole line was visited.
template <class Visit> bool WalkLine(int x1, int y1, int x2, int y2, Visit visit) {
    // Traced from (0,0) to (3,1): dx=3, dy=-1, err=2, and the visited tiles are (0,0), (1,0),
    // (2,1), (3,1).
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        if (!visit(x1, y1))
            return false;
        if (x1 == x2 && y1 == y2)
            return true;
        int e2 = 2 * err;
        // Both branches may fire in one turn, which makes a diagonal step.
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

int RoundDiv(long long num, long long den) {
    // Rounds half away from zero for a positive den: 5/2 gives (10+2)/4=3, and -5/2 gives
    // (-10-2)/4=-3.
    long long q = (2 * num + (num >= 0 ? den : -den)) / (2 * den);
    return static_cast<int>(q);
}
} // namespace

bool CurMapData::CanLineTo(int x1, int y1, int x2, int y2) {
    // Every tile, both ends included, must be Walkable.
    return WalkLine(x1, y1, x2, y2, [&](int x, int y) { return Code(x, y) == Walkable; });
}

bool CurMapData::CanJump(uint32_t x, uint32_t y, int jumpLevel) {
    // Negative ints cast to uint32_t arrive here as large values and are refused along with
    // anything above MaxSide.
    if (x > static_cast<uint32_t>(MaxSide) || y > static_cast<uint32_t>(MaxSide))
        return false;
    int c = Code(static_cast<int>(x), static_cast<int>(y));
    // A low obstacle counts only for a positive jump level.
    return c == Walkable || (c == LowObstacle && jumpLevel > 0);
}

bool CurMapData::CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance) {
    // The start must be valid and the landing tile Walkable, while the tiles between may also be
    // low obstacles.
    if (!IsValidPos(x1, y1) || Code(x2, y2) != Walkable || Chebyshev(x1, y1, x2, y2) > maxDistance)
        return false;
    return WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        int c = Code(x, y);
        return c == Walkable || c == LowObstacle;
    });
}

tagVornPoint CurMapData::GetExtendPos(int x, int y, int towardX, int towardY, int distance, int stopAtBlock) {
    int len = Chebyshev(x, y, towardX, towardY);
    if (len == 0 || distance <= 0)
        return {x, y};
    // Scales the direction to a Chebyshev length of distance: from (10,10) toward (14,12) with
    // distance 2, len=4, so the target is (12,11).
    int tx = x + RoundDiv(static_cast<long long>(towardX - x) * distance, len);
    int ty = y + RoundDiv(static_cast<long long>(towardY - y) * distance, len);
    // Without stopAtBlock the target is clamped into the grid, and an empty grid answers the
    // start.
    if (!stopAtBlock) {
        if (m_Width <= 0 || m_Height <= 0)
            return {x, y};
        return {std::clamp(tx, 0, m_Width - 1), std::clamp(ty, 0, m_Height - 1)};
    }
    // The answer is the last Walkable tile before the first blocked one, or the start itself when
    // the start is blocked.
    tagVornPoint last{x, y};
    WalkLine(x, y, tx, ty, [&](int cx, int cy) {
        if (Code(cx, cy) != Walkable)
            return false;
        last = {cx, cy};
        return true;
    });
    return last;
}

tagVornPoint CurMapData::LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) {
    tagVornPoint best{x1, y1};
    // Stops before the first tile that is blocked or closer than nearDistance to the end, and
    // answers the last tile accepted.
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        if (Code(x, y) != Walkable || Chebyshev(x, y, x2, y2) < nearDistance)
            return false;
        best = {x, y};
        return true;
    });
    return best;
}

bool CurMapData::LoadCollisionFile(const char* rawPath) {
    bool folded = false;
    // A null path becomes an empty one, and folded reports a match found only by ignoring case.
    std::string path = ResolvePathNoCase(ToUnixPath(rawPath ? rawPath : ""), &folded);
    if (folded)
        LogWarning("ZoneSharedTables: collision file found as %s (case differs)", path.c_str());
    std::string text;
    if (!ReadWholeFile(path, text)) {
        LogError("ZoneSharedTables: %s refused: cannot be read", path.c_str());
        return false;
    }
    return LoadCollisionText(text, path);
}

bool CurMapData::LoadCollisionText(const std::string& text, const std::string& path) {
    auto refuse = [&](int line, const std::string& why) {
        LogError("ZoneSharedTables: %s refused: line %d: %s", path.c_str(), line, why.c_str());
        return false;
    };
    std::vector<std::string> lines;
    // Each '\n' ends a line and a trailing '\r' is dropped, so CRLF files parse; a final newline
    // adds no empty line.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return refuse(1, "no size line");
    char* end = nullptr;
    long w = std::strtol(lines[0].c_str(), &end, 10);
    // Expects "width<TAB>height" and nothing after it; without a tab, h stays 0 and the line is
    // refused.
    long h = *end == '\t' ? std::strtol(end + 1, &end, 10) : 0;
    if (*end || w < 1 || h < 1 || w > MaxSide || h > MaxSide)
        return refuse(1, "\"" + lines[0] + "\" is not \"width<TAB>height\" within 1 to 4096");
    // Blank lines after the grid are allowed; missing rows are not.
    while (lines.size() > static_cast<size_t>(h) + 1 && lines.back().empty())
        lines.pop_back();
    // Exactly h rows must follow the size line, and the error names the count found.
    if (lines.size() != static_cast<size_t>(h) + 1)
        return refuse(static_cast<int>(lines.size()),
                      std::to_string(lines.size() - 1) + " rows, expected " + std::to_string(h));
    std::vector<uint8_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (long y = 0; y < h; ++y) {
        const std::string& row = lines[static_cast<size_t>(y) + 1];
        // Reported line numbers are 1-based and count the size line, hence y + 2.
        if (row.size() != static_cast<size_t>(w))
            return refuse(static_cast<int>(y) + 2,
                          std::to_string(row.size()) + " tiles, expected " + std::to_string(w));
        for (long x = 0; x < w; ++x) {
            char c = row[static_cast<size_t>(x)];
            if (c < '0' || c > '2')
                return refuse(static_cast<int>(y) + 2, std::string("tile code '") + c + "' is not 0, 1 or 2");
            // Cells are row-major: tile (x, y) is at y*w + x.
            cells[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(c - '0');
        }
    }
    // The members change only here, after every row has passed.
    m_Width = static_cast<int>(w);
    m_Height = static_cast<int>(h);
    m_Cells.swap(cells);
    return true;
}
