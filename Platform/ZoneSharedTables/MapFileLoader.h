/*
 * Implements IMapFileLoader over the process-wide current WorldTables, so every lookup reads the
 * set installed most recently, whether by LoadMapList or by a reload.
 */
#pragma once
#include "Platform/Interfaces/IGameData.h"

class MapFileLoader final : public IMapFileLoader {
public:
    int GetLineNo(uint32_t mapID, int copyIndex) override;
    const tagVornMapFile* GetMapFileByID(uint32_t mapID) override;
    const tagVornMapFile* GetMapFileByDataMapID(uint32_t dataMapID) override;
    const tagVornMapFile* GetMapFileByName(const char* name) override;
    uint16_t GetMapValue(uint32_t mapID) override;
    uint8_t GetMapFlag(uint32_t dataMapID, uint32_t mapID) override;
    int GetDefaultMapCount() override;
    const tagVornDefaultMap* GetDefaultMapAt(int index) override;
    bool LoadMapList(const char* path, int value) override;
    int GetCopyEntryCount(uint32_t dataMapID) override;
    const tagVornMapCopyEntry* GetCopyEntryAt(uint32_t dataMapID, int index) override;
};
