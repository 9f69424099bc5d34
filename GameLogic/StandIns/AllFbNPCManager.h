#pragma once

// Interim registry of the trucks of all copies.
class AllFbNPCManager {
public:
    void Clear() {}
};
