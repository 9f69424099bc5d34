#pragma once

// Interim NPC registry of a copy: the copy has no NPCs yet. Replaced by the NPC manager (issue 26).
class NPCManager {
public:
    void Init() {}
    int GetNPCCount() const { return 0; }
    void SetWorldIndex(int index) { m_WorldIndex = index; }
    void SetIdleProcessTick(int) { m_IdleProcessTick = 1000; }
    int GetIdleProcessTick() const { return m_IdleProcessTick; }
    int GetMemorySize() const { return static_cast<int>(sizeof(NPCManager)); }

private:
    int m_WorldIndex = -1;
    int m_IdleProcessTick = 1000;
};
