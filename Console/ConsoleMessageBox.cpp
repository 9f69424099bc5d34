/*
 * Picks how the console shows message boxes. When a screen is present a modal QMessageBox appears.
 * Without one, the caption and text go on one line to the server log, once a log sink is bound,
 * and always to standard error. InstallConsoleMessageBox hands the chosen function to the
 * platform's presenter hook, so it must run before any message box is shown.
 */
#include "Console/ConsoleMessageBox.h"

#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>

namespace {
// Error and Warning keep their level; every other kind is logged as a notice.
LogLevel LevelOf(MessageBoxKind kind) {
    switch (kind) {
    case MessageBoxKind::Error:
        return LogLevel::Error;
    case MessageBoxKind::Warning:
        return LogLevel::Warning;
    default:
        return LogLevel::Notice;
    }
}

// The OK/Cancel flag is ignored here: with no one to answer, the result is always Ok.
MessageBoxResult ShowOffscreen(MessageBoxKind kind, const std::string& caption, const std::string& text, bool) {
    // An empty caption leaves just the text, with no leading ": ".
    std::string line = caption.empty() ? text : caption + ": " + text;
    // Before the logger is bound the log itself is standard error: write the line once.
    if (GetLogSink() != nullptr)
        LogLine(LevelOf(kind), line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return MessageBoxResult::Ok;
}

MessageBoxResult ShowOnScreen(MessageBoxKind kind, const std::string& caption, const std::string& text, bool okCancel) {
    QMessageBox box(kind == MessageBoxKind::Error     ? QMessageBox::Critical
                    : kind == MessageBoxKind::Warning ? QMessageBox::Warning
                                                      : QMessageBox::Information,
                    QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()),
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // Cancel is only possible when okCancel added the button; any other way out of the box counts
    // as Ok.
    return box.exec() == QMessageBox::Cancel ? MessageBoxResult::Cancel : MessageBoxResult::Ok;
}
} // namespace

// Passes a plain function, so the choice holds for the rest of the process unless this is called
// again.
void InstallConsoleMessageBox(bool hasScreen) { SetMessageBoxPresenter(hasScreen ? ShowOnScreen : ShowOffscreen); }
