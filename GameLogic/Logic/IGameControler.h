#pragma once
#include "ShareDefine/TickManager.h"

#include <cstdint>
#include <string>

class GameControlerManager;
class GameWorld;

// The base of every controller: its ticks, its name and the copy it serves (-1 for a server controller).
class IGameControler {
public:
    IGameControler() = default;
    virtual ~IGameControler() = default;
    IGameControler(const IGameControler&) = delete;
    IGameControler& operator=(const IGameControler&) = delete;

    virtual void OnProcess(uint32_t) {}
    virtual void Init(GameControlerManager*) {}
    virtual void Stop() {}

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    int GetWorldIndex() const { return m_WorldIndex; }
    void SetWorldIndex(int index) { m_WorldIndex = index; }
    GameWorld* GetGameWorld() const;
    TickManager* GetTickManager() { return &m_Ticks; }
    // The tick answers due at now (a missing tick never does).
    bool IsTickDue(int tickType, uint32_t now);

private:
    TickManager m_Ticks;
    std::string m_Name;
    int m_WorldIndex = -1;
};
