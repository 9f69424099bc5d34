#pragma once
#include <cstdint>

// Views never hold a bare pointer to their game object. They hold a ScriptRef, which goes through the
// object's anchor: a small shared control block that the object cuts loose when it is cleared,
// handed out again from a pool, or freed. Every view bound before that then fails its check, and no
// view can reach the next occupant of a pool entry or freed memory.
struct ScriptAnchor {
    const void* Object = nullptr; // null once the object expired
    uint32_t Refs = 0;            // the object's own reference plus one per ScriptRef
};

// Member of every game object that scripts can bind a view to. Its address key is the object's
// address as the handle type gives it, so an anchored class keeps that type as its first base.
class ScriptTarget {
public:
    explicit ScriptTarget(const void* object) : m_Object(object) {}
    ~ScriptTarget() { Expire(); }
    ScriptTarget(const ScriptTarget&) = delete;
    ScriptTarget& operator=(const ScriptTarget&) = delete;

    // The current anchor, made on first use.
    ScriptAnchor* Anchor();
    // The object is cleared, reused or about to be freed: every binding made so far goes stale.
    void Expire();

    // The live anchor of an object address a script handed back, or null when no live object has
    // that address (freed, or never bound).
    static ScriptAnchor* FindLive(const void* object);
    static void AddRef(ScriptAnchor* anchor) { ++anchor->Refs; }
    static void Release(ScriptAnchor* anchor);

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
    // Binding to a handle a script passed in (SetInstance); a stale or unknown handle leaves the
    // view unbound, None detaches it.
    void BindHandle(T* object) { Attach(object, object ? ScriptTarget::FindLive(object) : nullptr); }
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
