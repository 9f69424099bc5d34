/*
 * Provides the script trace manager window and its error-report dialog, both driven by the
 * process-wide CPyTraceManager singleton. The constructor builds a toolbar, a module tree and a
 * tab pair holding the function list and the report, then hooks the singleton's error handler and
 * change callbacks so that its events refill the function list or redraw the tree. User actions
 * call the singleton directly and then call RebuildTree, because the widget tree is redrawn
 * wholesale from the manager's TreeLines. Three timers run beside the window: a 200 ms poll that
 * sets the toolbar's enable states, an optional 500 ms report refresh and an optional three-minute
 * save of all reports.
 */
#include "Console/TfrmPyTraceManager.h"

#include "GameLogic/Console/TraceTools.h"
#include "GameLogic/PythonHost/PyTraceManager.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Once the error log holds more than this many blocks (lines), AddErrorLine clears it before
// appending, so the log starts over rather than growing further.
constexpr int kErrorLineLimit = 5000;
// The shown report is refreshed every half second while its action is checked.
constexpr int kRefreshReportMs = 500;
// Saves all reports every 180000 ms, which is three minutes, while its action is checked.
constexpr int kSaveReportMs = 180000;
// The toolbar enable states are polled five times a second.
constexpr int kUpdateActionsMs = 200;

// Strings from the trace manager are read as UTF-8; going through c_str means the text stops at
// the first NUL byte.
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Tree items carry a raw IBaseDataNode pointer in UserRole of column 0, set by RebuildTree; a null
// item, or an item without that data, gives nullptr. The item does not own the node.
IBaseDataNode* NodeOf(QTreeWidgetItem* item) {
    if (item == nullptr)
        return nullptr;
    return static_cast<IBaseDataNode*>(item->data(0, Qt::UserRole).value<void*>());
}

// File-traced modules show in magenta, function-traced modules in cyan, and any other mode in
// black.
QColor ModeColour(eTraceMode mode) {
    switch (mode) {
    case tmFile:
        return QColor(255, 0, 255);
    case tmFunction:
        return QColor(0, 255, 255);
    default:
        return QColor(0, 0, 0);
    }
}

// The prompt's state is only its background colour: lime when clear, yellow after a warning, red
// after an error.
void SetPrompt(QLabel* label, const char* colour) {
    label->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour)));
}

// A module trace-mode action: ticked and disabled when the module already has that mode.
QAction* ModeAction(QMenu& menu, const char* caption, bool current) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setCheckable(true);
    action->setChecked(current);
    action->setEnabled(!current);
    return action;
}
} // namespace

TFrmPyTraceErrorReport::TFrmPyTraceErrorReport(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("错误报告查看器"));
    resize(480, 247);
    auto* layout = new QVBoxLayout(this);
    auto* tlbErrRep = new QToolBar(this);
    tlbErrRep->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actClearErr = tlbErrRep->addAction(QStringLiteral("清除错误记录"));
    layout->addWidget(tlbErrRep);
    mmoErrLog = new QPlainTextEdit(this);
    mmoErrLog->setReadOnly(true);
    layout->addWidget(mmoErrLog, 1);
    actClearErr->setEnabled(false);
    connect(actClearErr, &QAction::triggered, this, [this] { mmoErrLog->clear(); });
    // The clear action starts disabled and follows the log's content: every append enables it, and
    // clearing fires textChanged again, which disables it.
    connect(mmoErrLog, &QPlainTextEdit::textChanged, this, [this] { actClearErr->setEnabled(!IsEmpty()); });
}

// With 5001 lines already present the log is wiped, so the new line begins a fresh log instead of
// being the 5002nd.
void TFrmPyTraceErrorReport::AddErrorLine(const QString& text) {
    if (mmoErrLog->blockCount() > kErrorLineLimit)
        mmoErrLog->clear();
    mmoErrLog->appendPlainText(text);
}

// Used by eventFilter to decide whether the prompt can go back to lime, and by the textChanged
// hook for the clear action.
bool TFrmPyTraceErrorReport::IsEmpty() const { return mmoErrLog->document()->isEmpty(); }

TfrmPyTraceManager::TfrmPyTraceManager(QWidget* parent) : QWidget(parent, Qt::Window) {
    LogNotice("创建窗体");
    setWindowTitle(QStringLiteral("Py调试管理器"));
    resize(866, 538);
    // Created up front so that ReportError can append lines before the user ever opens the dialog.
    m_ErrorReport = new TFrmPyTraceErrorReport(this);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* tlbMain = new QToolBar(this);
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* btnLoadDir = tlbMain->addAction(QStringLiteral("打开目录"));
    actBeginTrace = tlbMain->addAction(QStringLiteral("开始跟踪"));
    actStopTrace = tlbMain->addAction(QStringLiteral("停止跟踪"));
    actTimedRefreshReport = tlbMain->addAction(QStringLiteral("定时刷新报告"));
    actTimedRefreshReport->setCheckable(true);
    actSaveReport = tlbMain->addAction(QStringLiteral("保存报告"));
    actSaveAll = tlbMain->addAction(QStringLiteral("保存所有"));
    actTimeSaveAll = tlbMain->addAction(QStringLiteral("定时保存所有报告"));
    actTimeSaveAll->setCheckable(true);
    // One toolbar action per TraceTools::kDemoCalls entry; the index is captured by value, so each
    // action calls CallDemo with its own position.
    for (size_t i = 0; i < TraceTools::kDemoCalls.size(); ++i) {
        QAction* demo = tlbMain->addAction(QString::fromUtf8(TraceTools::kDemoCalls[i].Caption));
        connect(demo, &QAction::triggered, this, [this, i] { CallDemo(i); });
    }
    top->addWidget(tlbMain, 1);
    lblErrorPrompt = new QLabel(this);
    lblErrorPrompt->setFixedWidth(34);
    lblErrorPrompt->setAutoFillBackground(true);
    // A QLabel has no click signal, so the window filters its events; a mouse release on it opens
    // the error report (see eventFilter).
    lblErrorPrompt->installEventFilter(this);
    SetPrompt(lblErrorPrompt, "lime");
    top->addWidget(lblErrorPrompt);
    layout->addLayout(top);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    cbbTraceMode = new QComboBox(left);
    cbbTraceMode->addItems({QStringLiteral("显示全部Py文件"), QStringLiteral("显示设置为文件跟踪模式的Py文件"),
                            QStringLiteral("显示设置为函数跟踪模式的Py文件")});
    leftLayout->addWidget(cbbTraceMode);
    tvPyManager = new QTreeWidget(left);
    tvPyManager->setHeaderHidden(true);
    tvPyManager->setIndentation(19);
    tvPyManager->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(tvPyManager);
    pgcTraceState = new QTabWidget(splitter);
    // Tab 0 is the function list and tab 1 the report; the refresh timer, ShowReport and the
    // module double-click rely on these indexes.
    lvFunList = new QTableWidget(0, 2, pgcTraceState);
    lvFunList->setHorizontalHeaderLabels({QStringLiteral("函数名称"), QStringLiteral("跟踪状态")});
    lvFunList->setColumnWidth(0, 320);
    lvFunList->setColumnWidth(1, 100);
    lvFunList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFunList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFunList->verticalHeader()->setVisible(false);
    lvFunList->setContextMenuPolicy(Qt::CustomContextMenu);
    pgcTraceState->addTab(lvFunList, QStringLiteral("函数列表"));
    mmoTraceReport = new QPlainTextEdit(pgcTraceState);
    mmoTraceReport->setReadOnly(true);
    mmoTraceReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    pgcTraceState->addTab(mmoTraceReport, QStringLiteral("跟踪报告"));
    splitter->addWidget(left);
    splitter->addWidget(pgcTraceState);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    tmrRefreshReport = new QTimer(this);
    tmrRefreshReport->setInterval(kRefreshReportMs);
    tmrSaveReport = new QTimer(this);
    tmrSaveReport->setInterval(kSaveReportMs);
    m_UpdateTimer = new QTimer(this);
    m_UpdateTimer->setInterval(kUpdateActionsMs);

    // The window registers its error handler and two change callbacks on the shared manager; all
    // three lambdas capture this.
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    manager->SetErrorHandler([this](const std::string& text, int level) { ReportError(text, level); });
    manager->OnFunctionListChanged = [this] { FillFunctionList(); };
    manager->OnNodeChanged = [this](IBaseDataNode*) { RebuildTree(); };

    connect(btnLoadDir, &QAction::triggered, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择脚本目录..."));
        // An empty path means the dialog was cancelled; the tree is redrawn only when a folder was
        // chosen and LoadDir returned non-null.
        if (!folder.isEmpty() && CPyTraceManager::GetInstance()->LoadDir(folder.toStdString()) != nullptr)
            RebuildTree();
    });
    connect(actBeginTrace, &QAction::triggered, this, [] { CPyTraceManager::GetInstance()->BeginTrace(); });
    connect(actStopTrace, &QAction::triggered, this, [this] {
        // The confirmation is handed to StopTrace as a callback, so the manager decides whether to
        // ask; the tree is redrawn either way.
        CPyTraceManager::GetInstance()->StopTrace([this] {
            return QMessageBox::question(this, QString(),
                                         QStringLiteral("您是否要停止跟踪吗？\r\n停止跟踪后，之前测试的结果会被全部清空！\r\n")) ==
                   QMessageBox::Yes;
        });
        RebuildTree();
    });
    // UpdateActions unchecks this action when refreshing is not allowed, and that uncheck reaches
    // this handler and stops the timer.
    connect(actTimedRefreshReport, &QAction::toggled, this, [this](bool on) {
        if (on)
            tmrRefreshReport->start();
        else
            tmrRefreshReport->stop();
    });
    connect(actSaveReport, &QAction::triggered, this,
            [] { TraceTools::SaveShownReport(*CPyTraceManager::GetInstance()); });
    connect(actSaveAll, &QAction::triggered, this,
            [] { TraceTools::SaveAllReports(*CPyTraceManager::GetInstance()); });
    connect(actTimeSaveAll, &QAction::toggled, this, [this](bool on) {
        if (on)
            tmrSaveReport->start();
        else
            tmrSaveReport->stop();
    });
    // Refreshes only while the report tab (index 1) is shown, so a hidden report is not rebuilt
    // every 500 ms.
    connect(tmrRefreshReport, &QTimer::timeout, this, [this] {
        if (pgcTraceState->currentIndex() != 1)
            return;
        mmoTraceReport->setPlainText(Text(TraceTools::RefreshShownReport(*CPyTraceManager::GetInstance())));
    });
    connect(tmrSaveReport, &QTimer::timeout, this,
            [] { TraceTools::SaveAllReports(*CPyTraceManager::GetInstance()); });
    connect(m_UpdateTimer, &QTimer::timeout, this, [this] { UpdateActions(); });

    // Combo index 0 becomes manager filter 1, index 1 becomes 2 and index 2 becomes 3; the manager
    // rebuilds its tree lines first, and the widget tree is then redrawn from them.
    connect(cbbTraceMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        CPyTraceManager::GetInstance()->RebuildTree(index + 1);
        RebuildTree();
    });
    // Packages are ignored. A module becomes current only if SetCurModule accepts it; then the
    // function tab comes forward and the title shows the module's file name.
    connect(tvPyManager, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        IBaseDataNode* node = NodeOf(item);
        if (node == nullptr) {
            QMessageBox::information(this, QString(), QStringLiteral("结点绑定的数据为空！"));
            return;
        }
        // A node that is not a package is taken to be a CModule; the tree menu and RebuildTree
        // make the same cast.
        auto* module = node->IsPackage() ? nullptr : static_cast<CModule*>(node);
        if (module == nullptr || !CPyTraceManager::GetInstance()->SetCurModule(module))
            return;
        pgcTraceState->setCurrentIndex(0);
        setWindowTitle(QStringLiteral("Py跟踪管理器-") + Text(module->GetFileName()));
    });
    connect(tvPyManager, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TreeMenu(at); });
    // rowAt gives -1 below the last row, so right-clicking empty space shows no menu. The row is
    // selected first so the menu visibly targets it, and it is passed as the function index
    // because FillFunctionList writes function i into row i.
    connect(lvFunList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = lvFunList->rowAt(at.y());
        if (row < 0)
            return;
        lvFunList->selectRow(row);
        CPyTraceManager* manager = CPyTraceManager::GetInstance();
        QMenu pmFunList(this);
        QAction* report = pmFunList.addAction(QStringLiteral("查看此函数跟踪报告"));
        report->setEnabled(manager->CanGetFunReport(row));
        // exec returns the chosen action, or nullptr when the menu is dismissed; anything other
        // than the report action ends here.
        if (pmFunList.exec(lvFunList->viewport()->mapToGlobal(at)) != report)
            return;
        std::string text;
        manager->GetFunTraceReport(row, text, 0);
        ShowReport(text);
        // Coverage is refreshed with argument 2, the same value that every other refresh in this
        // window uses.
        if (CModule* module = manager->GetCurModule())
            module->RefreshCoverage(2);
    });
    // The table is not touched here; it changes only when the manager's OnFunctionListChanged runs
    // FillFunctionList.
    connect(lvFunList, &QTableWidget::cellDoubleClicked, this,
            [](int row) { CPyTraceManager::GetInstance()->SwitchFunTraceState(row); });
    // Only the name column sorts, and the sort happens in the manager's list, not in the widget.
    connect(lvFunList->horizontalHeader(), &QHeaderView::sectionClicked, this, [](int section) {
        if (section == 0)
            CPyTraceManager::GetInstance()->SortCurFunList();
    });

    // The default script folder comes from the executable's folder and is loaded at once, so the
    // tree is filled when the window first appears.
    m_ScriptFolder = TraceTools::ScriptFolder(GetExecutableFolder());
    manager->LoadDir(m_ScriptFolder);
    RebuildTree();
    // The 3-minute save runs from the start; the first idle update stops it while nothing is traced.
    actTimeSaveAll->setChecked(true);
    // Run once now so the toolbar is right before the first 200 ms tick.
    UpdateActions();
    m_UpdateTimer->start();
}

// The change callbacks capture this, so they are reset here to keep the singleton from calling
// into a destroyed window.
TfrmPyTraceManager::~TfrmPyTraceManager() {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    manager->OnFunctionListChanged = nullptr;
    manager->OnNodeChanged = nullptr;
}

// exec is modal, so the colour is checked only after the dialog closes: it returns to lime only if
// the log was cleared inside the dialog, and otherwise keeps its yellow or red. Returning true
// consumes the release.
bool TfrmPyTraceManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblErrorPrompt && event->type() == QEvent::MouseButtonRelease) {
        m_ErrorReport->exec();
        if (m_ErrorReport->IsEmpty())
            SetPrompt(lblErrorPrompt, "lime");
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A timed action that becomes disabled is also unchecked; its toggled handler then stops the
// matching timer, so disabling an action also halts its timer.
void TfrmPyTraceManager::UpdateActions() {
    const TraceTools::ActionStates states = TraceTools::UpdateActions(*CPyTraceManager::GetInstance());
    actBeginTrace->setEnabled(states.BeginTrace);
    actStopTrace->setEnabled(states.StopTrace);
    actSaveReport->setEnabled(states.SaveReport);
    actSaveAll->setEnabled(states.SaveAll);
    actTimedRefreshReport->setEnabled(states.TimedRefresh);
    if (!states.TimedRefresh)
        actTimedRefreshReport->setChecked(false);
    actTimeSaveAll->setEnabled(states.TimedSaveAll);
    if (!states.TimedSaveAll)
        actTimeSaveAll->setChecked(false);
}

// A message box appears only when TraceTools::CallDemo returns true; on false nothing is shown
// here.
void TfrmPyTraceManager::CallDemo(size_t which) {
    std::string shown;
    if (TraceTools::CallDemo(m_ScriptFolder, which, shown))
        QMessageBox::information(this, QString(), Text(shown));
}

// The manager supplies the tree as a flat list in display order, each entry with a depth. parents
// holds the chain of open ancestors: resizing it to Depth drops the deeper ones, so depth 0 makes
// a top-level item and depth d hangs under the last item seen at depth d-1. Example: depths
// 0,1,2,1 give A, A/B, A/B/C, then A/D, because resize(1) leaves only A. Each depth is expected to
// be at most one more than the one before it.
void TfrmPyTraceManager::RebuildTree() {
    tvPyManager->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const CPyTraceManager::TreeLine& line : CPyTraceManager::GetInstance()->TreeLines()) {
        parents.resize(static_cast<size_t>(line.Depth));
        QTreeWidgetItem* item =
            parents.empty() ? new QTreeWidgetItem(tvPyManager) : new QTreeWidgetItem(parents.back());
        item->setText(0, Text(line.Node->GetCaption()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(line.Node)));
        // Only modules are coloured by trace mode; packages keep the default colour.
        if (!line.Node->IsPackage())
            item->setForeground(0, ModeColour(static_cast<CModule*>(line.Node)->GetTraceMode()));
        parents.push_back(item);
    }
    // Rebuilding from scratch loses the expansion state, so everything is expanded again.
    tvPyManager->expandAll();
}

// With no current module, the table shrinks to zero rows. A function counts as traced when the
// whole file is traced, or when the module is in function mode and that function's own Traced flag
// is set. Every row is red in file mode; in function mode, traced functions are magenta and the
// rest black.
void TfrmPyTraceManager::FillFunctionList() {
    CModule* module = CPyTraceManager::GetInstance()->GetCurModule();
    const int count = module == nullptr ? 0 : module->GetFunctionCount();
    lvFunList->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const tagFunItem* item = module->GetFunction(i);
        const bool traced =
            module->GetTraceMode() == tmFile || (module->GetTraceMode() == tmFunction && item->Traced);
        QColor colour = module->GetTraceMode() == tmFile ? QColor(255, 0, 0)
                        : traced                         ? QColor(255, 0, 255)
                                                         : QColor(0, 0, 0);
        auto* name = new QTableWidgetItem(Text(item->Name));
        auto* state = new QTableWidgetItem(traced ? QStringLiteral("跟踪状态") : QStringLiteral("未跟踪状态"));
        name->setForeground(colour);
        state->setForeground(colour);
        lvFunList->setItem(i, 0, name);
        lvFunList->setItem(i, 1, state);
    }
    // The tree is redrawn too, so that module colours match the manager's current modes.
    RebuildTree();
}

// Only level 0 (warning) and level 1 (error) are acted on; any other level is dropped without
// logging or changing the prompt. An accepted message sets the prompt colour, is logged at the
// matching severity and is appended with a warning or error prefix. The colour follows the last
// message, so a warning after an error turns a red prompt yellow.
void TfrmPyTraceManager::ReportError(const std::string& text, int level) {
    if (level != 0 && level != 1)
        return;
    SetPrompt(lblErrorPrompt, level == 0 ? "yellow" : "red");
    if (level == 0)
        LogWarning("%s", text.c_str());
    else
        LogError("%s", text.c_str());
    const QString prefix = level == 0 ? QStringLiteral("警告：") : QStringLiteral("错误：");
    m_ErrorReport->AddErrorLine(prefix + Text(text));
}

// Right-clicking empty space, or an item without a node, shows no menu; otherwise the item is made
// current so that it is visibly the target.
void TfrmPyTraceManager::TreeMenu(const QPoint& at) {
    QTreeWidgetItem* item = tvPyManager->itemAt(at);
    IBaseDataNode* node = NodeOf(item);
    if (node == nullptr)
        return;
    tvPyManager->setCurrentItem(item);
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    QMenu menu(this);
    if (node->IsPackage()) {
        auto* package = static_cast<CPackage*>(node);
        menu.addAction(QStringLiteral("跟踪全部Py文件"),
                       [manager, package] { manager->SetPackFileTraceMode(package); });
        menu.addAction(QStringLiteral("取消所有Py文件跟踪"),
                       [manager, package] { manager->SetPackNoneTraceMode(package); });
    } else {
        auto* module = static_cast<CModule*>(node);
        QAction* report = menu.addAction(QStringLiteral("查看此文件跟踪报告"), [this, manager, module] {
            std::string text;
            manager->GetFileTraceReport(module, text, true, 0);
            ShowReport(text);
            module->RefreshCoverage(2);
        });
        // The report entry stays in the menu but is disabled when the manager reports that no file
        // report is available.
        report->setEnabled(manager->CanGetFileReport(module));
        menu.addSeparator();
        const eTraceMode mode = module->GetTraceMode();
        connect(ModeAction(menu, "文件跟踪模式", mode == tmFile), &QAction::triggered, this,
                [manager, module] { manager->SetTraceMode(module, tmFile); });
        connect(ModeAction(menu, "函数跟踪模式", mode == tmFunction), &QAction::triggered, this,
                [manager, module] { manager->SetTraceMode(module, tmFunction); });
        connect(ModeAction(menu, "不跟踪此文件", mode == tmNone), &QAction::triggered, this,
                [manager, module] { manager->SetNoneTraceMode(module); });
    }
    menu.addSeparator();
    // Picks the package or module reload by node kind, then refreshes the coverage.
    menu.addAction(QStringLiteral("载入上次测试报告"), [manager, node] {
        if (node->IsPackage())
            manager->ReloadPackageReport(static_cast<CPackage*>(node));
        else
            manager->ReloadLastReport(static_cast<CModule*>(node));
        node->RefreshCoverage(2);
    });
    menu.addAction(QStringLiteral("刷新覆盖度"), [node] { node->RefreshCoverage(2); });
    menu.addAction(QStringLiteral("统计总行数..."), [this, node] {
        const int count = node->GetTotalLineCount();
        // A negative count shows nothing.
        if (count < 0)
            return;
        const std::string text = node->IsPackage()
                                     ? FormatText("%s 包下总计有%d行可执行代码！",
                                                  static_cast<CPackage*>(node)->GetFolderPath().c_str(), count)
                                     : FormatText("%s 模块总计有%d行可执行代码！",
                                                  static_cast<CModule*>(node)->GetFullPath().c_str(), count);
        QMessageBox::information(this, QStringLiteral("统计结果"), Text(text));
    });
    // exec blocks until the menu closes, and the chosen lambda runs during it; the tree is then
    // rebuilt whether or not anything was chosen, so its colours reflect any change of trace mode.
    menu.exec(tvPyManager->viewport()->mapToGlobal(at));
    RebuildTree();
}

// Switching to tab 1 also means that, if the timed refresh is on, its next tick replaces this text
// with RefreshShownReport's output.
void TfrmPyTraceManager::ShowReport(const std::string& text) {
    mmoTraceReport->setPlainText(Text(text));
    pgcTraceState->setCurrentIndex(1);
}
