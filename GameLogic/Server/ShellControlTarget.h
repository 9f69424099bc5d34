#pragma once
#include "GameLogic/Control/ControlTarget.h"

class IConsoleView;
class MapServerShell;

// The map manager's messages acting on the console and the shell behind it.
class ShellControlTarget final : public IControlTarget {
public:
    ShellControlTarget(MapServerShell& shell, IConsoleView& view) : m_Shell(shell), m_View(view) {}
    void CloseWindow() override;
    void ReloadAllScripts() override;
    bool IsStartEnabled() const override;
    void Start() override;
    bool IsStopEnabled() const override;
    void Stop() override;
    void ScriptMessage(int channel, const std::string& text) override;
    void QueryEndSession() override;

private:
    MapServerShell& m_Shell;
    IConsoleView& m_View;
};
