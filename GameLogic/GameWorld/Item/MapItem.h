#pragma once
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/SightPeers.h"

#include <cstdint>
#include <string>

class IPY_MapItem;
class MapItemManager;
class SingleItem;

// An item lying on a tile of a world copy: one SingleItem with who dropped it, who may pick it up,
// when it fell and a short text for the client. Pooled by its copy's MapItemManager, which gives it
// its id (pool position + 1).
class MapItem final : public GameObj, public IMapItemObj {
public:
    static constexpr int MaxUserDataLen = 256;

    explicit MapItem(MapItemManager* manager);
    ~MapItem() override;

    std::string GetName() override;
    void Clear() override;
    int GetPosX() override { return m_PosX; }
    int GetPosY() override { return m_PosY; }
    int GetGameObjType() override;
    bool IsEmpty() override;
    bool IsMoving() override { return false; }
    // To every player that sees it, is not blind, has its map loaded and shares its sight level.
    void NotifyAll(const uint8_t* data, int length, bool includeSelf, int maxReceivers) override;
    void SetPos(int x, int y);

    // IMapItemObj: what its appearance record shows.
    bool HasItem() override { return m_Item != nullptr; }
    void GetDropInfo(MapItemDropInfo& out) override;

    // False for a missing or empty item, which is placed nowhere, and for one another ground item
    // holds (logged). A pack slot that holds the item lets go of it.
    bool DropItem(int x, int y, SingleItem* item);
    SingleItem* GetItem() const { return m_Item; }
    // The item lying here now: null takes the item away without clearing it. An item another ground
    // item holds, or any item while this one lies on no tile, is refused (logged, false); a pack slot
    // that holds the item lets go of it.
    bool SetDropItem(SingleItem* item);
    // An item lies in one ground item at most: true, logged under caller, when a ground item other
    // than here holds it.
    static bool LiesElsewhere(SingleItem* item, const MapItem* here, const char* caller);
    void Disappear();
    void DoPickup();

    void SetByObj(int type, int id) {
        m_ByObjType = type;
        m_ByObjID = id;
    }
    int GetByObjType() const { return m_ByObjType; }
    int GetByObjID() const { return m_ByObjID; }
    uint32_t GetDropTick() const { return m_DropTick; }
    void SetOwnerID(int id) { m_OwnerID = id; }
    int GetOwnerID() const { return m_OwnerID; }
    void SetOwnerType(int type) { m_OwnerType = static_cast<uint8_t>(type); }
    int GetOwnerType() const { return m_OwnerType; }
    // Protection left at that millisecond tick; never below 0.
    int GetRemainTick(uint32_t now) const;
    bool SetUserData(int len, const char* data);
    const std::string& GetUserData() const { return m_UserData; }

    // Defined with the view, in the script interface.
    IPY_MapItem* GetInterface();

private:
    // Holds item (or nothing) and keeps the item's holder in step.
    void Hold(SingleItem* item);

    MapItemManager* m_Manager;
    int32_t m_ByObjType = 0;
    int32_t m_ByObjID = 0;
    int32_t m_PosX = -1;
    int32_t m_PosY = -1;
    SingleItem* m_Item = nullptr;
    uint32_t m_DropTick = 0;
    int32_t m_OwnerID = 0;
    uint8_t m_OwnerType = 0;
    uint8_t m_Dropping = 0;
    std::string m_UserData;
    ScriptViewSlot<ScriptViewBase> m_ItemInterface;
};
