#pragma once

// Interim item pool of the world manager: no pooled items yet. Replaced by the items (issue 24).
class ItemFactory {
public:
    int GetPoolCount() const { return 0; }
};
