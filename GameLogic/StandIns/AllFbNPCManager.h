#pragma once

// Interim registry of the trucks of all copies; the escort trucks (issue 27) replace it.
class AllFbNPCManager {
public:
    void Clear() {}
};
