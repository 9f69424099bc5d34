/*
 * Declares the per-process shared-table object and the data block it hands out. MapServerDataBlock
 * holds only a reference back to its owner and, as a friend, writes the owner's m_LocalVersion
 * after a successful table load; GetMapServerData returns the embedded block, so the block lives
 * exactly as long as its ZoneSharedTables.
 */
#pragma once
#include "Platform/Interfaces/IGameData.h"

#include <atomic>
#include <mutex>

class ZoneSharedTables;

class MapServerDataBlock final : public IMapServerData {
public:
    explicit MapServerDataBlock(ZoneSharedTables& owner) : m_Owner(owner) {}
    uint32_t GetVersion() override;
    void SetVersion(uint32_t version) override;
    void SetReloaded() override;
    int GetReloadCount() override;
    bool LoadTables(uint32_t version, char* reason, int reasonSize) override;

private:
    ZoneSharedTables& m_Owner;
};

class ZoneSharedTables final : public IZoneSharedTables {
public:
    int GetSysTableInitState() override;
    void SetSysTableInitState(int state) override;
    int GetPyShareDataInitState() override;
    void SetPyShareDataInitState(int state) override;
    IMapServerData* GetMapServerData() override { return &m_Block; }
    bool RefreshToVersion(uint32_t version, char* reason, int reasonSize) override;
    uint32_t GetLocalVersion() override { return m_LocalVersion; }
    void PostWindowMessage(uint32_t message) override;
    void SetMessageHandler(SharedTablesMessageFunc func, void* context) override;

private:
    friend class MapServerDataBlock;
    MapServerDataBlock m_Block{*this};
    /* Atomic because GetLocalVersion reads it without taking m_Mutex. */
    std::atomic<uint32_t> m_LocalVersion{0};
    /* Guards m_Handler and m_HandlerContext as a pair. */
    std::mutex m_Mutex;
    SharedTablesMessageFunc m_Handler = nullptr;
    void* m_HandlerContext = nullptr;
};
