/*
 * Is the console main window of the map server. The shell m_Shell owns start-up, Start/Stop, the
 * idle pump and closing, and calls back into the window to set its caption, buttons, map size and
 * script messages. Once the shell reports itself prepared, the window builds the console model,
 * the tab pages and two timers. Every list view is registered in m_Lists, which pairs its
 * ConsoleTable with its ConsoleTableModel, so one table's views can be reloaded together. The
 * 5-second timer refreshes counts, labels and all lists and writes test snapshots; the 1-second
 * timer follows the watched object and repaints both map views. Control-channel messages are
 * queued onto the window's event loop and dispatched to m_ControlTarget.
 */
#include "Console/TMapServerMainFrm.h"

#include "Console/ConsoleMapWidgets.h"
#include "Console/ConsoleTableModel.h"
#include "Console/TTraceWatchFrm.h"
#include "Console/TfrmPyTraceManager.h"
#include "GameLogic/Console/ConsoleModel.h"
#include "GameLogic/Console/ConsoleTools.h"
#include "GameLogic/Console/MapGridView.h"
#include "GameLogic/Control/ControlChannel.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "GameLogic/Console/ConsoleLibrariesBinding.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QStyle>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>

namespace {
// Once the script error pane holds more blocks than this, OnScriptMessage clears it before
// appending.
constexpr int kScriptErrorLineLimit = 10000;
// The idle pump interval when the shell's pump reports it has finished its work; otherwise the
// interval drops to 0.
constexpr int kIdleWaitMs = 20;
// Interval of the timer that refreshes counts and lists.
constexpr int kTimer1Ms = 5000;
// Interval of the timer that refreshes the map views.
constexpr int kTimer2Ms = 1000;
// Default cell size in pixels of the map grid, also the initial text of its size box.
constexpr int kGridCellSize = 12;

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

QPushButton* Button(const char* caption, QWidget* parent, QLayout* layout) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    layout->addWidget(button);
    return button;
}

// An empty text keeps what the label showed before, so a refresh that yields nothing leaves the
// last value.
void SetIfAny(QLabel* label, const std::string& text) {
    if (!text.empty())
        label->setText(Text(text));
}

// Same rule as for labels: an empty title keeps the box's previous caption.
void SetIfAny(QGroupBox* box, const std::string& text) {
    if (!text.empty())
        box->setTitle(Text(text));
}

// Returns -1 when the view has no current index; callers pass this on to the tables or check it.
int SelectedRow(QTableView* view) {
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? index.row() : -1;
}
} // namespace

// The shell is built with this window as its callback target. The bottom bar and btExecPy are
// created before FormCreate so that the callbacks it may make find their widgets.
TMapServerMainFrm::TMapServerMainFrm(std::vector<std::string> params) : m_Shell(std::move(params), *this) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    pcPage = new QTabWidget(central);
    layout->addWidget(pcPage, 1);
    auto* bottom = new QHBoxLayout();
    QPushButton* btnReloadConfig = Button("重读配置", central, bottom);
    QPushButton* btSavePlayerData = Button("保存玩家数据", central, bottom);
    btStart = Button("Start", central, bottom);
    btStop = Button("Stop", central, bottom);
    cbAllGameWorld = new QComboBox(central);
    bottom->addWidget(cbAllGameWorld);
    QPushButton* Button2 = Button("PerformRefresh", central, bottom);
    labMapSize = new QLabel(central);
    bottom->addWidget(labMapSize);
    bottom->addStretch();
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(1200, 720);

    // The query page's Execute button exists before the start-up decides whether it is enabled.
    btExecPy = new QPushButton(QStringLiteral("执行"), this);
    memPyError = new QPlainTextEdit(this);
    memPyError->setReadOnly(true);

    // Nothing runs until start-up enables it.
    btStart->setEnabled(false);
    btStop->setEnabled(false);
    btExecPy->setEnabled(false);
    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(btSavePlayerData, &QPushButton::clicked, this, [this] {
        if (m_Shell.IsPrepared())
            m_Shell.SavePlayerData();
    });
    connect(Button2, &QPushButton::clicked, this, [this] { RefreshProfiles(); });
    connect(btnReloadConfig, &QPushButton::clicked, this, [this] {
        if (m_Shell.IsPrepared())
            ConsoleTools::ReloadConfig(m_Shell.GetSettingPath(), m_Shell.GetProcessName());
    });

    // After this, m_Terminated and IsPrepared tell whether start-up succeeded.
    m_Shell.FormCreate();

    m_IdleTimer = new QTimer(this);
    m_IdleTimer->setInterval(kIdleWaitMs);
    connect(m_IdleTimer, &QTimer::timeout, this, [this] { ApplicationEvents1Idle(); });
    // Terminate set during FormCreate keeps the idle pump from ever starting.
    if (!m_Terminated)
        m_IdleTimer->start();
    // An unprepared shell leaves only the bottom bar: no model, pages, timers or control channel
    // exist.
    if (!m_Shell.IsPrepared())
        return;

    m_Model = std::make_unique<ConsoleModel>(ServerConsoleLibraries(), m_Shell.GetProcessName());
    m_TraceWatch = new TTraceWatchFrm(this);
    m_FamilyVS = std::make_unique<ConsoleRowsTable>(std::vector<std::string>{"家族", "对手"});
    m_RemoteScriptUsers =
        std::make_unique<ConsoleRowsTable>(std::vector<std::string>{"Index", "IP", "上次运行脚本"});
    // A test report lets the window handle its events between two lines.
    CPythonScriptEx::GetInstance()->OnProcessMessages = [] { QApplication::processEvents(); };
    // The pages need m_Model and the two row tables created just above.
    BuildPages();
    // Connected after BuildPages, so building the pages cannot trigger a copy change before the
    // lists exist.
    connect(cbAllGameWorld, &QComboBox::currentIndexChanged, this,
            [this](int index) { cbAllGameWorldChange(index); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimer1Ms);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setInterval(kTimer2Ms);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    Timer2->start();

    // The channel's callback only posts the message, captured by copy, so DispatchControlMessage
    // runs later from the window's event loop and not inside the channel.
    m_ControlChannel = std::make_unique<ControlChannel>([this](const ControlMessage& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { DispatchControlMessage(message, m_ControlTarget); }, Qt::QueuedConnection);
    });
    // The socket path is derived from the data root and the process name.
    m_ControlChannel->Open(ControlSocketPath(GetDataRoot(), m_Shell.GetProcessName()));
}

TMapServerMainFrm::~TMapServerMainFrm() {
    // The channel goes first, so no new message is posted to a window being torn down.
    m_ControlChannel.reset();
    // The model unbinds its library views while the libraries are still loaded.
    CPythonScriptEx::GetInstance()->OnProcessMessages = nullptr;
    m_Model.reset();
    // The shell's teardown runs last, after the model that views its libraries is gone.
    m_Shell.FormDestroy();
}

QTableView* TMapServerMainFrm::AddList(ConsoleTable& table, QWidget* parent) {
    auto* view = new QTableView(parent);
    // The model is parented to its view, so the view owns it and ReloadModel finds the view again
    // through model.parent().
    auto* model = new ConsoleTableModel(table, view);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    // Names each list by its registration order: list0, list1, and so on.
    view->setObjectName(QStringLiteral("list%1").arg(m_Lists.size()));
    m_Lists.emplace_back(&table, model);
    return view;
}

void TMapServerMainFrm::ReloadList(ConsoleTable& table) {
    // A table can back more than one view; every registered model of that table is reloaded.
    for (auto& [listed, model] : m_Lists)
        if (listed == &table)
            ReloadModel(*listed, *model);
}

void TMapServerMainFrm::ReloadModel(ConsoleTable& table, ConsoleTableModel& model) {
    model.Reload();
    // After the reload, the columns the table asks for are sized to their contents.
    if (auto* view = qobject_cast<QTableView*>(model.parent()))
        for (int column : table.ContentSizedColumns())
            view->resizeColumnToContents(column);
}

// box is returned through the reference so the caller can set its caption later from the refresh
// labels.
QWidget* TMapServerMainFrm::ListPage(QGroupBox*& box, ConsoleTable& table) {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    box = new QGroupBox(page);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(AddList(table, box));
    layout->addWidget(box);
    return page;
}

// The order of addTab fixes the tab indices: index 2 is the players page (used by WriteSnapshot)
// and 8 the map grid page (used by the player list's trace action). Inserting a page before these
// shifts both.
void TMapServerMainFrm::BuildPages() {
    QGroupBox* unused = nullptr;
    pcPage->addTab(SettingsPage(), QStringLiteral("设置"));
    pcPage->addTab(CopiesPage(), QStringLiteral("副本"));
    pcPage->addTab(PlayersPage(), QStringLiteral("玩家"));
    pcPage->addTab(PacketsPage(), QStringLiteral("封包"));
    pcPage->addTab(ListPage(unused, m_Model->Threads), QStringLiteral("线程"));
    pcPage->addTab(ScriptsPage(), QStringLiteral("脚本"));
    pcPage->addTab(ListPage(gbTotalNPC, m_Model->Npcs), QStringLiteral("NPC"));
    pcPage->addTab(ProfilePage(), QStringLiteral("性能"));
    pcPage->addTab(MapGridPage(), QStringLiteral("地图格子"));
    pcPage->addTab(MapPage(), QStringLiteral("地图"));
    // The items page holds two lists, items and map items, in one box whose caption the refresh
    // sets.
    auto* items = new QWidget(pcPage);
    auto* itemsLayout = new QVBoxLayout(items);
    gbItems = new QGroupBox(items);
    auto* itemBox = new QVBoxLayout(gbItems);
    itemBox->addWidget(AddList(m_Model->Items, gbItems));
    itemBox->addWidget(AddList(m_Model->MapItems, gbItems));
    itemsLayout->addWidget(gbItems);
    pcPage->addTab(items, QStringLiteral("物品"));
    pcPage->addTab(ListPage(gbTeam, m_Model->Teams), QStringLiteral("组队"));
    tsFriend = ListPage(gbFriend, m_Model->Friends);
    pcPage->addTab(tsFriend, QStringLiteral("好友"));
    // No code fills the family-war list.
    pcPage->addTab(ListPage(unused, *m_FamilyVS), QStringLiteral("家族战"));
    pcPage->addTab(DebugPage(), QStringLiteral("DEBUG"));
    pcPage->addTab(ListPage(unused, m_Model->Timers), QStringLiteral("TickwellView"));
    pcPage->setCurrentIndex(0);
}

QWidget* TMapServerMainFrm::SettingsPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    cbLoglvState = new QListWidget(page);
    // The five captions' order is the index order of the checked array below.
    for (const char* caption : {"调试信息", "界面通知", "警告日志", "错误日志", "严重错误"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(caption), cbLoglvState);
        // Start-up ticks every level without sending the mask; only a click sends it.
        item->setCheckState(Qt::Checked);
    }
    cbLoglvState->setMaximumHeight(110);
    connect(cbLoglvState, &QListWidget::itemChanged, this, [this] {
        // Every change sends the whole mask, built from all five boxes at once.
        std::array<bool, 5> checked{};
        for (int i = 0; i < 5; ++i)
            checked[static_cast<size_t>(i)] = cbLoglvState->item(i)->checkState() == Qt::Checked;
        m_Model->Libraries().SetLogLevelMask(ConsoleTools::LogLevelMask(checked));
    });
    layout->addWidget(cbLoglvState);
    labTotalObj = new QLabel(page);
    labFatalErrorCount = new QLabel(page);
    lblLogErrCount = new QLabel(page);
    layout->addWidget(labTotalObj);
    layout->addWidget(labFatalErrorCount);
    layout->addWidget(lblLogErrCount);
    layout->addStretch();
    return page;
}

QWidget* TMapServerMainFrm::CopiesPage() { return ListPage(gbFBMsg, m_Model->Copies); }

// The pool's player list and the chosen copy's player list share one splitter; only the copy list
// has a context menu.
QWidget* TMapServerMainFrm::PlayersPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    gbTotolPlayer = new QGroupBox(page);
    auto* box = new QVBoxLayout(gbTotolPlayer);
    auto* splitter = new QSplitter(Qt::Vertical, gbTotolPlayer);
    QTableView* lvAllPlayers = AddList(m_Model->AllPlayers, splitter);
    lvAllPlayers->setObjectName(QStringLiteral("lvAllPlayers"));
    splitter->addWidget(lvAllPlayers);
    lvPlayerlist = AddList(m_Model->CopyPlayers, splitter);
    lvPlayerlist->setObjectName(QStringLiteral("lvPlayerlist"));
    splitter->addWidget(lvPlayerlist);
    box->addWidget(splitter);
    layout->addWidget(gbTotolPlayer);

    lvPlayerlist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvPlayerlist, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu pmPlayer(this);
        QAction* miGetPlayer = pmPlayer.addAction(QStringLiteral("追踪"));
        QAction* niWatchFriend = pmPlayer.addAction(QStringLiteral("查看此人好友"));
        QAction* chosen = pmPlayer.exec(lvPlayerlist->viewport()->mapToGlobal(at));
        // The friends action runs and then falls through to the check below, which returns because
        // it is not the trace action.
        if (chosen == niWatchFriend)
            niWatchFriendClick();
        if (chosen != miGetPlayer)
            return;
        // Returns when there is no player for the selected row, including when nothing is
        // selected.
        Player* player = m_Model->CopyPlayers.PlayerAt(SelectedRow(lvPlayerlist));
        if (player == nullptr)
            return;
        // Switches to the map grid tab. The grid has a header row and column, so map cell (x, y)
        // sits at row y + 1 and column x + 1.
        pcPage->setCurrentIndex(8);
        sgMap->setCurrentIndex(m_GridModel->index(player->GetPosY() + 1, player->GetPosX() + 1));
        ScrollGridTo(player->GetPosX() + 1, player->GetPosY() + 1);
        // Also makes the player's cell the watched object, which the 1-second timer then follows.
        ShowSelectedCell();
    });
    return page;
}

void TMapServerMainFrm::niWatchFriendClick() {
    // Cleared first, so a failed lookup leaves no player watched; WatchFriendsForTests keeps
    // trying while this stays 0.
    m_Model->Friends.WatchedPlayerID = 0;
    Player* player = m_Model->CopyPlayers.PlayerAt(SelectedRow(lvPlayerlist));
    if (player == nullptr)
        return;
    m_Model->Friends.WatchedPlayerID = player->GetID();
    // The friends table's WatchedPlayerID chooses whose friends the next refresh lists.
    pcPage->setCurrentWidget(tsFriend);
}

QWidget* TMapServerMainFrm::PacketsPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    for (QLabel** label : {&labGMCount, &labMGCount, &labMGPackPerSec, &labMCPackPerSec, &labPackTotal,
                           &lblPlayerPackQueueCnt}) {
        *label = new QLabel(page);
        layout->addWidget(*label);
    }
    PerformanceGraph1 = new PerformanceGraph(page);
    PerformanceGraph1->setMinimumHeight(160);
    layout->addWidget(PerformanceGraph1, 1);
    btPack = new QPushButton(QStringLiteral("网络封包"), page);
    // Enabled only if the server already runs; SetButtons enables it when Start succeeds.
    btPack->setEnabled(m_Shell.IsStopEnabled());
    layout->addWidget(btPack, 0, Qt::AlignLeft);
    connect(btPack, &QPushButton::clicked, this, [this] {
        // Each click takes a fresh copy of the recorder rows and opens a new window.
        m_Model->PackRecorders.SetRowsWithHeader(m_Model->Libraries().PackRecorderRows());
        m_Model->PackRecorders.Refresh();
        auto* window = new QWidget(this, Qt::Window);
        // The window deletes itself, with its view and model, when closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("网络封包"));
        auto* windowLayout = new QVBoxLayout(window);
        auto* view = new QTableView(window);
        // This model is not registered in m_Lists, so no timer reloads it: the window shows the
        // rows as they were when it opened.
        view->setModel(new ConsoleTableModel(m_Model->PackRecorders, view));
        view->verticalHeader()->setVisible(false);
        windowLayout->addWidget(view);
        window->resize(640, 360);
        window->show();
    });
    return page;
}

QWidget* TMapServerMainFrm::ScriptsPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    auto* tools = new QHBoxLayout();
    QPushButton* btClearScriptMsg = Button("清空", page, tools);
    QPushButton* btReloadAll = Button("重读所有脚本", page, tools);
    QPushButton* btGetLastError = Button("GetLastError", page, tools);
    tools->addWidget(new QLabel(QStringLiteral("内容查看"), page));
    cbPyCmdList = new QComboBox(page);
    cbPyCmdList->addItems({"DumpAll", "DumpPlayerInfo", "DumpNPCInfo", "DumpMapItemInfo"});
    tools->addWidget(cbPyCmdList);
    QPushButton* btWatchScriptResult = Button("查看", page, tools);
    QPushButton* btnTestCover = Button("覆盖度", page, tools);
    btnEnableTrack = Button("EnableTestReport", page, tools);
    QPushButton* Button1 = Button("GetTestReport", page, tools);
    QPushButton* btnSetTrace = Button("SetTraceFunc", page, tools);
    tools->addStretch();
    layout->addLayout(tools);

    auto* splitter = new QSplitter(Qt::Vertical, page);
    pcScript = new QTabWidget(splitter);
    lvScripts = AddList(m_Model->ClientScripts, pcScript);
    lvServerScript = AddList(m_Model->ServerScripts, pcScript);
    pcScript->addTab(lvScripts, QStringLiteral("已读脚本"));
    pcScript->addTab(lvServerScript, QStringLiteral("服务器通信脚本"));
    auto* query = new QWidget(pcScript);
    auto* queryLayout = new QVBoxLayout(query);
    memPyQuery = new QPlainTextEdit(query);
    memPyQuery->setPlainText(QString::fromUtf8(ConsoleTools::QueryMemoStart()));
    memPyQuery->installEventFilter(this);
    queryLayout->addWidget(memPyQuery);
    auto* queryButtons = new QHBoxLayout();
    QPushButton* btnSaveScript = Button("SaveScript", query, queryButtons);
    QPushButton* btnLoadScript = Button("LoadScript", query, queryButtons);
    // btExecPy, made in the constructor, is moved here and keeps the enabled state start-up gave
    // it.
    btExecPy->setParent(query);
    queryButtons->addWidget(btExecPy);
    queryButtons->addStretch();
    queryLayout->addLayout(queryButtons);
    pcScript->addTab(query, QStringLiteral("脚本写入"));
    pcScript->addTab(AddList(*m_RemoteScriptUsers, pcScript), QStringLiteral("远程连接"));
    QTableView* lvwTrackFileList = AddList(m_Model->TrackFiles, pcScript);
    pcScript->addTab(lvwTrackFileList, QStringLiteral("跟踪脚本"));
    pcScript->setCurrentIndex(0);

    auto* errors = new QTabWidget(splitter);
    // memPyError, made in the constructor so script messages have a place to go, is moved into the
    // error tabs.
    memPyError->setParent(errors);
    errors->addTab(memPyError, QStringLiteral("Py错误"));
    memLastError = new QPlainTextEdit(errors);
    memLastError->setReadOnly(true);
    errors->addTab(memLastError, QStringLiteral("LastError"));
    splitter->addWidget(pcScript);
    splitter->addWidget(errors);
    layout->addWidget(splitter, 1);

    for (QTableView* list : {lvScripts, lvServerScript}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda holds a reference into m_Model, valid as long as the model lives.
        ScriptLoaderTable& table = list == lvScripts ? m_Model->ClientScripts : m_Model->ServerScripts;
        connect(list, &QWidget::customContextMenuRequested, this, [this, list, &table](const QPoint& at) {
            QMenu menu(this);
            QAction* traceOne = menu.addAction(QStringLiteral("开始/停止选定追踪堆栈记录"));
            QAction* traceAll = menu.addAction(QStringLiteral("开始/停止所有堆栈记录"));
            QAction* showOutput = menu.addAction(QStringLiteral("查看记录"));
            QAction* clearOutput = menu.addAction(QStringLiteral("清空记录"));
            menu.addSeparator();
            QAction* showLines = menu.addAction(QStringLiteral("查看最后记录"));
            QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
            CPythonScriptEx* host = CPythonScriptEx::GetInstance();
            // The output actions and the trace toggles are tested separately, but a choice can
            // match only one of them.
            if (chosen == showOutput)
                m_TraceWatch->ShowLines(host->GetTraceOutput());
            else if (chosen == clearOutput)
                host->ClearTraceOutput();
            else if (chosen == showLines)
                m_TraceWatch->ShowLines(host->GetTraceLines());
            // Toggles tracing of the selected script only when a row is selected, then reloads the
            // list to show its new state.
            if (chosen == traceOne && SelectedRow(list) >= 0) {
                table.ToggleTrace(SelectedRow(list));
                ReloadList(table);
            } else if (chosen == traceAll) {
                // Toggles tracing as a whole, whatever row is selected.
                if (host->GetTraceState())
                    host->StopTrace();
                else
                    host->StartTrace();
            }
        });
    }

    connect(btClearScriptMsg, &QPushButton::clicked, this, [this] {
        memPyError->clear();
        memLastError->clear();
    });
    connect(btReloadAll, &QPushButton::clicked, this, [this] {
        // Reloads through the control target, the same path as a control-channel request, then
        // refreshes both script lists.
        m_ControlTarget.ReloadAllScripts();
        RefreshScriptViews();
    });
    connect(btGetLastError, &QPushButton::clicked, this, [this] {
        memLastError->clear();
        // The host's messages are game text and are converted to UTF-8 for display.
        for (const std::string& line : CPythonScriptEx::GetInstance()->GetMessages())
            memLastError->appendPlainText(Text(GameTextToUtf8(line)));
    });
    connect(btWatchScriptResult, &QPushButton::clicked, this,
            [this] { ConsoleTools::WatchScriptResult(cbPyCmdList->currentText().toStdString()); });
    connect(btExecPy, &QPushButton::clicked, this,
            [this] { ConsoleTools::ExecuteQuery(memPyQuery->toPlainText().toStdString()); });
    connect(btnSaveScript, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QString(), Text(GetExecutableFolder()), "py (*.py)");
        QFile file(path);
        // A cancelled dialog gives an empty path and nothing is written; Truncate replaces any
        // existing file.
        if (!path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(memPyQuery->toPlainText().toUtf8());
    });
    connect(btnLoadScript, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), Text(GetExecutableFolder()), "py (*.py)");
        QFile file(path);
        // The file is read as UTF-8 and replaces the query text.
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
            memPyQuery->setPlainText(QString::fromUtf8(file.readAll()));
    });
    connect(btnTestCover, &QPushButton::clicked, this, [this] {
        // The coverage window is created once and reused; closing it does not clear the pointer.
        if (m_TraceWindow == nullptr) {
            try {
                m_TraceWindow = new TfrmPyTraceManager(this);
            } catch (const std::bad_alloc&) {
                LogError("TMapServerMainFrm::btnTestCoverClick alloc failed!");
                return;
            }
        }
        m_TraceWindow->show();
        m_TraceWindow->raise();
    });
    // Start-up switched tracking on when the track list named files.
    if (CPythonScriptEx::GetInstance()->IsTrackEnabled())
        btnEnableTrack->setText(QStringLiteral("Disable Test Report"));
    connect(btnEnableTrack, &QPushButton::clicked, this, [this] {
        CPythonScriptEx* host = CPythonScriptEx::GetInstance();
        // The caption follows what EnableTrack returns, not what was requested, so a refused
        // switch keeps the caption true.
        const bool on = host->EnableTrack(!host->IsTrackEnabled());
        btnEnableTrack->setText(on ? QStringLiteral("Disable Test Report")
                                   : QStringLiteral("Enable Test Report"));
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        const std::string report = CPythonScriptEx::GetInstance()->GetTestReport();
        // The report is always written beside the executable; the box shows whatever text
        // SaveTestReport returns.
        const std::string path = GetExecutableFolder() + "/TestReport.txt";
        QMessageBox::information(this, QString(), Text(ConsoleTools::SaveTestReport(report, path)));
    });
    connect(lvScripts, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        std::vector<std::string> texts = m_Model->ClientScripts.RowTexts(index.row());
        // The first cell is a caption from which ScriptOfCaption takes the script name; a row with
        // no texts gives an empty name.
        const std::string name =
            texts.empty() ? std::string() : ScriptLoaderTable::ScriptOfCaption(texts.front());
        if (!CPythonScriptEx::GetInstance()->AddTrackFile(name, 1))
            QMessageBox::information(this, QString(),
                                     Text(FormatText("Add track file[%s] failed!", name.c_str())));
        // Either way the track list is read again and redrawn, so it shows what the host really
        // holds.
        m_Model->TrackFiles.Refresh();
        ReloadList(m_Model->TrackFiles);
    });
    connect(lvwTrackFileList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        std::vector<std::string> texts = m_Model->TrackFiles.RowTexts(index.row());
        // Rows with no name are ignored rather than sent to RemoveTrackFile.
        if (texts.empty() || texts.front().empty())
            return;
        if (!CPythonScriptEx::GetInstance()->RemoveTrackFile(texts.front()))
            QMessageBox::information(this, QString(),
                                     Text(FormatText("Del track file[%s] failed!", texts.front().c_str())));
        m_Model->TrackFiles.Refresh();
        ReloadList(m_Model->TrackFiles);
    });
    connect(btnSetTrace, &QPushButton::clicked, this, [this] {
        const int shown = pcScript->currentIndex();
        // Only tabs 0 and 1 of the script tabs are script lists.
        QTableView* list = shown == 0 ? lvScripts : shown == 1 ? lvServerScript : nullptr;
        if (list == nullptr) {
            QMessageBox::information(this, QString(), QStringLiteral("请切换到脚本页面!"));
            return;
        }
        const int row = SelectedRow(list);
        ScriptLoaderTable& table = list == lvScripts ? m_Model->ClientScripts : m_Model->ServerScripts;
        // With no selected row the texts stay empty and the message below is shown.
        std::vector<std::string> texts = row < 0 ? std::vector<std::string>() : table.RowTexts(row);
        if (texts.empty()) {
            QMessageBox::information(this, QString(), QStringLiteral("请选择脚本!"));
            return;
        }
        const QString function =
            QInputDialog::getText(this, QStringLiteral("输入"), QStringLiteral("请输入追踪的Py函数名!"));
        // A cancelled input dialog also gives an empty name and ends here.
        if (function.isEmpty()) {
            QMessageBox::information(this, QString(), QStringLiteral("请输入跟踪函数名!"));
            return;
        }
        const std::string script = ScriptLoaderTable::ScriptOfCaption(texts.front());
        ScriptLoader* loader = list == lvScripts ? GetClientScriptLoader() : GetServerScriptLoader();
        // The traced file is the loader's script folder joined directly to the script name.
        CPythonScriptEx::GetInstance()->SetTrace(loader->GetScriptFolder() + script, function.toStdString());
    });
    return page;
}

QWidget* TMapServerMainFrm::ProfilePage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout();
    QPushButton* miRefreshTree = Button("刷新", page, top);
    top->addWidget(new QLabel(QStringLiteral("节点名重复是正常的"), page));
    top->addStretch();
    layout->addLayout(top);
    auto* splitter = new QSplitter(Qt::Vertical, page);
    tvMainProfile = new QTreeWidget(splitter);
    tvMainProfile->setHeaderHidden(true);
    splitter->addWidget(tvMainProfile);
    auto* lists = new QTabWidget(splitter);
    // The three profile lists are filled by RefreshProfiles, from this button or the bottom bar's
    // PerformRefresh.
    lists->addTab(AddList(m_Model->ProfileLists[0], lists), QStringLiteral("平均耗时"));
    lists->addTab(AddList(m_Model->ProfileLists[1], lists), QStringLiteral("总耗时"));
    lists->addTab(AddList(m_Model->ProfileLists[2], lists), QStringLiteral("调用次数"));
    splitter->addWidget(lists);
    layout->addWidget(splitter, 1);
    connect(miRefreshTree, &QPushButton::clicked, this, [this] { RefreshProfiles(); });
    return page;
}

QWidget* TMapServerMainFrm::MapGridPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout();
    sgMap = new QTableView(page);
    // The grid model gets its size from MapPage, which is built after this page.
    m_GridModel = new MapGridModel(*m_Model, sgMap);
    sgMap->setModel(m_GridModel);
    sgMap->horizontalHeader()->setVisible(false);
    sgMap->verticalHeader()->setVisible(false);
    sgMap->horizontalHeader()->setDefaultSectionSize(kGridCellSize);
    sgMap->verticalHeader()->setDefaultSectionSize(kGridCellSize);
    // Keeps cells visible when the size box asks for very small cells.
    sgMap->horizontalHeader()->setMinimumSectionSize(4);
    sgMap->verticalHeader()->setMinimumSectionSize(4);
    sgMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(sgMap, 1);
    auto* controls = new QHBoxLayout();
    edtPosX = new QLineEdit(QStringLiteral("0"), page);
    edtPosY = new QLineEdit(QStringLiteral("0"), page);
    edtSize = new QLineEdit(QString::number(kGridCellSize), page);
    controls->addWidget(new QLabel(QStringLiteral("X"), page));
    controls->addWidget(edtPosX);
    controls->addWidget(new QLabel(QStringLiteral("Y"), page));
    controls->addWidget(edtPosY);
    QPushButton* btGo = Button("转到", page, controls);
    controls->addWidget(edtSize);
    QPushButton* btSetSize = Button("OK", page, controls);
    left->addLayout(controls);
    layout->addLayout(left, 3);
    memInfo = new QPlainTextEdit(page);
    memInfo->setReadOnly(true);
    layout->addWidget(memInfo, 1);

    connect(sgMap, &QTableView::pressed, this, [this] { ShowSelectedCell(); });
    connect(btGo, &QPushButton::clicked, this, [this] {
        // The entered map position is shifted by one for the header row and column; non-numbers
        // read as 0.
        const int col = edtPosX->text().toInt() + 1;
        const int row = edtPosY->text().toInt() + 1;
        sgMap->setCurrentIndex(m_GridModel->index(row, col));
        ScrollGridTo(col, row);
    });
    connect(btSetSize, &QPushButton::clicked, this, [this] {
        const int size = edtSize->text().toInt();
        // Non-numbers read as 0 and are ignored along with negative sizes.
        if (size <= 0)
            return;
        sgMap->horizontalHeader()->setDefaultSectionSize(size);
        sgMap->verticalHeader()->setDefaultSectionSize(size);
    });
    return page;
}

QWidget* TMapServerMainFrm::MapPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    auto* controls = new QHBoxLayout();
    edtShowPlayerID = new QLineEdit(QStringLiteral("0"), page);
    cbOnlyShowType = new QComboBox(page);
    cbOnlyShowType->addItems({QStringLiteral("玩家"), QStringLiteral("NPC"), QStringLiteral("所有")});
    // Index 2 matches MapPaintBox's default kind, so the combo box and the box agree before the
    // first click.
    cbOnlyShowType->setCurrentIndex(2);
    controls->addWidget(edtShowPlayerID);
    controls->addWidget(cbOnlyShowType);
    QPushButton* btShowPlayer = Button("确定", page, controls);
    edtBigMapTime = new QLineEdit(QStringLiteral("1"), page);
    controls->addWidget(edtBigMapTime);
    QPushButton* btBigMapTime = Button("确定", page, controls);
    controls->addStretch();
    layout->addLayout(controls);
    sbMap = new QScrollArea(page);
    pbMapObj = new MapPaintBox(*m_Model, sbMap);
    sbMap->setWidget(pbMapObj);
    layout->addWidget(sbMap, 1);
    // A child of the scroll area's viewport, so the hint is placed in viewport coordinates and
    // stays put while the map scrolls.
    labMapHint = new QLabel(sbMap->viewport());
    labMapHint->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid gray;"));
    labMapHint->hide();
    pbMapObj->BuildMapImage(m_Zoom);
    // The map width and height times the zoom, plus one for the header. For example, a 100 × 80
    // map at zoom 1 gives 101 columns and 81 rows.
    m_GridModel->SetSize(WorldSharedData::GetCurrentMapWidth() * m_Zoom + 1,
                         WorldSharedData::GetCurrentMapHeight() * m_Zoom + 1);

    pbMapObj->OnHint = [this](const QString& text, const QPoint& at) {
        const QString first = text.section(QLatin1Char('\n'), 0, 0);
        // Estimates the label's width at 8 pixels per character of its first line.
        const int width = 8 * static_cast<int>(first.size());
        const int sx = sbMap->horizontalScrollBar()->value();
        const int sy = sbMap->verticalScrollBar()->value();
        const QSize client = sbMap->viewport()->size();
        // Places the hint at the cursor if it fits to the right, otherwise one width to the left.
        // For example, with a viewport 400 wide, the cursor at 390 and a first line of 10
        // characters (80 px), 390 < 320 fails, so left is 310.
        const int left = at.x() - sx < client.width() - width ? at.x() - sx : at.x() - sx - width;
        // The hint sits 20 pixels below the cursor unless the cursor is within 50 pixels of the
        // bottom; then it sits 20 above.
        const int top = at.y() - sy < client.height() - 50 ? at.y() - sy + 20 : at.y() - sy - 20;
        labMapHint->setText(text);
        labMapHint->adjustSize();
        labMapHint->move(left, top);
        labMapHint->setVisible(true);
        labMapHint->raise();
    };
    pbMapObj->OnHintLeave = [this] { labMapHint->hide(); };
    connect(btShowPlayer, &QPushButton::clicked, this, [this] {
        // The filter changes here, but the map shows it only at the next repaint, which the
        // 1-second timer triggers.
        pbMapObj->SetOnlyShow(edtShowPlayerID->text().toInt(), cbOnlyShowType->currentIndex());
    });
    connect(btBigMapTime, &QPushButton::clicked, this, [this] {
        m_Zoom = edtBigMapTime->text().toInt();
        // A negative zoom is raised to 0. Zero yields a 1 × 1 widget with no picture, a 1 × 1
        // grid, and no hover hints.
        if (m_Zoom < 0)
            m_Zoom = 0;
        pbMapObj->BuildMapImage(m_Zoom);
        m_GridModel->SetSize(WorldSharedData::GetCurrentMapWidth() * m_Zoom + 1,
                             WorldSharedData::GetCurrentMapHeight() * m_Zoom + 1);
    });
    return page;
}

QWidget* TMapServerMainFrm::DebugPage() {
    auto* page = new QWidget(pcPage);
    auto* layout = new QVBoxLayout(page);
    memPack = new QPlainTextEdit(QStringLiteral("memPack"), page);
    layout->addWidget(memPack, 1);
    auto* buttons = new QHBoxLayout();
    QPushButton* btRecv = Button("btRecv", page, buttons);
    QPushButton* btnTestEurekaLog = Button("TestEurekaLog", page, buttons);
    QPushButton* btnTestLogLights = Button("TestLogLights", page, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The memo's text is handed over as it is, as one typed packet.
    connect(btRecv, &QPushButton::clicked, this,
            [this] { ConsoleTools::InjectTypedPacket(memPack->toPlainText().toStdString()); });
    // An exception left to the application's handler would end the server with its players.
    connect(btnTestEurekaLog, &QPushButton::clicked, this,
            [] { ShowMessageBox(MessageBoxKind::Error, "", ConsoleTools::RaiseTestException()); });
    connect(btnTestLogLights, &QPushButton::clicked, this, [] {
        // One line at each of three levels, to light each log indicator.
        LogNotice("TestLogLights");
        LogError("TestLogLights");
        LogWarning("TestLogLights");
    });
    return page;
}

bool TMapServerMainFrm::eventFilter(QObject* watched, QEvent* event) {
    // Only the query memo is filtered; every other event goes to the base class.
    if (watched == memPyQuery && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_8 && (key->modifiers() & Qt::AltModifier) != 0) {
            memPyQueryAlt8();
            // Alt+8 is consumed, so no character reaches the memo.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMapServerMainFrm::memPyQueryAlt8() {
    // The code is compared, never shown or logged.
    const std::string memo = memPyQuery->toPlainText().toStdString();
    // The current enabled state goes in as well, and the result decides the button's new state.
    btExecPy->setEnabled(
        ConsoleTools::AccessKey(true, memo, ConsoleTools::AccessCodeSetting(), btExecPy->isEnabled()).ExecuteEnabled);
}

void TMapServerMainFrm::SetCaption(const std::string& caption) { setWindowTitle(Text(caption)); }

void TMapServerMainFrm::SetButtons(bool startEnabled, bool stopEnabled) {
    btStart->setEnabled(startEnabled);
    btStop->setEnabled(stopEnabled);
    // Stop clears the world after switching the buttons: the lists follow it once Stop is done.
    if (startEnabled && !stopEnabled && m_Model)
        QTimer::singleShot(0, this, [this] {
            // The model may be gone by the time the deferred call runs.
            if (!m_Model)
                return;
            m_Model->FollowClearedWorld();
            for (auto& [table, model] : m_Lists)
                ReloadModel(*table, *model);
            WriteSnapshot();
        });
    // Start enables the packet recorder window for good.
    if (stopEnabled && btPack != nullptr)
        btPack->setEnabled(true);
}

void TMapServerMainFrm::SetExecuteEnabled(bool enabled) { btExecPy->setEnabled(enabled); }

void TMapServerMainFrm::SetMapSize(int width, int height) {
    labMapSize->setText(QStringLiteral("%1 x %2").arg(width).arg(height));
}

// Only sets the flag; the constructor reads it to decide whether the idle pump starts.
void TMapServerMainFrm::Terminate() { m_Terminated = true; }

void TMapServerMainFrm::ProcessPendingEvents() { QApplication::processEvents(); }

void TMapServerMainFrm::Close() { close(); }

void TMapServerMainFrm::OnScriptMessage(int channel, const std::string& text) {
    // Channel 2 clears the error pane and rereads both script lists; channels other than 0 and 2
    // are ignored.
    if (channel == 2) {
        memPyError->clear();
        RefreshScriptViews();
        return;
    }
    if (channel != 0)
        return;
    // Clearing once past the limit keeps the pane from growing without bound.
    if (memPyError->blockCount() > kScriptErrorLineLimit)
        memPyError->clear();
    int copy = -1;
    // Prefixes each line with the current copy index, or -1 when there is no current manager.
    if (GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager())
        copy = manager->GetCurGameWorldIndex();
    memPyError->appendPlainText(
        QStringLiteral("(FB%1) : %2").arg(copy).arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

void TMapServerMainFrm::closeEvent(QCloseEvent* event) {
    // The shell can veto closing, and then the window stays open.
    if (!m_Shell.FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before FormClose, so a signal that arrives during closing does not run the shell's close
    // a second time.
    m_Closing = true;
    m_Shell.FormClose();
    event->accept();
}

void TMapServerMainFrm::CloseOnSignal() {
    // Runs the signal close at most once and never after a normal close has begun.
    if (m_Closing)
        return;
    m_Closing = true;
    m_Shell.CloseOnSignal();
    QApplication::exit(0);
}

void TMapServerMainFrm::btStartClick() {
    // The shell's own state is checked again, since a click can arrive before the buttons follow
    // that state.
    if (m_Shell.IsStartEnabled())
        m_Shell.Start();
}

void TMapServerMainFrm::btStopClick() {
    if (m_Shell.IsStopEnabled())
        m_Shell.Stop();
}

void TMapServerMainFrm::ApplicationEvents1Idle() {
    bool done = m_Shell.IdlePump();
    // While the pump still has work, interval 0 calls it again as soon as the event loop is idle;
    // once done, it waits kIdleWaitMs.
    m_IdleTimer->setInterval(done ? kIdleWaitMs : 0);
}

void TMapServerMainFrm::RefreshScriptViews() {
    // Script messages can arrive when the shell was never prepared and no model exists.
    if (!m_Model)
        return;
    m_Model->ClientScripts.Refresh();
    m_Model->ServerScripts.Refresh();
    ReloadList(m_Model->ClientScripts);
    ReloadList(m_Model->ServerScripts);
}

void TMapServerMainFrm::RefreshProfiles() {
    m_Model->RefreshProfiles();
    tvMainProfile->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const ProfileTreeLine& line : m_Model->ProfileTree()) {
        // The stack of parents is cut to the line's depth, so depth 0 makes a top-level item and
        // depth d hangs under the last item of depth d - 1. For example, depths 0, 1, 1, 0 give
        // one root with two children, then a second root.
        parents.resize(static_cast<size_t>(line.Depth));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(tvMainProfile)
                                                : new QTreeWidgetItem(parents.back());
        item->setText(0, Text(line.Text));
        parents.push_back(item);
    }
    tvMainProfile->expandAll();
    for (ConsoleRowsTable& list : m_Model->ProfileLists)
        ReloadList(list);
}

void TMapServerMainFrm::FillGameWorlds() {
    GameWorldManager* manager = GetGameWorldManager();
    const int count = manager == nullptr ? 0 : manager->GetGameWorldCount();
    // The combo box is rebuilt only when the number of copies changes, so the operator's choice
    // survives refreshes.
    if (count == cbAllGameWorld->count())
        return;
    // Blocked so that refilling does not call cbAllGameWorldChange; the choice is set by hand
    // below.
    const QSignalBlocker block(cbAllGameWorld);
    cbAllGameWorld->clear();
    for (int i = 0; i < count; ++i)
        cbAllGameWorld->addItem(QString::number(i));
    // Picks copy 0 after a rebuild, or -1 when there are no copies.
    cbAllGameWorld->setCurrentIndex(count > 0 ? 0 : -1);
    m_Model->Choice().CopyIndex = cbAllGameWorld->currentIndex();
}

void TMapServerMainFrm::cbAllGameWorldChange(int index) {
    m_Model->Choice().CopyIndex = index;
    // Runs both refreshes at once, so the pages show the new copy without waiting for the timers.
    Timer1Timer();
    Timer2Timer();
}

void TMapServerMainFrm::Timer1Timer() {
    FillGameWorlds();
    WatchFriendsForTests();
    // The model learns whether the friends page is open before it refreshes its counts.
    m_Model->FriendsPageShown = pcPage->currentWidget() == tsFriend;
    ConsoleLabels labels;
    // A false return skips every label, list reload, snapshot and test click of this round.
    if (!m_Model->RefreshCounts(labels))
        return;
    SetIfAny(gbTotolPlayer, labels.TotalPlayer);
    SetIfAny(gbTotalNPC, labels.TotalNPC);
    SetIfAny(labGMCount, labels.GameServerRecv);
    SetIfAny(labMGCount, labels.GameServerSend);
    SetIfAny(labMGPackPerSec, labels.GameServerPacks);
    SetIfAny(labMCPackPerSec, labels.ClientPacks);
    // Adds a graph point every round, even when the other labels are empty.
    PerformanceGraph1->AddPoint(labels.GameServerPacksPerSec);
    SetIfAny(gbItems, labels.Items);
    if (!labels.Caption.empty())
        setWindowTitle(Text(labels.Caption));
    SetIfAny(labPackTotal, labels.PackTotal);
    SetIfAny(lblPlayerPackQueueCnt, labels.PlayerPackQueue);
    // Set even when empty, unlike the SetIfAny labels.
    pcScript->setTabText(0, Text(labels.ScriptPage));
    SetIfAny(labTotalObj, labels.TotalObj);
    SetIfAny(gbTeam, labels.TeamCount);
    SetIfAny(gbFriend, labels.FriendCount);
    SetIfAny(gbFBMsg, labels.FBMsg);
    SetIfAny(labFatalErrorCount, labels.FatalErrors);
    SetIfAny(lblLogErrCount, labels.LogErrCount);
    // Every registered list is reloaded, so all pages follow the refresh at once.
    for (auto& [table, model] : m_Lists)
        ReloadModel(*table, *model);
    WriteSnapshot();
    // The test click comes last, after the lists and snapshot of this round.
    ClickForTests();
}

void TMapServerMainFrm::Timer2Timer() {
    FillGameWorlds();
    m_Model->Libraries().RefreshTimerRows();
    // While the threads are stopped, the map views are neither followed nor repainted.
    if (!m_Model->Libraries().ThreadsRunning())
        return;
    if (m_WatchedObj != nullptr) {
        // The watched object must still be a player of the pool or an NPC of the copy; an empty slot
        // freezes the map views.
        GameWorldManager* manager = GetGameWorldManager();
        if (!MapGridView::IsKnownObject(m_Model->Choice().ChosenCopy(),
                                        manager == nullptr ? nullptr : manager->GetPlayerManager(), m_WatchedObj))
            m_WatchedObj = nullptr;
        else if (m_WatchedObj->IsEmpty())
            return;
        else {
            const int col = m_WatchedObj->GetPosX() + 1;
            const int row = m_WatchedObj->GetPosY() + 1;
            // Moves to the object's cell only while it lies inside the grid's current size.
            if (col >= 0 && col < m_GridModel->columnCount() && row >= 0 && row < m_GridModel->rowCount()) {
                sgMap->setCurrentIndex(m_GridModel->index(row, col));
                ScrollGridTo(col, row);
            }
        }
    }
    // Repaints cells and marks each second, even when nothing is watched.
    m_GridModel->Repaint();
    pbMapObj->update();
}

void TMapServerMainFrm::ScrollGridTo(int col, int row) {
    const int cell = sgMap->horizontalHeader()->defaultSectionSize();
    // The number of whole cells the viewport shows, 0 when the cell size is not positive;
    // ScrollStart uses it to place the target cell.
    const int visibleCols = cell > 0 ? sgMap->viewport()->width() / cell : 0;
    const int rowHeight = sgMap->verticalHeader()->defaultSectionSize();
    const int visibleRows = rowHeight > 0 ? sgMap->viewport()->height() / rowHeight : 0;
    sgMap->horizontalScrollBar()->setValue(MapGridView::ScrollStart(col, visibleCols));
    sgMap->verticalScrollBar()->setValue(MapGridView::ScrollStart(row, visibleRows));
}

void TMapServerMainFrm::ShowSelectedCell() {
    const QModelIndex current = sgMap->currentIndex();
    // The header row and column make x or y -1, which is rejected below.
    const int x = current.column() - 1;
    const int y = current.row() - 1;
    GameWorld* copy = m_Model->Choice().ChosenCopy();
    // Clicking the header, an empty cell, or with no copy chosen keeps the previous watched object
    // and information.
    if (!current.isValid() || x < 0 || y < 0 || copy == nullptr ||
        copy->GetGameMap()->GetPosObj(x, y) == nullptr)
        return;
    // The first object of the cell becomes the one the 1-second timer follows.
    m_WatchedObj = MapGridView::FirstObject(copy, x, y);
    memInfo->clear();
    for (const std::string& line : MapGridView::FillCellInfo(copy, x, y))
        memInfo->appendPlainText(Text(line));
}

// With MAPSERVER_CONSOLE_CLICK naming a button's caption, the first 5-second refresh of a running
// server clicks it once, as an operator would: the end-to-end tests press the debug page's buttons.
void TMapServerMainFrm::ClickForTests() {
    const char* caption = std::getenv("MAPSERVER_CONSOLE_CLICK");
    if (m_TestClicked || caption == nullptr || *caption == '\0')
        return;
    // Set before the search, so the click is tried only once even when no caption matches.
    m_TestClicked = true;
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(caption)) {
            button->click();
            return;
        }
}

// With MAPSERVER_CONSOLE_WATCH_FRIENDS naming a player, the 5-second refresh picks that player's row
// of the copy's player list and chooses "查看此人好友", as an operator would, once the player is listed.
void TMapServerMainFrm::WatchFriendsForTests() {
    const char* name = std::getenv("MAPSERVER_CONSOLE_WATCH_FRIENDS");
    // Keeps looking each round until a player is being watched.
    if (name == nullptr || *name == '\0' || m_Model->Friends.WatchedPlayerID != 0)
        return;
    // Refreshes the table here because the round's list reload has not yet run.
    m_Model->CopyPlayers.Refresh();
    for (int row = 0; row < m_Model->CopyPlayers.RowCount(); ++row) {
        Player* player = m_Model->CopyPlayers.PlayerAt(row);
        if (player == nullptr || player->GetPlayerName() != name)
            continue;
        // Reloads the copy's player list so the view's rows match the table before the row is
        // selected.
        for (auto& [table, model] : m_Lists)
            if (table == &m_Model->CopyPlayers)
                ReloadModel(*table, *model);
        lvPlayerlist->selectRow(row);
        niWatchFriendClick();
        return;
    }
}

// What a list draws, read through its Qt model: one line of tab-separated cells per row, replacing
// the file at once. With markCut a cell whose column is narrower than its text starts with "<cut>".
void TMapServerMainFrm::WriteTableSnapshot(ConsoleTable& table, const QString& path, bool markCut) {
    // Writes to a .part file, then removes the target and renames, so a reader sees either the old
    // file or the complete new one.
    QFile rows(path + QStringLiteral(".part"));
    if (!rows.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&rows);
    for (auto& [listed, model] : m_Lists) {
        if (listed != &table)
            continue;
        auto* view = qobject_cast<QTableView*>(model->parent());
        // The item delegate's text margin on either side.
        const int margin = view ? view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1 : 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
                // A cell counts as cut when its column is narrower than the text's width plus the
                // margin on both sides.
                const bool cut = markCut && view &&
                                 view->columnWidth(c) < view->fontMetrics().horizontalAdvance(text) + 2 * margin;
                cells << (cut ? QStringLiteral("<cut>") + text : text);
            }
            out << cells.join(QLatin1Char('\t')) << '\n';
        }
        // Only the first view of the table is written; a table with no view yields an empty file.
        break;
    }
    out.flush();
    rows.close();
    QFile::remove(path);
    rows.rename(path);
}

// With MAPSERVER_CONSOLE_SNAPSHOT naming a folder, each 5-second refresh leaves there what the
// players page, the NPC page, the friends page and the client script list draw ("console-players.txt",
// "console-npcs.txt", "console-friends.txt" with the friends box's caption in "console-friends-box.txt",
// "console-scripts.txt" with its cut cells marked) and a picture of
// the window on the players page ("console.png"): the end-to-end tests read the pages, the
// documentation shows the picture.
void TMapServerMainFrm::WriteSnapshot() {
    const char* folder = std::getenv("MAPSERVER_CONSOLE_SNAPSHOT");
    if (folder == nullptr || *folder == '\0')
        return;
    const QString root = QString::fromUtf8(folder);
    // The picture shows the players page, whichever page the operator has open.
    const int page = pcPage->currentIndex();
    pcPage->setCurrentIndex(2);
    // The old picture is replaced only if the new one was saved.
    if (grab().save(root + QStringLiteral("/console.png.part"), "PNG")) {
        QFile::remove(root + QStringLiteral("/console.png"));
        QFile::rename(root + QStringLiteral("/console.png.part"), root + QStringLiteral("/console.png"));
    }
    pcPage->setCurrentIndex(page);
    WriteTableSnapshot(m_Model->AllPlayers, root + QStringLiteral("/console-players.txt"));
    WriteTableSnapshot(m_Model->Npcs, root + QStringLiteral("/console-npcs.txt"));
    WriteTableSnapshot(m_Model->ClientScripts, root + QStringLiteral("/console-scripts.txt"), true);
    // The friends page: its box's caption, then its rows.
    WriteTableSnapshot(m_Model->Friends, root + QStringLiteral("/console-friends.txt"));
    QFile caption(root + QStringLiteral("/console-friends-box.txt.part"));
    // The caption goes through the same .part file and rename as the tables.
    if (caption.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        caption.write(gbFriend->title().toUtf8());
        caption.close();
        QFile::remove(root + QStringLiteral("/console-friends-box.txt"));
        caption.rename(root + QStringLiteral("/console-friends-box.txt"));
    }
}
