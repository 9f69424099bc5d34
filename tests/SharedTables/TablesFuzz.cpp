// The shared-data readers on arbitrary text: the map folder's tables and the collision grid.
#include "Platform/ZoneSharedTables/CurMapData.h"
#include "Platform/ZoneSharedTables/TabFile.h"
#include "Platform/ZoneSharedTables/WorldTables.h"
#include "tests/fuzz/QuietLog.h"

#include <cstdint>
#include <string>

namespace {
// Installed during static initialisation, so the readers' log lines are dropped for the whole run.
const bool g_Quiet = fuzz::InstallNullSink();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte.
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte picks the reader. An even byte goes to the collision grid; an odd one goes to
    // table spec (data[0] / 2) mod the spec count. The remaining bytes are the text.
    if (data[0] % 2 == 0) {
        CurMapData map;
        if (map.LoadCollisionText(text, "fuzz.col")) {
            // Queries run only on a grid that loaded, with end points and lengths reaching past
            // its edge.
            int w = map.GetWidth(), h = map.GetHeight();
            map.CanLineTo(0, 0, w - 1, h - 1);
            map.GetExtendPos(0, 0, w, h, w + h, 1);
            map.LineNearToPos(w - 1, 0, 0, h - 1, 1);
            map.CanJumpTo(0, 0, w - 1, h - 1, w + h);
        }
        return 0;
    }
    std::vector<TableSpec> specs = WorldTableSpecs("MapID.txt");
    const TableSpec& table = specs[(data[0] / 2) % specs.size()];
    TabFile file;
    WorldTables tables;
    std::string error;
    // Apply runs only on text that parsed and has the spec's columns.
    if (file.Parse(text, error) && file.RequireColumns(table.Columns, error))
        table.Apply(file, tables, error);
    return 0;
}
