#include "Console/TMapServerMainFrm.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/Control/ControlChannel.h"
#include "Platform/FileSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kScriptErrorLineLimit = 10000;
constexpr int kIdleWaitMs = 20;
} // namespace

TMapServerMainFrm::TMapServerMainFrm(std::vector<std::string> params) : m_Shell(std::move(params), *this) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout();
    btStart = new QPushButton(QStringLiteral("Start"), central);
    btStop = new QPushButton(QStringLiteral("Stop"), central);
    btExecPy = new QPushButton(QStringLiteral("Execute"), central);
    buttons->addWidget(btStart);
    buttons->addWidget(btStop);
    buttons->addWidget(btExecPy);
    buttons->addStretch();
    layout->addLayout(buttons);
    labMapSize = new QLabel(central);
    layout->addWidget(labMapSize);
    memPyError = new QPlainTextEdit(central);
    memPyError->setReadOnly(true);
    layout->addWidget(memPyError);
    setCentralWidget(central);
    resize(720, 480);

    // Nothing runs until start-up enables it.
    btStart->setEnabled(false);
    btStop->setEnabled(false);
    btExecPy->setEnabled(false);
    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });

    m_Shell.FormCreate();

    m_IdleTimer = new QTimer(this);
    m_IdleTimer->setInterval(kIdleWaitMs);
    connect(m_IdleTimer, &QTimer::timeout, this, [this] { ApplicationEvents1Idle(); });
    if (!m_Terminated)
        m_IdleTimer->start();
    if (m_Shell.IsPrepared()) {
        m_ControlChannel = std::make_unique<ControlChannel>([this](const ControlMessage& message) {
            QMetaObject::invokeMethod(
                this, [this, message] { DispatchControlMessage(message, m_ControlTarget); }, Qt::QueuedConnection);
        });
        m_ControlChannel->Open(ControlSocketPath(GetDataRoot(), m_Shell.GetProcessName()));
    }
}

TMapServerMainFrm::~TMapServerMainFrm() {
    m_ControlChannel.reset();
    m_Shell.FormDestroy();
}

void TMapServerMainFrm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromUtf8(caption.c_str())); }

void TMapServerMainFrm::SetButtons(bool startEnabled, bool stopEnabled) {
    btStart->setEnabled(startEnabled);
    btStop->setEnabled(stopEnabled);
}

void TMapServerMainFrm::SetExecuteEnabled(bool enabled) { btExecPy->setEnabled(enabled); }

void TMapServerMainFrm::SetMapSize(int width, int height) {
    labMapSize->setText(QStringLiteral("%1 x %2").arg(width).arg(height));
}

void TMapServerMainFrm::Terminate() { m_Terminated = true; }

void TMapServerMainFrm::ProcessPendingEvents() { QApplication::processEvents(); }

void TMapServerMainFrm::Close() { close(); }

void TMapServerMainFrm::OnScriptMessage(int channel, const std::string& text) {
    if (channel == 2) {
        memPyError->clear();
        return;
    }
    if (channel != 0)
        return;
    if (memPyError->blockCount() > kScriptErrorLineLimit)
        memPyError->clear();
    int copy = -1;
    if (GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager())
        copy = manager->GetCurGameWorldIndex();
    memPyError->appendPlainText(QStringLiteral("(FB%1) : %2").arg(copy).arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

void TMapServerMainFrm::closeEvent(QCloseEvent* event) {
    if (!m_Shell.FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_Closing = true;
    m_Shell.FormClose();
    event->accept();
}

void TMapServerMainFrm::CloseOnSignal() {
    if (m_Closing)
        return;
    m_Closing = true;
    m_Shell.CloseOnSignal();
    QApplication::exit(0);
}

void TMapServerMainFrm::btStartClick() {
    if (m_Shell.IsStartEnabled())
        m_Shell.Start();
}

void TMapServerMainFrm::btStopClick() {
    if (m_Shell.IsStopEnabled())
        m_Shell.Stop();
}

void TMapServerMainFrm::ApplicationEvents1Idle() {
    bool done = m_Shell.IdlePump();
    m_IdleTimer->setInterval(done ? kIdleWaitMs : 0);
}
