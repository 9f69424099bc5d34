#pragma once
#include <cstdint>

// Views never hold a bare pointer to their game object. They hold a ScriptRef, which goes through the
// object's anchor: a small shared control block that the object cuts loose when it is cleared,
// handed out again from a pool, or freed. Every view bound before that then fails its check, and no
// view can reach the next occupant of a pool entry or freed memory. A handle a script holds carries
// the anchor too (Binding/ScriptHandle.h), so a kept handle goes stale the same way.
struct ScriptAnchor {
    const void* Object = nullptr; // null once the object expired
    uint32_t Refs = 0;            // the object's own reference plus one per ScriptRef or handle
};

// Member of every game object that scripts can bind a view to or hold a handle of; the object
// gives it out as GetScriptTarget().
class ScriptTarget {
public:
    explicit ScriptTarget(const void* object) : m_Object(object) {}
    ~ScriptTarget() { Expire(); }
    ScriptTarget(const ScriptTarget&) = delete;
    ScriptTarget& operator=(const ScriptTarget&) = delete;

    // The current anchor, made on first use.
    ScriptAnchor* Anchor();
    // The object is cleared, reused or about to be freed: every binding and handle made so far goes
    // stale.
    void Expire();

    static void AddRef(ScriptAnchor* anchor) { ++anchor->Refs; }
    static void Release(ScriptAnchor* anchor);
    // Anchors alive in the process, for leak checks that the interpreter's own allocations would hide.
    static int GetLiveCount();

private:
    const void* m_Object;
    ScriptAnchor* m_Anchor = nullptr;
};

// A view's pointer to its object, valid only while the binding's anchor is live.
template <class T> class ScriptRef {
public:
    ScriptRef() = default;
    ~ScriptRef() { Reset(); }
    ScriptRef(const ScriptRef&) = delete;
    ScriptRef& operator=(const ScriptRef&) = delete;

    // Binding by the object itself (its own view).
    void Bind(T* object, ScriptTarget& target) { Attach(object, target.Anchor()); }
    // Binding to a handle a script passed in (SetInstance): the object with the anchor the handle
    // carries. A handle kept past its object's clear, reuse or free has an expired anchor and leaves
    // the view unbound, even when another object now lives at the same address; None (null) detaches.
    void BindHandle(T* object, ScriptAnchor* anchor) {
        Attach(object, object && anchor && anchor->Object ? anchor : nullptr);
    }
    void Reset() { Attach(nullptr, nullptr); }

    T* Get() const { return m_Anchor && m_Anchor->Object ? m_Object : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    void Attach(T* object, ScriptAnchor* anchor) {
        if (anchor)
            ScriptTarget::AddRef(anchor);
        if (m_Anchor)
            ScriptTarget::Release(m_Anchor);
        m_Anchor = anchor;
        m_Object = anchor ? object : nullptr;
    }

    T* m_Object = nullptr;
    ScriptAnchor* m_Anchor = nullptr;
};
