#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The script trace window: the folder tree of the trace model with each file's trace mode and
// coverage, the current file's functions, tracing on and off, and the model's warnings and errors.
class TfrmPyTraceManager final : public QWidget {
public:
    explicit TfrmPyTraceManager(QWidget* parent);
    ~TfrmPyTraceManager() override;

private:
    void RebuildTree();
    void FillFunctionList();
    void ReportError(const std::string& text, int level);
    void TreeMenu(const QPoint& at);
    void ShowReport(const std::string& text);
    void SaveReport();

    QComboBox* cbbTraceMode = nullptr;
    QTreeWidget* tvPyManager = nullptr;
    QTableWidget* lvFunList = nullptr;
    QPlainTextEdit* mmoErrLog = nullptr;
    QPlainTextEdit* mmoTraceReport = nullptr;
    class QTabWidget* pgcTraceState = nullptr;
    QLabel* lblErrorPrompt = nullptr;
};
