#pragma once
#include "GameLogic/Server/ConsoleView.h"
#include "GameLogic/Server/MapServerShell.h"
#include "GameLogic/Server/ShellControlTarget.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class ControlChannel;

// The operator console. Its creation runs the start-up; the idle timer pumps the game loop.
class TMapServerMainFrm : public QMainWindow, public IConsoleView {
    Q_OBJECT
public:
    explicit TMapServerMainFrm(std::vector<std::string> params);
    ~TMapServerMainFrm() override;

    // Start-up asked the application to end: the message loop is not entered.
    bool IsTerminated() const { return m_Terminated; }
    MapServerShell& Shell() { return m_Shell; }
    // SIGTERM or SIGINT: the running server is closed without the close query, then the loop ends.
    void CloseOnSignal();

    void SetCaption(const std::string& caption) override;
    void SetButtons(bool startEnabled, bool stopEnabled) override;
    void SetExecuteEnabled(bool enabled) override;
    void SetMapSize(int width, int height) override;
    void Terminate() override;
    void ProcessPendingEvents() override;
    bool IsClosing() const override { return m_Closing; }
    void Close() override;
    void OnScriptMessage(int channel, const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btStartClick();
    void btStopClick();
    void ApplicationEvents1Idle();

    MapServerShell m_Shell;
    ShellControlTarget m_ControlTarget{m_Shell, *this};
    // The map manager's messages arrive on the channel's thread and are acted on here.
    std::unique_ptr<ControlChannel> m_ControlChannel;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btExecPy = nullptr;
    QLabel* labMapSize = nullptr;
    QPlainTextEdit* memPyError = nullptr;
    QTimer* m_IdleTimer = nullptr;
    bool m_Terminated = false;
    bool m_Closing = false;
};
