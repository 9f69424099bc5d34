/*
 * Builds a separate top-level window holding one read-only, unwrapped text box, and on each
 * ShowLines call fills it with game-text lines converted to UTF-8, then shows the window and
 * brings it to the front.
 */
#include "Console/TTraceWatchFrm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TTraceWatchFrm::TTraceWatchFrm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("堆栈查看"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memTrace = new QPlainTextEdit(this);
    memTrace->setReadOnly(true);
    memTrace->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTrace->setStyleSheet(QStringLiteral("background: #ffffe1; color: green;"));
    layout->addWidget(memTrace);
}

void TTraceWatchFrm::ShowLines(const TextList& lines) {
    QStringList copy;
    for (const std::string& line : lines)
        copy << QString::fromUtf8(GameTextToUtf8(line).c_str());
    // The whole text is replaced on each call, so only the latest lines are shown.
    memTrace->setPlainText(copy.join(QLatin1Char('\n')));
    show();
    raise();
}
