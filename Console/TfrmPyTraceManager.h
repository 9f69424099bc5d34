#pragma once
#include <QDialog>
#include <QWidget>

#include <string>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The error report window of the trace window: the model's warnings and errors, one a line.
class TFrmPyTraceErrorReport final : public QDialog {
public:
    explicit TFrmPyTraceErrorReport(QWidget* parent);
    // Past 5000 lines the memo is emptied before the next one.
    void AddErrorLine(const QString& text);
    bool IsEmpty() const;

private:
    QPlainTextEdit* mmoErrLog = nullptr;
    QAction* actClearErr = nullptr;
};

// The script trace window: the folder tree of the trace model with each file's trace mode and
// coverage, the current file's functions, tracing on and off, the reports and their files.
class TfrmPyTraceManager final : public QWidget {
public:
    explicit TfrmPyTraceManager(QWidget* parent);
    ~TfrmPyTraceManager() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RebuildTree();
    void FillFunctionList();
    void ReportError(const std::string& text, int level);
    void TreeMenu(const QPoint& at);
    void ShowReport(const std::string& text);
    void UpdateActions();
    void CallDemo(size_t which);

    QComboBox* cbbTraceMode = nullptr;
    QTreeWidget* tvPyManager = nullptr;
    QTableWidget* lvFunList = nullptr;
    QPlainTextEdit* mmoTraceReport = nullptr;
    class QTabWidget* pgcTraceState = nullptr;
    QLabel* lblErrorPrompt = nullptr;
    TFrmPyTraceErrorReport* m_ErrorReport = nullptr;
    QAction* actBeginTrace = nullptr;
    QAction* actStopTrace = nullptr;
    QAction* actSaveReport = nullptr;
    QAction* actTimedRefreshReport = nullptr;
    QAction* actSaveAll = nullptr;
    QAction* actTimeSaveAll = nullptr;
    QTimer* tmrRefreshReport = nullptr;
    QTimer* tmrSaveReport = nullptr;
    // Qt has no idle event: the actions' enabling is asked on a short timer instead.
    QTimer* m_UpdateTimer = nullptr;
    // The folder the demonstration buttons' script lies in.
    std::string m_ScriptFolder;
};
