#pragma once
// The items' world for the player tests: a small item table, pack settings and a pool, and a parse
// script stand-in that reads the user-data grammar the items write.
#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "Platform/Interfaces/IGameTables.h"

#include <map>
#include <memory>
#include <string>

class KitItemData final : public IPY_VornItem {
public:
    KitItemData(int id, const std::string& name, int packCount) : ID(id), Name(name), PackCount(packCount) {}
    bool IsEmpty() override { return false; }
    int GetEffectCount() override { return 0; }
    IPY_VornEffect* GetEffectByIndex(int) override { return nullptr; }
    int GetItemTypeID() override { return ID; }
    int GetLV() override { return 7; }
    int GetIdentify() override { return 0; }
    const char* GetName() override { return Name.c_str(); }
#define KIT_ITEM_GETTER(name) int Get##name() override { return 0; }
    VORN_ITEM_INT_FIELDS_A(KIT_ITEM_GETTER)
    int JobCanUse(int) override { return 1; }
    VORN_ITEM_INT_FIELDS_B(KIT_ITEM_GETTER)
    int GetAddSkill(int) override { return 0; }
    int GetAddSkillCount() override { return 0; }
    VORN_ITEM_INT_FIELDS_C(KIT_ITEM_GETTER)
#undef KIT_ITEM_GETTER
    bool IsBothHands() override { return false; }

    int ID;
    std::string Name;
    int PackCount;
};

// Installed for its lifetime. Pack types 0 to 3 with 4, 10, 20 and 6 slots; item types 5001 to 5003.
class KitItemEnv final : public IItemEnv {
public:
    KitItemEnv();
    ~KitItemEnv() override;

    IPY_VornItem* FindItemData(int itemTypeID) override;
    int GetPackSetting(const std::string& key) override;
    ItemFactory* GetItemFactory() override { return Pool; }
    ItemUserDataAnswer ParseItemUserData(const std::string& userData) override;

    std::map<std::string, int> Settings;
    std::map<int, std::unique_ptr<KitItemData>> Items;
    // False: no parse script is registered.
    bool ParserRegistered = true;
    int ParseCalls = 0;
    ItemFactory Factory;
    // The pool the items come from: the kit's own, or a world manager's.
    ItemFactory* Pool = &Factory;
};
