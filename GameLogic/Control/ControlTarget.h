#pragma once
#include "GameLogic/Control/ControlMessage.h"

#include <string>

// What the map manager's messages act on: the console, or the shell behind it in a headless run.
class IControlTarget {
public:
    virtual ~IControlTarget() = default;
    // The close query applies.
    virtual void CloseWindow() = 0;
    virtual void ReloadAllScripts() = 0;
    virtual bool IsStartEnabled() const = 0;
    virtual void Start() = 0;
    virtual bool IsStopEnabled() const = 0;
    virtual void Stop() = 0;
    // A script message line: channel 0 appends it, 2 clears the lines.
    virtual void ScriptMessage(int channel, const std::string& text) = 0;
    // The server never agrees to the end of the session; it only says so while it runs.
    virtual void QueryEndSession() = 0;
};

// Acts on one message: Start only while Start is enabled, Stop only while Stop is; copy data of
// other kinds and unknown numbers are ignored.
void DispatchControlMessage(const ControlMessage& message, IControlTarget& target);
