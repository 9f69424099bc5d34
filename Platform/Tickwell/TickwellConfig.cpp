/*
 * Parses the timer ini text: sections open groups, Enable switches the current group, and every
 * other key is one timer. A timer's comma-separated value gives interval, script file, function,
 * and an optional param and life cycle. Parsing stops at the first malformed line and records its
 * number, discarding all groups, so a result holds every group or none. Readable stays false only
 * when ReadTickwellConfig cannot open the file.
 */
#include "Platform/Tickwell/TickwellConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ToInt(const std::string& text, int& out) {
    std::string t = Trim(text);
    if (t.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // Whole-string decimal only: trailing text, overflow of long, or a value outside int all fail,
    // so "12x" and "99999999999" are rejected.
    long v = strtol(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ','))
        parts.push_back(Trim(piece));
    // getline yields nothing after a final comma, so "100,a," would give two parts; the empty
    // third part is added here so the count and emptiness checks see it.
    if (!text.empty() && text.back() == ',')
        parts.push_back(std::string());
    return parts;
}

bool ParseTimer(const std::string& name, const std::string& value, TickwellTimerDef& out) {
    std::vector<std::string> parts = SplitCommas(value);
    if (parts.size() < 3 || parts.size() > 5)
        return false;
    out.Name = name;
    if (!ToInt(parts[0], out.Interval) || out.Interval <= 0)
        return false;
    out.ScriptFile = parts[1];
    out.FuncName = parts[2];
    if (out.ScriptFile.empty() || out.FuncName.empty())
        return false;
    // Param and LifeCycle may each be omitted, keeping 0 and -1. LifeCycle must be -1 or positive.
    if (parts.size() > 3 && !ToInt(parts[3], out.Param))
        return false;
    if (parts.size() > 4 && (!ToInt(parts[4], out.LifeCycle) || out.LifeCycle == 0 || out.LifeCycle < -1))
        return false;
    return true;
}
} // namespace

TickwellConfigResult ParseTickwellConfig(const std::string& text) {
    TickwellConfigResult result;
    result.Readable = true;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    TickwellGroupDef* group = nullptr;
    auto fail = [&](int line) {
        result.BadLine = line;
        result.Groups.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        // A three-byte prefix on the first line is stripped before the line is read.
        if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line = Trim(line.substr(3));
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // "[]" is refused by the size check, while "[ ]" passes and yields a group with an
            // empty name.
            if (line.back() != ']' || line.size() < 3)
                return fail(lineNo);
            result.Groups.push_back(TickwellGroupDef{Trim(line.substr(1, line.size() - 2)), true, {}});
            // group always points at the last element and is refreshed after each push_back, so
            // growth of Groups never leaves it pointing at freed storage.
            group = &result.Groups.back();
            continue;
        }
        size_t eq = line.find('=');
        // A key before any section, a line without '=', or one starting with '=' fails the whole
        // parse.
        if (!group || eq == std::string::npos || eq == 0)
            return fail(lineNo);
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (key == "Enable") {
            int on = 0;
            if (!ToInt(value, on) || (on != 0 && on != 1))
                return fail(lineNo);
            group->Enabled = on == 1;
            continue;
        }
        TickwellTimerDef def;
        if (!ParseTimer(key, value, def))
            return fail(lineNo);
        for (const TickwellGroupDef& g : result.Groups)
            for (const TickwellTimerDef& t : g.Timers)
                if (t.Name == def.Name)
                    return fail(lineNo); // timer names are global: a second one would hide the first
        group->Timers.push_back(std::move(def));
    }
    return result;
}

TickwellConfigResult ReadTickwellConfig(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // An unopenable file returns the default result, whose Readable is false. Binary mode keeps
    // any carriage returns, and Trim removes them.
    if (!f)
        return TickwellConfigResult{};
    std::ostringstream all;
    all << f.rdbuf();
    return ParseTickwellConfig(all.str());
}
