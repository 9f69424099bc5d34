#pragma once
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ZoneSharedTables/GameTables.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TabFile;

class VornMapInfo final : public IPY_VornMapInfo {
public:
    static constexpr int FieldCount = 22;
    static const char* const FieldNames[FieldCount];
    int Values[FieldCount] = {};

    int GetCountry() override { return Values[0]; }
    int GetExistTime() override { return Values[1]; }
    int GetMapFBType() override { return Values[2]; }
    int GetAutoSize() override { return Values[3]; }
    int GetPeriod() override { return Values[4]; }
    int GetPeriodValue1() override { return Values[5]; }
    int GetPeriodHour1() override { return Values[6]; }
    int GetPeriodMinute1() override { return Values[7]; }
    int GetPeriodValue2() override { return Values[8]; }
    int GetPeriodHour2() override { return Values[9]; }
    int GetPeriodMinute2() override { return Values[10]; }
    int GetLocalReborn() override { return Values[11]; }
    int GetSkillReborn() override { return Values[12]; }
    int GetRebornMapID() override { return Values[13]; }
    int GetRebornMapX() override { return Values[14]; }
    int GetRebornMapY() override { return Values[15]; }
    int GetMapLV() override { return Values[16]; }
    int GetMapCanRide() override { return Values[17]; }
    int GetMapCanOutPet() override { return Values[18]; }
    int GetMapTreasureID() override { return Values[19]; }
    int GetInitAttackModel() override { return Values[20]; }
    int GetAttackModels() override { return Values[21]; }
};

class VornEffectRefresh final : public IPY_VornEffectRefreshData {
public:
    uint32_t DataMapID = 0;
    int CenterX = 0, CenterY = 0, Radius = 0, EffectID = 0;
    int GetCenterX() override { return CenterX; }
    int GetCenterY() override { return CenterY; }
    int GetRadius() override { return Radius; }
    int GetEffectID() override { return EffectID; }
};

// Every table read from the map folder. Loaded whole into a fresh object and kept for the life of
// the library, so records already handed out stay valid after a reload.
struct WorldTables {
    std::string MapFolder;
    std::string MapListPath; // as the load was given it, for a reload
    int ListValue = 0;
    std::vector<tagVornMapFile> Maps;
    std::vector<tagVornDefaultMap> DefaultMaps;
    // By data map id: the copies that serve it, over every map of the list (IMapFileLoader).
    std::map<uint32_t, std::vector<tagVornMapCopyEntry>> CopyEntries;
    std::map<uint32_t, VornMapInfo> MapInfos;
    std::vector<std::unique_ptr<VornEffectRefresh>> EffectRefreshes;
    GameTables Game;

    const tagVornMapFile* FindMap(uint32_t mapID) const;
    const std::vector<tagVornMapCopyEntry>* FindCopyEntries(uint32_t dataMapID) const;
};

// One table of the map folder: its file, whether it must exist, its columns and how its rows are taken.
struct TableSpec {
    std::string FileName;
    bool Required;
    std::vector<std::string> Columns;
    bool (*Apply)(const TabFile& file, WorldTables& tables, std::string& error);
};

// The tables in load order; the first is the map list, named by the path given to the load.
std::vector<TableSpec> WorldTableSpecs(const std::string& mapListName);

// Loads every table; logs the first refusal and answers null.
std::unique_ptr<WorldTables> LoadWorldTables(const std::string& mapListPath, int value);
// The same without the log line: the first refusal ("<path> refused: <reason>") is handed back.
std::unique_ptr<WorldTables> LoadWorldTables(const std::string& mapListPath, int value, std::string& refusal);
// Reads every table of the current load's map list again and makes the result current; false with
// the refusal (nothing logged) when a table does not read, and the current tables stay.
bool ReloadWorldTables(std::string& refusal);

// The loaded tables of the library (null before the first successful load).
WorldTables* CurrentWorldTables();
void SetCurrentWorldTables(std::unique_ptr<WorldTables> tables);
