#pragma once

// Interim ground-item registry of a copy: no ground items yet. Replaced by the ground items (issue 28).
class MapItemManager {
public:
    void SetWorldIndex(int index) { m_WorldIndex = index; }
    int GetMapItemCount() const { return 0; }

private:
    int m_WorldIndex = -1;
};
