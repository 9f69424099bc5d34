#pragma once

// Holds an interface pointer so it can live in a keyed list. When it owns the object it releases
// it through the interface's first virtual operation (its Release).
template <class T> class InterfaceWrap {
public:
    InterfaceWrap(T* intf, bool owns) : m_Interface(intf), m_Owns(owns) {}
    ~InterfaceWrap() {
        if (m_Owns && m_Interface)
            m_Interface->Release();
    }
    InterfaceWrap(const InterfaceWrap&) = delete;
    InterfaceWrap& operator=(const InterfaceWrap&) = delete;

    T* Get() const { return m_Interface; }
    bool Owns() const { return m_Owns; }

private:
    T* m_Interface;
    bool m_Owns;
};
