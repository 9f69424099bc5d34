/*
 * Implements the kit environment and objects. The environment installs itself as the global
 * game-object environment for its lifetime, records the calls the world code makes on it, and
 * writes settings tables into a temporary directory to load them as the current config. Kit
 * objects keep their own coordinates and mirror every position change into the grid of their
 * current world copy. Kit world lookups answer from plain maps, giving null for any missing key.
 */
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include "tests/support/TempDir.h"

KitEnv::KitEnv() : m_Previous(&GetGameObjEnv()), m_Dir(std::make_unique<TempDir>()) {
    // Nested environments restore correctly only when they are destroyed in the reverse order of
    // their creation.
    SetGameObjEnv(this);
}

KitEnv::~KitEnv() {
    SetGameObjEnv(m_Previous == this ? nullptr : m_Previous);
}

IPlayerObj* KitEnv::FindPlayerByIndex(int index) {
    auto it = Players.find(index);
    return it == Players.end() ? nullptr : it->second;
}

void KitEnv::DeletePlayerByIndex(int playerIndex) {
    DeletedPlayers.push_back(playerIndex);
    if (OnDeletePlayer)
        OnDeletePlayer(playerIndex);
}

int KitEnv::GetMapLineNo(int mapID, int copyMapID) {
    // Returns -1 when no line number is stored for the (map id, copy-map id) pair.
    auto it = MapLineNos.find({mapID, copyMapID});
    return it == MapLineNos.end() ? -1 : it->second;
}

void KitEnv::SetViewSettings(bool newViewRefresh, bool spreadView, bool visionFix, int viewListMax) {
    std::string table = "Name\tcbNewViewRefresh\tchkSpreadView\tchkVisionFix\tedtViewListMax\n";
    // For example, (true, false, true, 50) writes the row "MapA_1\t1\t0\t1\t50" under the header
    // row.
    table += "MapA_1\t" + std::to_string(newViewRefresh ? 1 : 0) + "\t" + std::to_string(spreadView ? 1 : 0) +
             "\t" + std::to_string(visionFix ? 1 : 0) + "\t" + std::to_string(viewListMax) + "\n";
    // Every call builds a fresh config and overwrites the same file, so only the last settings
    // apply.
    m_Config = std::make_unique<CConfigEx>();
    m_Config->LoadFromFile(m_Dir->Write("MapServerSetting.txt", table));
    m_Config->SelectConfig("MapA_1");
}

void KitEnv::SetSettings(const std::vector<std::pair<std::string, std::string>>& settings) {
    // With an empty list, the table has only the Name column and the MapA_1 row.
    std::string keys = "Name";
    std::string values = "MapA_1";
    for (const auto& [key, value] : settings) {
        keys += "\t" + key;
        values += "\t" + value;
    }
    m_Config = std::make_unique<CConfigEx>();
    m_Config->LoadFromFile(m_Dir->Write("MapServerSetting.txt", keys + "\n" + values + "\n"));
    m_Config->SelectConfig("MapA_1");
}

void KitObj::ChangePos(int x, int y) {
    // The old position is saved before the fields change, so the grid can take the object out of
    // its old cell. Without a world copy, only the fields change.
    int oldX = m_X;
    int oldY = m_Y;
    m_X = x;
    m_Y = y;
    if (IWorldCopy* world = GetCurrentGameWorld())
        world->GetGameMap()->MoveObj(this, oldX, oldY, x, y);
}

void KitObj::PlaceAt(IWorldCopy* world, int x, int y) {
    // The world is set first so that ChangePos reaches its grid. A first placement moves the
    // object from its initial (-1, -1).
    SetCurrentGameWorld(world);
    ChangePos(x, y);
}

KitPlayer::KitPlayer(KitEnv& env, int index, int id) : KitObj(gotPlayer), m_Env(env) {
    SetIndex(index);
    SetID(id);
    SetVisible(1);
    // The player is registered in the pool under its index, replacing any earlier player with that
    // index.
    m_Env.Players[index] = this;
}

// Out of the pool first: what it saw may be gone already, so it stops watching nothing.
KitPlayer::~KitPlayer() {
    m_Env.Players.erase(GetIndex());
}

namespace {
// The mapped type is a pointer, so a missing key gives null.
template <class TMap> auto FindIn(TMap& map, int key) -> typename TMap::mapped_type {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}
} // namespace

INPCObj* KitWorld::FindNPCByIndex(int index) {
    return FindIn(NPCs, index);
}
ISummonObj* KitWorld::FindSummonNPCByID(int id) {
    return FindIn(Summons, id);
}
ITruckObj* KitWorld::FindTruckByID(int id) {
    return FindIn(Trucks, id);
}
IPetObj* KitWorld::FindPetByID(int id) {
    return FindIn(Pets, id);
}
IMapItemObj* KitWorld::FindMapItemByIndex(int index) {
    return FindIn(Items, index);
}
