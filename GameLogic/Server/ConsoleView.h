#pragma once
#include <string>

// What the start-up and the server's life change on the console window. The window implements
// it; tests and the headless run may use a window without a screen.
class IConsoleView {
public:
    virtual ~IConsoleView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetButtons(bool startEnabled, bool stopEnabled) = 0;
    // The Execute button of the script query page.
    virtual void SetExecuteEnabled(bool enabled) = 0;
    // Size of the map picture in cells.
    virtual void SetMapSize(int width, int height) = 0;
    // Asks the application to end its message loop (exit code 0).
    virtual void Terminate() = 0;
    // Lets the window handle its pending events while Start waits for the GameServer.
    virtual void ProcessPendingEvents() = 0;
    // The window is closing: a wait for the GameServer gives up.
    virtual bool IsClosing() const = 0;
    // Closes the window (the close query may refuse).
    virtual void Close() = 0;
    // A script-message line of the logger: channel 0 appends a script error, 2 clears them.
    virtual void OnScriptMessage(int channel, const std::string& text) = 0;
};
