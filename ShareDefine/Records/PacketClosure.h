#pragma once

// A handler bound by its owner: {function, owner}. Unbound until its function is set.
template <class R> struct TPacketClosure {
    using Function = bool (*)(void* owner, int index, const R& record);
    Function Func = nullptr;
    void* Owner = nullptr;

    bool IsBound() const { return Func != nullptr; }
    void Bind(Function func, void* owner) {
        Func = func;
        Owner = owner;
    }
    // The handler's answer is not the dispatcher's business.
    void operator()(int index, const R& record) const { (void)Func(Owner, index, record); }
};

// A handler of raw packet bytes (unhandled packets, records that do not read).
struct TDataClosure {
    using Function = void (*)(void* owner, int index, const char* data, int length);
    Function Func = nullptr;
    void* Owner = nullptr;

    bool IsBound() const { return Func != nullptr; }
    void Bind(Function func, void* owner) {
        Func = func;
        Owner = owner;
    }
    void operator()(int index, const char* data, int length) const {
        if (Func)
            Func(Owner, index, data, length);
    }
};
