#pragma once
#include "GameLogic/PythonHost/PyForward.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum eTraceMode : int32_t { tmNone = 0, tmFile = 1, tmFunction = 2 };
enum eReportMode : int32_t { rmNone = 0, rmFile = 1, rmFunction = 2 };

class CPackage;

// A folder or a script file of the trace tree. The tree view of the trace window is the node's
// place in the last built tree: its parent there, and whether the build showed it.
class IBaseDataNode {
public:
    virtual ~IBaseDataNode() = default;
    virtual bool IsPackage() const = 0;
    virtual std::string GetName() const = 0;
    virtual bool NameContains(const std::string& text) const = 0;
    virtual uint8_t GetNodeFlag() const = 0;
    virtual void SetNodeFlag(uint8_t flag) = 0;
    // direction 0 climbs to the root, 1 descends through the subtree, 2 does both.
    virtual void RefreshCoverage(int direction) = 0;
    // The name, two blanks and "(<coverage, two decimals>%)".
    virtual std::string GetCaption() const = 0;
    // The coverage script's count of executable lines; -1 when the call failed.
    virtual int GetTotalLineCount() = 0;

    double GetCoverage() const { return m_Coverage; }
    bool IsInTree() const { return m_InTree; }
    IBaseDataNode* GetTreeParent() const { return m_TreeParent; }
    void SetTreeItem(bool inTree, IBaseDataNode* parent) {
        m_InTree = inTree;
        m_TreeParent = parent;
    }

protected:
    // Asks the coverage script for the node's coverage and stores it when it moved by 0.01 or more.
    bool UpdateCoverage(const std::string& key);

    double m_Coverage = 0;
    bool m_InTree = false;
    IBaseDataNode* m_TreeParent = nullptr;
};

// One function of a script file.
struct tagFunItem {
    std::string Name;
    uint8_t Traced = 0;
};

// A script file.
class CModule final : public IBaseDataNode {
public:
    CModule(std::string folderPath, std::string fileName)
        : m_FolderPath(std::move(folderPath)), m_FileName(std::move(fileName)) {}
    bool IsPackage() const override { return false; }
    std::string GetName() const override { return m_FileName; }
    bool NameContains(const std::string& text) const override {
        return m_FileName.find(text) != std::string::npos;
    }
    uint8_t GetNodeFlag() const override { return m_NodeFlag; }
    void SetNodeFlag(uint8_t flag) override { m_NodeFlag = flag; }
    void RefreshCoverage(int direction) override;
    std::string GetCaption() const override;
    int GetTotalLineCount() override;

    std::string GetFullPath() const { return m_FolderPath + m_FileName; }
    const std::string& GetFileName() const { return m_FileName; }
    // The plain functions of the file's module dictionary, read once.
    bool LoadFunction();
    bool IsFunctionLoaded() const { return m_FunctionsLoaded != 0; }
    int GetFunctionCount() const { return m_Functions.Count(); }
    tagFunItem* GetFunction(int index) const { return m_Functions.GetAt(index); }
    void AddFunction(const std::string& name);
    int GetTracedFunctionCount() const;
    void SortFunList();
    eTraceMode GetTraceMode() const { return m_TraceMode; }
    void SetTraceModeValue(eTraceMode mode) { m_TraceMode = mode; }
    eReportMode GetReportMode() const { return m_ReportMode; }
    void SetReportMode(eReportMode mode) { m_ReportMode = mode; }
    const std::string& GetReportFunction() const { return m_ReportFunction; }
    void SetReportFunction(const std::string& name) { m_ReportFunction = name; }
    bool IsSorted() const { return m_Sorted != 0; }
    void SetSorted() { m_Sorted = 1; }
    // Switches every traced function off, telling the coverage script; stops at a failed call.
    void ResetAllFunTraceState();
    // False when the coverage script did not take the switch (or the file traces every function).
    bool SwitchFunTraceState(int index);

private:
    std::string m_FolderPath;
    std::string m_FileName;
    std::string m_ReportFunction;
    AList<tagFunItem> m_Functions{true, 10};
    uint8_t m_FunctionsLoaded = 0;
    eTraceMode m_TraceMode = tmNone;
    eReportMode m_ReportMode = rmNone;
    uint8_t m_Sorted = 0;
    uint8_t m_Ascending = 1;
    uint8_t m_NodeFlag = 0;
};

// A script folder.
class CPackage final : public IBaseDataNode {
public:
    CPackage(std::string folderPath, std::string folderName)
        : m_FolderPath(std::move(folderPath)), m_FolderName(std::move(folderName)) {}
    bool IsPackage() const override { return true; }
    std::string GetName() const override { return m_FolderName; }
    bool NameContains(const std::string& text) const override {
        return m_FolderName.find(text) != std::string::npos;
    }
    uint8_t GetNodeFlag() const override { return m_NodeFlag; }
    void SetNodeFlag(uint8_t flag) override { m_NodeFlag = flag; }
    void RefreshCoverage(int direction) override;
    std::string GetCaption() const override;
    int GetTotalLineCount() override;

    // The files with that extension (any letter case) and the sub-folders, but ".svn" and ".settings".
    void ScanDir(const std::string& extension);
    const std::string& GetFolderPath() const { return m_FolderPath; }
    int GetModuleCount() const { return m_Modules.Count(); }
    CModule* GetModule(int index) const { return m_Modules.GetAt(index); }
    int GetPackageCount() const { return m_Packages.Count(); }
    CPackage* GetPackage(int index) const { return m_Packages.GetAt(index); }

private:
    std::string m_FolderPath; // ends with "/"
    std::string m_FolderName;
    AList<CModule> m_Modules{true, 10};
    AList<CPackage> m_Packages{true, 10};
    uint8_t m_NodeFlag = 0;
};

// The model of the script trace window: the scanned script folders, the trace modes of their files
// and functions, the trace function that hands the events of traced functions to the coverage
// script "PythonTrack.py", and the coverage it answers.
class CPyTraceManager {
public:
    static CPyTraceManager* GetInstance();

    // (text, level): 0 warning, 1 error. An empty handler leaves the one set before.
    using ErrorHandler = std::function<void(const std::string& text, int level)>;
    void SetErrorHandler(ErrorHandler handler);
    void NotifyError(const std::string& text, int level);
    // True when the call answered nothing; the interpreter's last message goes to the error handler.
    bool IsCallFailed(PyObject* result);

    CPackage* LoadDir(const std::string& path);
    // view 1: every module, 2: modules in tmFile, 3: modules in tmFunction; 0 does nothing.
    void RebuildTree(int view);
    // The lines of the built tree: depth and node, parents before children.
    struct TreeLine {
        int Depth;
        IBaseDataNode* Node;
    };
    std::vector<TreeLine> TreeLines() const;

    bool SetCurModule(CModule* module);
    CModule* GetCurModule() const { return m_CurModule; }
    void SortCurFunList();
    void SwitchFunTraceState(int index);
    void SetTraceMode(IBaseDataNode* node, eTraceMode mode);
    void SetNoneTraceMode(IBaseDataNode* node);
    void SetPackFileTraceMode(CPackage* package);
    void SetPackNoneTraceMode(CPackage* package);

    void BeginTrace();
    // confirm: the operator's answer to the stop question (results are cleared).
    void StopTrace(const std::function<bool()>& confirm);
    bool IsTracing() const { return m_Tracing != 0; }

    int GetRootCount() const { return m_Roots.Count(); }
    CPackage* GetRoot(int index) const { return m_Roots.GetAt(index); }
    int GetTraceCount() const { return m_TraceIndex.Count(); }
    CModule* GetTraceAt(int index) const { return m_TraceIndex.GetAt(index); }
    CModule* FindTraced(const std::string& fileName) { return m_TraceIndex.Find(fileName); }
    CModule* GetReportModule() const { return m_ReportModule; }
    void SetReportModule(CModule* module) { m_ReportModule = module; }
    const std::string& GetScriptPath() const { return m_ScriptPath; }
    const std::string& GetRootPath() const { return m_RootPath; }
    // Reports of the coverage script ("GetTestResport"): the text out changes only on success.
    // forSave: 1 when the report is to be written to a file (it then names the tester).
    void GetFunTraceReport(int index, std::string& out, int forSave);
    void GetFileTraceReport(IBaseDataNode* node, std::string& out, bool makeReportModule, int forSave);
    void GetTotalReport(std::string& out);
    // The report of the report module, empty when there is no valid one.
    void RefreshTraceReport(std::string& out, int forSave);
    // Under the folder beside the root's folder, "TestReport": the module's path below the root,
    // then "!" and the function when one is given, then "_Report.txt". Empty when the folder
    // cannot be made.
    std::string GetReportFilePath(const CModule* module, const std::string& function);
    std::string GetReportRootDir();
    // Hands the saved reports of a module (its file, then its functions) back to the script.
    void ReloadLastReport(CModule* module);
    void ReloadPackageReport(CPackage* package);
    bool IsReportValid() const;
    eReportMode GetReportMode() const {
        return m_ReportModule == nullptr ? rmNone : m_ReportModule->GetReportMode();
    }
    bool CanGetFunReport(int index) const;
    bool CanGetFileReport(const IBaseDataNode* node) const;

    // A script call of the coverage script; answers a new reference or none.
    PyObject* CallTrack(const char* function, PyObject* args);

    // Repaint of the function list and of a node's tree item (the window's views).
    std::function<void()> OnFunctionListChanged;
    std::function<void(IBaseDataNode*)> OnNodeChanged;

private:
    CPyTraceManager() = default;
    void BuildTree(CPackage* package, int view, IBaseDataNode* parent);
    // "(ssiis)" to "GetTestResport"; false when the call failed.
    bool AskReport(const std::string& file, const std::string& function, int traceMode, int forSave,
                   std::string& out);
    std::string ReportFolder() const;
    void Repaint(IBaseDataNode* node);
    static int TraceCallback(PyObject* object, PyFrameObject* frame, int what, PyObject* arg);

    AList<CPackage> m_Roots{true, 10};
    AIndexListPro<std::string, CModule> m_TraceIndex{false};
    CModule* m_CurModule = nullptr;
    CModule* m_ReportModule = nullptr;
    std::string m_ScriptPath;
    uint8_t m_Tracing = 0;
    int m_FileType = 0;
    std::string m_RootPath;
    ErrorHandler m_ErrorHandler;
};
