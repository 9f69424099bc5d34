/*
 * Counts live anchors in one process-wide counter. An anchor is made lazily with one reference for
 * its object, and Expire nulls Object before dropping that reference so that remaining holders see
 * it expired.
 */
#include "GameLogic/ScriptBase/ScriptAnchor.h"

namespace {
int g_LiveAnchors = 0;
} // namespace

ScriptAnchor* ScriptTarget::Anchor() {
    if (!m_Anchor) {
        m_Anchor = new ScriptAnchor{m_Object, 1};
        ++g_LiveAnchors;
    }
    return m_Anchor;
}

void ScriptTarget::Expire() {
    if (!m_Anchor)
        return;
    m_Anchor->Object = nullptr;
    Release(m_Anchor);
    m_Anchor = nullptr;
}

void ScriptTarget::Release(ScriptAnchor* anchor) {
    if (--anchor->Refs == 0) {
        delete anchor;
        --g_LiveAnchors;
    }
}

int ScriptTarget::GetLiveCount() {
    return g_LiveAnchors;
}
