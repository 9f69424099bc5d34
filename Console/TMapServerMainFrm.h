#pragma once
#include "GameLogic/Server/ConsoleView.h"
#include "GameLogic/Server/MapServerShell.h"
#include "GameLogic/Server/ShellControlTarget.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class ConsoleModel;
class ConsoleRowsTable;
class ConsoleTable;
class ConsoleTableModel;
class ControlChannel;
class MapGridModel;
class MapPaintBox;
class PerformanceGraph;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QString;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTimer;
class QTreeWidget;
class QWidget;
class TfrmPyTraceManager;
class TTraceWatchFrm;

// The operator console. Its creation runs the start-up; the idle timer pumps the game loop; two
// timers refresh the pages, which draw the console model.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    QWidget* SettingsPage();
    QWidget* CopiesPage();
    QWidget* PlayersPage();
    QWidget* PacketsPage();
    QWidget* ScriptsPage();
    QWidget* ProfilePage();
    QWidget* MapGridPage();
    QWidget* MapPage();
    QWidget* DebugPage();
    QWidget* ListPage(QGroupBox*& box, ConsoleTable& table);
    QTableView* AddList(ConsoleTable& table, QWidget* parent);
    void ReloadList(ConsoleTable& table);

    void btStartClick();
    void btStopClick();
    void ApplicationEvents1Idle();
    void Timer1Timer();
    void Timer2Timer();
    void cbAllGameWorldChange(int index);
    void FillGameWorlds();
    void RefreshScriptViews();
    void RefreshProfiles();
    void ScrollGridTo(int col, int row);
    void ShowSelectedCell();
    void memPyQueryAlt8();
    void WriteSnapshot();
    void ClickForTests();
    void niWatchFriendClick();
    void WatchFriendsForTests();
    void ReloadModel(ConsoleTable& table, ConsoleTableModel& model);
    void WriteTableSnapshot(ConsoleTable& table, const QString& path, bool markCut = false);

    MapServerShell m_Shell;
    ShellControlTarget m_ControlTarget{m_Shell, *this};
    // The map manager's messages arrive on the channel's thread and are acted on here.
    std::unique_ptr<ControlChannel> m_ControlChannel;
    bool m_TestClicked = false;
    // Present once the start-up ran to its end.
    std::unique_ptr<ConsoleModel> m_Model;
    std::vector<std::pair<ConsoleTable*, ConsoleTableModel*>> m_Lists;
    // Remote script users: nothing fills the list.
    std::unique_ptr<ConsoleRowsTable> m_RemoteScriptUsers;
    std::unique_ptr<ConsoleRowsTable> m_FamilyVS;

    QTabWidget* pcPage = nullptr;
    QTabWidget* pcScript = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btExecPy = nullptr;
    QPushButton* btPack = nullptr;
    QPushButton* btnEnableTrack = nullptr;
    QComboBox* cbAllGameWorld = nullptr;
    QComboBox* cbPyCmdList = nullptr;
    QListWidget* cbLoglvState = nullptr;
    QLabel* labMapSize = nullptr;
    QLabel* labTotalObj = nullptr;
    QLabel* labFatalErrorCount = nullptr;
    QLabel* lblLogErrCount = nullptr;
    QLabel* labGMCount = nullptr;
    QLabel* labMGCount = nullptr;
    QLabel* labMGPackPerSec = nullptr;
    QLabel* labMCPackPerSec = nullptr;
    QLabel* labPackTotal = nullptr;
    QLabel* lblPlayerPackQueueCnt = nullptr;
    QLabel* labMapHint = nullptr;
    QGroupBox* gbTotolPlayer = nullptr;
    QGroupBox* gbTotalNPC = nullptr;
    QGroupBox* gbItems = nullptr;
    QGroupBox* gbTeam = nullptr;
    QGroupBox* gbFriend = nullptr;
    QWidget* tsFriend = nullptr;
    QGroupBox* gbFBMsg = nullptr;
    QTableView* lvPlayerlist = nullptr;
    QTableView* lvScripts = nullptr;
    QTableView* lvServerScript = nullptr;
    QTableView* sgMap = nullptr;
    QTreeWidget* tvMainProfile = nullptr;
    QPlainTextEdit* memPyError = nullptr;
    QPlainTextEdit* memLastError = nullptr;
    QPlainTextEdit* memPyQuery = nullptr;
    QPlainTextEdit* memPack = nullptr;
    QPlainTextEdit* memInfo = nullptr;
    QLineEdit* edtPosX = nullptr;
    QLineEdit* edtPosY = nullptr;
    QLineEdit* edtSize = nullptr;
    QLineEdit* edtShowPlayerID = nullptr;
    QLineEdit* edtBigMapTime = nullptr;
    QComboBox* cbOnlyShowType = nullptr;
    QScrollArea* sbMap = nullptr;
    MapGridModel* m_GridModel = nullptr;
    MapPaintBox* pbMapObj = nullptr;
    PerformanceGraph* PerformanceGraph1 = nullptr;
    QTimer* m_IdleTimer = nullptr;
    // The script trace window, made on first use.
    TfrmPyTraceManager* m_TraceWindow = nullptr;
    // The stack-view window, hidden until lines are shown.
    TTraceWatchFrm* m_TraceWatch = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // The object the map grid follows (Timer2), or none.
    class GameObj* m_WatchedObj = nullptr;
    int m_Zoom = 1;
    bool m_Terminated = false;
    bool m_Closing = false;
};
