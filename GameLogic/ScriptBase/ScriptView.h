#pragma once

// Base of every view a game object hands to scripts. Each script proxy of the view holds one
// reference, and so does the owning object while it keeps the view; the last one to let go deletes
// it. So a proxy a script keeps never points at freed memory, whatever happened to the object.
class ScriptViewBase {
public:
    ScriptViewBase() { ++s_LiveCount; }
    virtual ~ScriptViewBase() { --s_LiveCount; }
    ScriptViewBase(const ScriptViewBase&) = delete;
    ScriptViewBase& operator=(const ScriptViewBase&) = delete;
    // Views alive in the process, for leak checks that the interpreter's own allocations would hide.
    static int GetLiveCount() { return s_LiveCount; }

    void AddScriptRef() { ++m_ScriptRefs; }
    void ReleaseScriptRef() {
        if (--m_ScriptRefs == 0)
            delete this;
    }
    int GetScriptRefs() const { return m_ScriptRefs; }

private:
    int m_ScriptRefs = 0;
    inline static int s_LiveCount = 0;
};

// The view an object keeps for itself: made on the first request (GetInterface), returned again on
// every later request, let go when the object is cleared, reused or freed, so the next request
// makes a fresh view and proxies kept from before stay stale.
template <class TView> class ScriptViewSlot {
public:
    ScriptViewSlot() = default;
    ~ScriptViewSlot() { Reset(); }
    ScriptViewSlot(const ScriptViewSlot&) = delete;
    ScriptViewSlot& operator=(const ScriptViewSlot&) = delete;

    // bind(view) attaches the new view to its object. A slot of the base type is filled with one
    // concrete view type (TMade) by the code that knows it, so the object's own code needs no view.
    template <class TMade = TView, class Bind> TMade* Get(Bind&& bind) {
        if (!m_View) {
            auto* made = new TMade();
            made->AddScriptRef();
            m_View = made;
            bind(*made);
        }
        return static_cast<TMade*>(m_View);
    }
    void Reset() {
        if (m_View) {
            m_View->ReleaseScriptRef();
            m_View = nullptr;
        }
    }
    TView* Peek() const { return m_View; }

private:
    TView* m_View = nullptr;
};
