#include "Console/TfrmPyTraceManager.h"

#include "GameLogic/PythonHost/PyTraceManager.h"
#include "ShareDefine/ServerLog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fstream>

namespace {
constexpr int kErrorLineLimit = 5000;

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

IBaseDataNode* NodeOf(QTreeWidgetItem* item) {
    if (item == nullptr)
        return nullptr;
    return static_cast<IBaseDataNode*>(item->data(0, Qt::UserRole).value<void*>());
}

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
} // namespace

TfrmPyTraceManager::TfrmPyTraceManager(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Py调试管理器"));
    resize(866, 538);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout();
    auto* btnLoadDir = new QPushButton(QStringLiteral("打开目录"), this);
    auto* btnBeginTrace = new QPushButton(QStringLiteral("开始跟踪"), this);
    auto* btnStopTrace = new QPushButton(QStringLiteral("停止跟踪"), this);
    auto* btnSaveReport = new QPushButton(QStringLiteral("保存报告"), this);
    for (QPushButton* button : {btnLoadDir, btnBeginTrace, btnStopTrace, btnSaveReport})
        tools->addWidget(button);
    tools->addStretch();
    lblErrorPrompt = new QLabel(this);
    lblErrorPrompt->setFixedWidth(34);
    lblErrorPrompt->setAutoFillBackground(true);
    lblErrorPrompt->setStyleSheet(QStringLiteral("background: lime;"));
    tools->addWidget(lblErrorPrompt);
    layout->addLayout(tools);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    cbbTraceMode = new QComboBox(left);
    cbbTraceMode->addItems({QStringLiteral("显示全部Py文件"), QStringLiteral("显示设置为文件跟踪模式的Py文件"),
                            QStringLiteral("显示设置为函数跟踪模式的Py文件")});
    leftLayout->addWidget(cbbTraceMode);
    tvPyManager = new QTreeWidget(left);
    tvPyManager->setHeaderHidden(true);
    tvPyManager->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(tvPyManager);
    auto* pages = new QTabWidget(splitter);
    pgcTraceState = pages;
    lvFunList = new QTableWidget(0, 2, pages);
    lvFunList->setHorizontalHeaderLabels({QStringLiteral("函数名称"), QStringLiteral("跟踪状态")});
    lvFunList->setColumnWidth(0, 320);
    lvFunList->setColumnWidth(1, 100);
    lvFunList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFunList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFunList->verticalHeader()->setVisible(false);
    pages->addTab(lvFunList, QStringLiteral("函数列表"));
    mmoTraceReport = new QPlainTextEdit(pages);
    mmoTraceReport->setReadOnly(true);
    pages->addTab(mmoTraceReport, QStringLiteral("跟踪报告"));
    lvFunList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvFunList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = lvFunList->rowAt(at.y());
        CPyTraceManager* manager = CPyTraceManager::GetInstance();
        QMenu menu(this);
        QAction* report = menu.addAction(QStringLiteral("查看此函数跟踪报告"));
        report->setEnabled(manager->CanGetFunReport(row));
        if (menu.exec(lvFunList->viewport()->mapToGlobal(at)) != report)
            return;
        std::string text;
        manager->GetFunTraceReport(row, text, 0);
        ShowReport(text);
    });
    connect(btnSaveReport, &QPushButton::clicked, this, [this] { SaveReport(); });
    mmoErrLog = new QPlainTextEdit(pages);
    mmoErrLog->setReadOnly(true);
    pages->addTab(mmoErrLog, QStringLiteral("错误报告查看器"));
    splitter->addWidget(left);
    splitter->addWidget(pages);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    manager->SetErrorHandler([this](const std::string& text, int level) { ReportError(text, level); });
    manager->OnFunctionListChanged = [this] { FillFunctionList(); };
    manager->OnNodeChanged = [this](IBaseDataNode*) { RebuildTree(); };

    connect(btnLoadDir, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this);
        if (!folder.isEmpty() && CPyTraceManager::GetInstance()->LoadDir(folder.toStdString()) != nullptr)
            RebuildTree();
    });
    connect(btnBeginTrace, &QPushButton::clicked, this, [] { CPyTraceManager::GetInstance()->BeginTrace(); });
    connect(btnStopTrace, &QPushButton::clicked, this, [this] {
        CPyTraceManager::GetInstance()->StopTrace([this] {
            return QMessageBox::question(this, QString(),
                                         QStringLiteral("您是否要停止跟踪吗？\r\n停止跟踪后，之前测试的结果会被全部清空！\r\n")) ==
                   QMessageBox::Yes;
        });
        RebuildTree();
    });
    connect(cbbTraceMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        CPyTraceManager::GetInstance()->RebuildTree(index + 1);
        RebuildTree();
    });
    connect(tvPyManager, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        IBaseDataNode* node = NodeOf(item);
        if (node != nullptr && !node->IsPackage())
            CPyTraceManager::GetInstance()->SetCurModule(static_cast<CModule*>(node));
    });
    connect(tvPyManager, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TreeMenu(at); });
    connect(lvFunList, &QTableWidget::cellDoubleClicked, this,
            [](int row) { CPyTraceManager::GetInstance()->SwitchFunTraceState(row); });
    connect(lvFunList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [] { CPyTraceManager::GetInstance()->SortCurFunList(); });
}

TfrmPyTraceManager::~TfrmPyTraceManager() {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    manager->OnFunctionListChanged = nullptr;
    manager->OnNodeChanged = nullptr;
}

void TfrmPyTraceManager::RebuildTree() {
    tvPyManager->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const CPyTraceManager::TreeLine& line : CPyTraceManager::GetInstance()->TreeLines()) {
        parents.resize(static_cast<size_t>(line.Depth));
        QTreeWidgetItem* item =
            parents.empty() ? new QTreeWidgetItem(tvPyManager) : new QTreeWidgetItem(parents.back());
        item->setText(0, Text(line.Node->GetCaption()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(line.Node)));
        if (!line.Node->IsPackage())
            item->setForeground(0, ModeColour(static_cast<CModule*>(line.Node)->GetTraceMode()));
        parents.push_back(item);
    }
    tvPyManager->expandAll();
}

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
    RebuildTree();
}

void TfrmPyTraceManager::ReportError(const std::string& text, int level) {
    lblErrorPrompt->setStyleSheet(level == 0 ? QStringLiteral("background: yellow;")
                                             : QStringLiteral("background: red;"));
    if (level == 0)
        LogWarning("%s", text.c_str());
    else
        LogError("%s", text.c_str());
    if (mmoErrLog->blockCount() > kErrorLineLimit)
        mmoErrLog->clear();
    mmoErrLog->appendPlainText((level == 0 ? QStringLiteral("警告：") : QStringLiteral("错误：")) + Text(text));
}

void TfrmPyTraceManager::TreeMenu(const QPoint& at) {
    IBaseDataNode* node = NodeOf(tvPyManager->itemAt(at));
    if (node == nullptr)
        return;
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    QMenu menu(this);
    if (node->IsPackage()) {
        auto* package = static_cast<CPackage*>(node);
        menu.addAction(QStringLiteral("跟踪全部Py文件"),
                       [manager, package] { manager->SetPackFileTraceMode(package); });
        menu.addAction(QStringLiteral("取消所有Py文件跟踪"),
                       [manager, package] { manager->SetPackNoneTraceMode(package); });
    } else {
        menu.addAction(QStringLiteral("文件跟踪模式"), [manager, node] { manager->SetTraceMode(node, tmFile); });
        menu.addAction(QStringLiteral("函数跟踪模式"),
                       [manager, node] { manager->SetTraceMode(node, tmFunction); });
        menu.addAction(QStringLiteral("不跟踪此文件"), [manager, node] { manager->SetNoneTraceMode(node); });
    }
    if (!node->IsPackage()) {
        QAction* report = menu.addAction(QStringLiteral("查看此文件跟踪报告"), [this, manager, node] {
            std::string text;
            manager->GetFileTraceReport(node, text, true, 0);
            ShowReport(text);
        });
        report->setEnabled(manager->CanGetFileReport(node));
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("载入上次测试报告"), [manager, node] {
        if (node->IsPackage())
            manager->ReloadPackageReport(static_cast<CPackage*>(node));
        else
            manager->ReloadLastReport(static_cast<CModule*>(node));
    });
    menu.addAction(QStringLiteral("刷新覆盖度"), [node] { node->RefreshCoverage(node->IsPackage() ? 2 : 0); });
    menu.addAction(QStringLiteral("统计总行数..."), [this, node] {
        const int count = node->GetTotalLineCount();
        if (count != -1)
            QMessageBox::information(this, QString(), QString::number(count));
    });
    menu.exec(tvPyManager->viewport()->mapToGlobal(at));
    RebuildTree();
}

void TfrmPyTraceManager::ShowReport(const std::string& text) {
    mmoTraceReport->setPlainText(Text(text));
    pgcTraceState->setCurrentWidget(mmoTraceReport);
}

// The shown report, asked again for saving, written to its file followed by a line break.
void TfrmPyTraceManager::SaveReport() {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    CModule* module = manager->GetReportModule();
    if (!manager->IsReportValid() || module == nullptr)
        return;
    std::string text;
    manager->RefreshTraceReport(text, 1);
    const std::string function = module->GetReportMode() == rmFunction ? module->GetReportFunction() : std::string();
    const std::string path = manager->GetReportFilePath(module, function);
    if (path.empty())
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << "\r\n";
}
