/*
 * Keeps the installed item environment in a global and falls back to a fixed environment that
 * answers null, 0 or an empty answer.
 */
#include "GameLogic/GameWorld/Item/ItemEnv.h"

namespace {
class NoItemEnv final : public IItemEnv {
public:
    IPY_VornItem* FindItemData(int) override { return nullptr; }
    int GetPackSetting(const std::string&) override { return 0; }
    ItemFactory* GetItemFactory() override { return nullptr; }
    ItemUserDataAnswer ParseItemUserData(const std::string&) override { return {}; }
};

NoItemEnv g_NoItemEnv;
IItemEnv* g_ItemEnv = nullptr;
} // namespace

void SetItemEnv(IItemEnv* env) { g_ItemEnv = env; }

// Installing null brings the fallback back.
IItemEnv& GetItemEnv() { return g_ItemEnv ? *g_ItemEnv : g_NoItemEnv; }
