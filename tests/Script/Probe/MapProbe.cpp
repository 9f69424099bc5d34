/*
 * Builds one map scene, held in a file-level pointer, for scripts to query. The scene has map data
 * that records each position query and answers it from its arguments, a CGameMap initialized over
 * that data, two objects on cell (2, 3) and a ground effect around (6, 1). MapProbe_Build replaces
 * any earlier scene. The getters answer null or an empty string while no scene exists. The scene's
 * environment points at the scene's own data, so anything the getters hand out lasts only until
 * the next Build or Destroy.
 */
#include "tests/Script/Probe/MapProbe.h"

#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/Script/Views/Map/IPY_GameMap.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <array>
#include <memory>

namespace {
constexpr int kRealMapID = 101;
constexpr int kDataMapID = 201;

// Answers from its arguments, so a test sees both what was passed and in which order.
class RecordingMapData final : public KitMapData {
public:
    RecordingMapData() : KitMapData(8, 6) {}
    bool CanLineTo(int x1, int y1, int x2, int y2) override {
        Record("CanLineTo", {x1, y1, x2, y2});
        // True only for a line heading right: (1, 0) to (3, 0) answers true, and (3, 0) to (1, 0)
        // answers false.
        return x1 < x2;
    }
    bool CanJump(uint32_t x, uint32_t y, int jumpLevel) override {
        Record("CanJump", {static_cast<long long>(x), static_cast<long long>(y), jumpLevel});
        return jumpLevel > 0;
    }
    bool CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance) override {
        Record("CanJumpTo", {x1, y1, x2, y2, maxDistance});
        return maxDistance > 2;
    }
    tagVornPoint GetExtendPos(int x, int y, int towardX, int towardY, int distance,
                              int stopAtBlock) override {
        Record("GetExtendPos", {x, y, towardX, towardY, distance, stopAtBlock});
        // The answer shows which argument went where: GetExtendPos(2, 3, 0, 0, 4, 1) gives (6, 2).
        return {x + distance, y - stopAtBlock};
    }
    tagVornPoint LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) override {
        Record("LineNearToPos", {x1, y1, x2, y2, nearDistance});
        // For example, LineNearToPos(1, 2, 9, 4, 3) gives (6, 2).
        return {x2 - nearDistance, y1};
    }

    std::string LastQuery;

private:
    // Overwrites the previous record, so only the last query is kept, as text such as
    // "CanJump(4,5,1)".
    void Record(const char* name, std::initializer_list<long long> args) {
        LastQuery = name;
        const char* separator = "(";
        for (long long a : args) {
            LastQuery += separator + std::to_string(a);
            separator = ",";
        }
        LastQuery += ")";
    }
};

struct Scene {
    Scene() {
        env.Map = &data;
        env.RealMapID = kRealMapID;
        env.DataMapID = kDataMapID;
        // Filling the values 1, 2, 3 and so on lets a test tell each field index by its value.
        // Indexing the map creates the entry.
        KitMapInfo& info = data.MapInfos[kRealMapID];
        for (size_t i = 0; i < info.Values.size(); ++i)
            info.Values[i] = static_cast<int>(i) + 1;
        data.MapInfos[300].Values[0] = 7; // country of another map
        data.MapInfos[300].Values[2] = 4; // its instance type
        tagVornMapFile file{};
        file.MaxCopyCount = 12;
        data.MapFiles[kDataMapID] = file;
        data.AddWall(5, 5);
        map.Init();
        for (size_t i = 0; i < objects.size(); ++i) {
            // The two objects get IDs 41 and 42 and share one cell of the initialized map.
            objects[i].SetID(static_cast<int>(i) + 41);
            map.GetPosObj(2, 3)->AddObj(&objects[i], 0, false);
        }
        // Radius 1 around (6, 1): the cells of the map within it, walls excepted.
        data.AddEffect(6, 1, 1, 9);
        // Runs after the effect is added, so the refresh is set up over it.
        map.InitEffectRefresh();
    }

    KitEnv env;
    RecordingMapData data;
    std::array<KitObj, 2> objects;
    // Declared last, so the map is destroyed first, before the objects and the data it was built
    // over.
    CGameMap map;
};

std::unique_ptr<Scene> g_Scene;
} // namespace

void MapProbe_Build() {
    // The old scene is gone before the new one is built, so two scenes never point the environment
    // at once.
    g_Scene.reset();
    g_Scene = std::make_unique<Scene>();
}

void MapProbe_Destroy() {
    g_Scene.reset();
}

IPY_GameMap* MapProbe_GetMap() {
    return g_Scene ? g_Scene->map.GetInterface() : nullptr;
}

CGameMap* MapProbe_GetMapHandle() {
    return g_Scene ? &g_Scene->map : nullptr;
}

CGameMapObj* MapProbe_GetCellHandle(int x, int y) {
    return g_Scene ? g_Scene->map.GetPosObj(x, y) : nullptr;
}

std::string MapProbe_LastQuery() {
    return g_Scene ? g_Scene->data.LastQuery : std::string();
}
