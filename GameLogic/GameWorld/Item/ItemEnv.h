#pragma once
#include <string>
#include <utility>
#include <vector>

class IPY_VornItem;
class ItemFactory;

// What the item parse script answered: the entries converted before the first failure, in the
// order of the dictionary's keys, each its key text and its value texts.
struct ItemUserDataAnswer {
    // False when no dictionary came back (no script registered, the call failed, not a dictionary).
    bool IsDictionary = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> Entries;
    // Set when a key or a value was not a text or a key had no entry: the entries stop before it.
    std::string Error;
};

// The world around the items: the shared item table, the pack settings, the item pool and the
// parse script. Installed by the world manager's bindings; tests install their own.
class IItemEnv {
public:
    virtual ~IItemEnv() = default;
    // The template of an item type; null when the shared data has none.
    virtual IPY_VornItem* FindItemData(int itemTypeID) = 0;
    // An integer of the pack settings ("RolePackConfig"); 0 when absent or not a number.
    virtual int GetPackSetting(const std::string& key) = 0;
    // The world manager's item pool; null before there is one.
    virtual ItemFactory* GetItemFactory() = 0;
    // Calls the "ParseItemUserData" script with the user-data text.
    virtual ItemUserDataAnswer ParseItemUserData(const std::string& userData) = 0;
};

// Without an installed environment no item type is known, no pack is configured and no text parses.
void SetItemEnv(IItemEnv* env);
IItemEnv& GetItemEnv();
