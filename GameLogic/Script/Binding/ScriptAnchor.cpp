/*
 * Ties a reference-counted anchor to an object and registers it by address, so a handle a script
 * passes back can be checked with FindLive. Expire unregisters the anchor and clears its Object,
 * so any remaining holders see that the object is gone.
 */
#include "GameLogic/Script/Binding/ScriptAnchor.h"

#include <unordered_map>

namespace {
// Live objects by address, for handles scripts hand back. Only bound objects are in it.
std::unordered_map<const void*, ScriptAnchor*>& LiveAnchors() {
    static auto* anchors = new std::unordered_map<const void*, ScriptAnchor*>(); // outlives static owners
    return *anchors;
}
} // namespace

ScriptAnchor* ScriptTarget::Anchor() {
    if (!m_Anchor) {
        // The count starts at 1, which is the target's own reference.
        m_Anchor = new ScriptAnchor{m_Object, 1};
        LiveAnchors()[m_Object] = m_Anchor;
    }
    return m_Anchor;
}

void ScriptTarget::Expire() {
    if (!m_Anchor)
        return;
    auto& live = LiveAnchors();
    auto it = live.find(m_Object);
    // Erased only if the map still points at this anchor.
    if (it != live.end() && it->second == m_Anchor)
        live.erase(it);
    m_Anchor->Object = nullptr;
    Release(m_Anchor);
    m_Anchor = nullptr;
}

ScriptAnchor* ScriptTarget::FindLive(const void* object) {
    auto& live = LiveAnchors();
    auto it = live.find(object);
    return it == live.end() ? nullptr : it->second;
}

void ScriptTarget::Release(ScriptAnchor* anchor) {
    if (--anchor->Refs == 0)
        delete anchor;
}
