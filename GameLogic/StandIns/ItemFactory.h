#pragma once

// Interim item pool of the world manager: no pooled items yet.
class ItemFactory {
public:
    int GetPoolCount() const { return 0; }
};
