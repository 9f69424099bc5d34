/*
 * Holds the three per-copy controllers and the copy index that Init sets; the getters hand out the
 * same pointers the manager's list holds.
 */
#pragma once
#include <cstdint>

class GameControlerManager;
class MapItemControler;
class NPCControler;
class PlayerControler;

// The controllers of one world copy; the manager's controller list owns them.
class GameControler {
public:
    void Init(int worldIndex, GameControlerManager* manager);
    void Process(uint32_t tick);
    int GetWorldIndex() const { return m_WorldIndex; }
    PlayerControler* GetPlayerControler() const { return m_PlayerControler; }
    NPCControler* GetNPCControler() const { return m_NPCControler; }
    MapItemControler* GetMapItemControler() const { return m_MapItemControler; }

private:
    // Null until Init runs; Process checks each one before use.
    NPCControler* m_NPCControler = nullptr;
    MapItemControler* m_MapItemControler = nullptr;
    PlayerControler* m_PlayerControler = nullptr;
    // Stays -1 until Init assigns the copy index.
    int m_WorldIndex = -1;
};
