#pragma once

// Interim registry of the trucks of all copies; the NPC manager's issue (26) replaces it.
class AllFbNPCManager {
public:
    void Clear() {}
};
