#pragma once
#include "ShareDefine/TextHelpers.h"

#include <QWidget>

class QPlainTextEdit;

// The stack-view window: the trace lines the script lists' menus ask to see.
class TTraceWatchFrm final : public QWidget {
public:
    explicit TTraceWatchFrm(QWidget* parent);
    // Shows a copy of the lines (not modal).
    void ShowLines(const TextList& lines);

private:
    QPlainTextEdit* memTrace = nullptr;
};
