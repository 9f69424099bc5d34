/*
 * Drives script coverage tracing over a tree of packages (folders) and modules (script files)
 * scanned from disk. The manager keeps the roots, the module whose function list is shown, the
 * module whose report is current, and an index of traced modules by file name. BeginTrace installs
 * TraceCallback as the interpreter's trace function. Each event in a traced module, or in a traced
 * function of a module in function mode, is forwarded through CallTrack to the coverage script in
 * the root folder. Coverage figures, line counts, reports and report reloads all come from that
 * script, and failures go through IsCallFailed to the error handler or the log. LoadDir must run
 * first, since it sets the script path and root path that the other calls use.
 */
#include "GameLogic/PythonHost/PyTraceManager.h"

#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <frameobject.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {
// LoadDir joins this name to the loaded root folder to get the script that every CallTrack calls.
constexpr const char* kCoverageScript = "PythonTrack.py";
// UpdateCoverage ignores coverage changes smaller than this, so a node is repainted only when its
// figure moves by at least 0.01.
constexpr double kCoverageStep = 0.01;

std::string Lower(const std::string& text) { return LowerAnsi(text); }

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path already ending in '/' is kept as it is, so /a and /a/ give the same root folder for
// LoadDir's duplicate check.
std::string WithSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

// Values 1 and 2 select the bytecode extensions; any other value scans source files.
const char* ExtensionOf(int fileType) {
    switch (fileType) {
    case 1:
        return ".pyc";
    case 2:
        return ".pyo";
    default:
        return ".py";
    }
}

// A float or an integer result of the coverage script (released here).
bool TakeDouble(PyObject* result, double& out) {
    if (result == nullptr)
        return false;
    // PyFloat_AsDouble also accepts integers. Because -1.0 can be a real result, only -1.0
    // together with a pending error marks a failure.
    out = PyFloat_AsDouble(result);
    const bool ok = !(out == -1.0 && PyErr_Occurred());
    // Cleared in every case, so the caller never sees a pending error whatever the outcome.
    PyErr_Clear();
    Py_DECREF(result);
    return ok;
}
} // namespace

// Asks the script for the coverage of the node's key and stores it only when it moved by
// kCoverageStep or more. For example, 41.234 after 41.230 returns false and keeps the old value,
// while 41.25 is stored. Only nodes shown in the tree are announced. True means the figure
// changed, and callers propagate refreshes only then.
bool IBaseDataNode::UpdateCoverage(const std::string& key) {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    if (!CPythonScriptEx::GetInstance()->IsReady())
        return false;
    double value = 0;
    // The N format hands MakePyPath's new reference to the tuple. If that reference is null the
    // tuple is null too, and CallTrack clears the pending error before calling.
    PyObject* result = manager->CallTrack("GetCoverage", Py_BuildValue("(N)", MakePyPath(key)));
    if (manager->IsCallFailed(result) || !TakeDouble(result, value))
        return false;
    if (std::fabs(value - m_Coverage) < kCoverageStep)
        return false;
    m_Coverage = value;
    if (manager->OnNodeChanged && m_InTree)
        manager->OnNodeChanged(this);
    return true;
}

// The coverage is printed with two decimals: 41.2345 shows as "a.py  (41.23%)".
std::string CModule::GetCaption() const { return FormatText("%s  (%.2f%%)", m_FileName.c_str(), m_Coverage); }

std::string CPackage::GetCaption() const {
    return FormatText("%s  (%.2f%%)", m_FolderName.c_str(), m_Coverage);
}

// Direction 0 refreshes upward, 1 downward and 2 both ways. A parent is always asked with 0, so
// the walk up never turns back down. Nothing propagates when this node's figure did not change.
void CModule::RefreshCoverage(int direction) {
    if (!UpdateCoverage(m_FileName))
        return;
    if ((direction == 0 || direction == 2) && m_InTree && m_TreeParent != nullptr)
        m_TreeParent->RefreshCoverage(0);
}

// Children are refreshed with 1, so none of them walks back up to this package.
void CPackage::RefreshCoverage(int direction) {
    if (!UpdateCoverage(m_FolderPath))
        return;
    if ((direction == 0 || direction == 2) && m_InTree && m_TreeParent != nullptr)
        m_TreeParent->RefreshCoverage(0);
    if (direction == 1 || direction == 2) {
        for (int i = 0; i < m_Modules.Count(); ++i)
            m_Modules.GetAt(i)->RefreshCoverage(1);
        for (int i = 0; i < m_Packages.Count(); ++i)
            m_Packages.GetAt(i)->RefreshCoverage(1);
    }
}

namespace {
// -1 stands for every failure: the host is not ready, the call failed, or the result is not an
// integer.
int LineCountOf(const std::string& key) {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    if (!CPythonScriptEx::GetInstance()->IsReady())
        return -1;
    PyObject* result = manager->CallTrack("GetTotalLineCount", Py_BuildValue("(N)", MakePyPath(key)));
    if (manager->IsCallFailed(result))
        return -1;
    const long count = PyLong_AsLong(result);
    Py_DECREF(result);
    if (count == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return -1;
    }
    return static_cast<int>(count);
}
} // namespace

int CModule::GetTotalLineCount() { return LineCountOf(m_FileName); }

int CPackage::GetTotalLineCount() { return LineCountOf(m_FolderPath); }

// Empty names are skipped; the list keeps the new item.
void CModule::AddFunction(const std::string& name) {
    if (name.empty())
        return;
    auto* item = new tagFunItem();
    item->Name = name;
    m_Functions.Add(item);
}

int CModule::GetTracedFunctionCount() const {
    int count = 0;
    for (int i = 0; i < m_Functions.Count(); ++i)
        count += m_Functions.GetAt(i)->Traced != 0;
    return count;
}

// Loads once per module: m_FunctionsLoaded stays 1 after a success, and a failure leaves it 0 so
// the next call retries. The extension the script really has on disk replaces the module's own.
// The module dictionary comes from the host's cache, and the file is loaded once if it is missing
// there.
bool CModule::LoadFunction() {
    if (m_FunctionsLoaded != 0)
        return true;
    m_Functions.Clear();
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    std::string path = GetFullPath();
    const std::string ext = CPythonScript::FindScriptExt(path);
    if (!ext.empty())
        path = path.substr(0, path.find_last_of('.')) + ext;
    tagModuleDict* entry = host->IsReady() ? host->FindModuleDict(path) : nullptr;
    if (entry == nullptr && host->IsReady()) {
        host->LoadFromFile(path);
        entry = host->FindModuleDict(path);
    }
    PyObject* dict = nullptr;
    if (entry == nullptr) {
        if (host->IsReady())
            host->AddMessage(path, "dict is NULL!", true);
    } else if (entry->Module == nullptr) {
        host->AddMessage(path, "Can Not Find File!", true);
    } else {
        // The cached dictionary is used when present; otherwise the module's own borrowed
        // dictionary is used.
        dict = entry->Dict != nullptr ? entry->Dict : PyModule_GetDict(entry->Module);
        if (dict == nullptr)
            host->AddMessage(path, FormatText("can't Find pDict : %s", host->GetErrorText().c_str()), true);
    }
    if (dict == nullptr) {
        CPyTraceManager::GetInstance()->NotifyError("获取模块字典失败", 1);
        return false;
    }
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t position = 0;
    // PyDict_Next yields borrowed pairs. Only objects whose type name is exactly "function" are
    // listed, so classes and builtins are left out.
    while (PyDict_Next(dict, &position, &key, &value))
        if (std::string(Py_TYPE(value)->tp_name) == "function")
            AddFunction(PyObjectToText(key));
    m_FunctionsLoaded = 1;
    return true;
}

// Each call flips the sort direction, and the order applied is the one m_Ascending held on entry.
// Names are compared case-insensitively, and stable_sort keeps equal names in their previous
// order. With one item or none, only the direction flips.
void CModule::SortFunList() {
    if (m_Functions.Count() > 1) {
        std::vector<tagFunItem*> items;
        for (int i = 0; i < m_Functions.Count(); ++i)
            items.push_back(m_Functions.GetAt(i));
        const bool ascending = m_Ascending != 0;
        std::stable_sort(items.begin(), items.end(), [ascending](const tagFunItem* a, const tagFunItem* b) {
            return ascending ? Lower(a->Name) < Lower(b->Name) : Lower(b->Name) < Lower(a->Name);
        });
        // The list owns the items: take them out without deleting and put them back in order.
        AList<tagFunItem> sorted(true, m_Functions.Count());
        for (tagFunItem* item : items)
            sorted.Add(new tagFunItem(*item));
        m_Functions.Clear();
        for (int i = 0; i < sorted.Count(); ++i)
            m_Functions.Add(new tagFunItem(*sorted.GetAt(i)));
    }
    m_Ascending = m_Ascending != 0 ? 0 : 1;
}

// Turns traced functions off both in the script and locally. If a call fails the loop stops: items
// already handled, including the current one, read as untraced, while later ones keep their flags.
void CModule::ResetAllFunTraceState() {
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    for (int i = 0; i < m_Functions.Count(); ++i) {
        tagFunItem* item = m_Functions.GetAt(i);
        if (item->Traced == 0)
            continue;
        item->Traced = 0;
        PyObject* args = Py_BuildValue("(NNi)", MakePyPath(m_FileName), MakePyText(item->Name), 0);
        if (args == nullptr) {
            PyErr_Clear();
            manager->NotifyError("CModule::ResetAllFunTraceState():Py_BuildValue call failed", 1);
            return;
        }
        PyObject* result = manager->CallTrack("UpDateTrackFuncList", args);
        if (manager->IsCallFailed(result))
            return;
        Py_DECREF(result);
    }
}

// Modules in tmFile mode trace whole files, so single functions cannot be toggled. The script is
// told first, and the local flag flips only after that succeeds, so a failure leaves both sides
// unchanged.
bool CModule::SwitchFunTraceState(int index) {
    tagFunItem* item = m_Functions.GetAt(index);
    if (item == nullptr || m_TraceMode == tmFile)
        return false;
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    const int on = item->Traced == 0 ? 1 : 0;
    PyObject* args = Py_BuildValue("(NNi)", MakePyPath(m_FileName), MakePyText(item->Name), on);
    if (args == nullptr) {
        PyErr_Clear();
        return false;
    }
    PyObject* result = manager->CallTrack("UpDateTrackFuncList", args);
    if (manager->IsCallFailed(result))
        return false;
    Py_DECREF(result);
    item->Traced = item->Traced == 0 ? 1 : 0;
    return true;
}

// Recurses into every subfolder except .svn and .settings, compared case-insensitively, and gives
// child packages a path ending in '/'. A module is added for each file whose extension matches
// case-insensitively. An iteration error ends the listing with whatever was read so far.
void CPackage::ScanDir(const std::string& extension) {
    std::error_code error;
    std::filesystem::directory_iterator it(m_FolderPath, error);
    if (error) {
        LogWarning("查找文件失败！ %s", m_FolderPath.c_str());
        return;
    }
    // Listings are taken in name order, as everywhere on this system.
    std::vector<std::filesystem::directory_entry> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    const std::string lowerExt = Lower(extension);
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error)) {
            const std::string lowered = Lower(name);
            if (lowered == ".svn" || lowered == ".settings")
                continue;
            auto* package = new CPackage(m_FolderPath + name + "/", name);
            m_Packages.Add(package);
            package->ScanDir(extension);
            continue;
        }
        // Only the last dot counts: with extension .py, a.b.py matches and a.py.bak does not.
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && Lower(name.substr(dot)) == lowerExt)
            m_Modules.Add(new CModule(m_FolderPath, name));
    }
}

// call_once makes the first creation thread-safe, and the instance lives until static destruction.
CPyTraceManager* CPyTraceManager::GetInstance() {
    static std::once_flag once;
    static std::unique_ptr<CPyTraceManager> instance;
    std::call_once(once, [] { instance.reset(new CPyTraceManager()); });
    return instance.get();
}

// An empty handler is ignored, so a handler that is set cannot be cleared through this call.
void CPyTraceManager::SetErrorHandler(ErrorHandler handler) {
    if (handler)
        m_ErrorHandler = std::move(handler);
}

void CPyTraceManager::NotifyError(const std::string& text, int level) {
    if (!text.empty() && m_ErrorHandler)
        m_ErrorHandler(text, level);
}

// A null result means the script call failed. The host's most recent message, if there is one, is
// reported at level 1, through the handler when one is set. Every null result returns true, even
// with no message to report.
bool CPyTraceManager::IsCallFailed(PyObject* result) {
    if (result != nullptr)
        return false;
    const TextList& messages = CPythonScriptEx::GetInstance()->GetMessages();
    if (messages.empty())
        return true;
    if (m_ErrorHandler)
        m_ErrorHandler(messages.back(), 1);
    else
        LogError("%s", messages.back().c_str());
    return true;
}

// A failed Py_BuildValue leaves an error pending, and clearing it keeps the host call from
// starting with a stale error.
PyObject* CPyTraceManager::CallTrack(const char* function, PyObject* args) {
    if (args == nullptr && PyErr_Occurred())
        PyErr_Clear();
    return CPythonScriptEx::GetInstance()->CallFunctionAndRelease(m_ScriptPath, function, args);
}

// Returns null for a path that is not a folder and for a folder already loaded as a root. For
// /game/Script the folder becomes /game/Script/, the name Script, and the script path
// /game/Script/PythonTrack.py. Each new root also becomes the root for reports, so a later LoadDir
// moves both the script path and the report root to the newer root.
CPackage* CPyTraceManager::LoadDir(const std::string& path) {
    if (!PathIsDirectory(path)) {
        NotifyError(FormatText("非法文件夹：%s,无法打开！", path.c_str()), 1);
        return nullptr;
    }
    const std::string folder = WithSlash(path);
    for (int i = 0; i < m_Roots.Count(); ++i)
        if (m_Roots.GetAt(i)->GetFolderPath() == folder)
            return nullptr;
    CPythonScriptEx::GetInstance()->SetScriptPath(folder);
    std::string bare = folder.substr(0, folder.size() - 1);
    const size_t slash = bare.find_last_of('/');
    const std::string name = slash == std::string::npos ? bare : bare.substr(slash + 1);
    m_ScriptPath = folder + kCoverageScript;
    m_RootPath = folder;
    auto* root = new CPackage(folder, name.empty() ? "/" : name);
    m_Roots.Add(root);
    root->ScanDir(ExtensionOf(m_FileType));
    BuildTree(root, 0, nullptr);
    return root;
}

// Shows the package and all its subpackages, then its modules by view: 1 or less shows all of
// them, 2 only tmFile modules, 3 only tmFunction modules, and any higher value none.
void CPyTraceManager::BuildTree(CPackage* package, int view, IBaseDataNode* parent) {
    if (package == nullptr)
        return;
    package->SetTreeItem(true, parent);
    for (int i = 0; i < package->GetPackageCount(); ++i)
        BuildTree(package->GetPackage(i), view, package);
    for (int i = 0; i < package->GetModuleCount(); ++i) {
        CModule* module = package->GetModule(i);
        const bool shown = view <= 1 || (view == 2 && module->GetTraceMode() == tmFile) ||
                           (view == 3 && module->GetTraceMode() == tmFunction);
        if (shown)
            module->SetTreeItem(true, package);
    }
}

namespace {
// Hides a whole subtree so that BuildTree can show it again under a new view.
void Forget(CPackage* package) {
    package->SetTreeItem(false, nullptr);
    for (int i = 0; i < package->GetModuleCount(); ++i)
        package->GetModule(i)->SetTreeItem(false, nullptr);
    for (int i = 0; i < package->GetPackageCount(); ++i)
        Forget(package->GetPackage(i));
}

// Builds lines depth-first: the package at its own depth, then its subpackages' lines, then its
// shown modules one level deeper.
void AddLines(CPackage* package, int depth, std::vector<CPyTraceManager::TreeLine>& lines) {
    lines.push_back({depth, package});
    for (int i = 0; i < package->GetPackageCount(); ++i)
        AddLines(package->GetPackage(i), depth + 1, lines);
    for (int i = 0; i < package->GetModuleCount(); ++i)
        if (package->GetModule(i)->IsInTree())
            lines.push_back({depth + 1, package->GetModule(i)});
}
} // namespace

// View 0 leaves the tree untouched; any other view hides every root's subtree and then rebuilds
// it.
void CPyTraceManager::RebuildTree(int view) {
    if (view == 0)
        return;
    for (int i = 0; i < m_Roots.Count(); ++i)
        Forget(m_Roots.GetAt(i));
    for (int i = 0; i < m_Roots.Count(); ++i)
        BuildTree(m_Roots.GetAt(i), view, nullptr);
}

std::vector<CPyTraceManager::TreeLine> CPyTraceManager::TreeLines() const {
    std::vector<TreeLine> lines;
    for (int i = 0; i < m_Roots.Count(); ++i)
        if (m_Roots.GetAt(i)->IsInTree())
            AddLines(m_Roots.GetAt(i), 0, lines);
    return lines;
}

// The node is redrawn only when it is in the tree. The function list is also redrawn when the node
// is the current module.
void CPyTraceManager::Repaint(IBaseDataNode* node) {
    if (node != nullptr && node->IsInTree() && OnNodeChanged)
        OnNodeChanged(node);
    if (node != nullptr && node == m_CurModule && OnFunctionListChanged)
        OnFunctionListChanged();
}

// Fails for a module whose functions cannot load and for the module that is already current. The
// first time a module becomes current its list is sorted once, which also flips the direction the
// next SortCurFunList uses.
bool CPyTraceManager::SetCurModule(CModule* module) {
    if (module == nullptr || !module->LoadFunction() || module == m_CurModule)
        return false;
    m_CurModule = module;
    if (!module->IsSorted()) {
        module->SortFunList();
        module->SetSorted();
    }
    if (OnFunctionListChanged)
        OnFunctionListChanged();
    return true;
}

void CPyTraceManager::SortCurFunList() {
    if (m_CurModule == nullptr)
        return;
    m_CurModule->SortFunList();
    if (OnFunctionListChanged)
        OnFunctionListChanged();
}

// After a toggle, the module's mode follows its count of traced functions. The first traced
// function puts an untraced module into function mode, and none left puts it back to none; both
// changes redraw the list through Repaint. Otherwise only the list is redrawn. The report module
// is dropped when its reported function was just turned off.
void CPyTraceManager::SwitchFunTraceState(int index) {
    CModule* module = m_CurModule;
    if (module == nullptr || index == -1)
        return;
    if (module->SwitchFunTraceState(index)) {
        const int traced = module->GetTracedFunctionCount();
        if (traced == 1 && module->GetTraceMode() == tmNone)
            SetTraceMode(module, tmFunction);
        else if (traced == 0)
            SetNoneTraceMode(module);
        else if (OnFunctionListChanged)
            OnFunctionListChanged();
    }
    const tagFunItem* item = module->GetFunction(index);
    if (m_ReportModule == module && module->GetReportMode() == rmFunction && item != nullptr &&
        item->Traced == 0 && item->Name == module->GetReportFunction())
        m_ReportModule = nullptr;
}

// Packages are ignored. Leaving function mode first turns off every traced function in the script.
// A module enters m_TraceIndex, keyed by its file name, only when it leaves tmNone, and
// TraceCallback finds it by that key.
void CPyTraceManager::SetTraceMode(IBaseDataNode* node, eTraceMode mode) {
    if (node == nullptr || node->IsPackage())
        return;
    auto* module = static_cast<CModule*>(node);
    if (module->GetTraceMode() != tmNone) {
        if (module->GetTraceMode() == tmFunction)
            module->ResetAllFunTraceState();
        module->SetTraceModeValue(mode);
    } else {
        module->SetTraceModeValue(mode);
        m_TraceIndex.AddEx(module->GetFileName(), module);
    }
    Repaint(module);
}

// Removing the module from the index stops TraceCallback from forwarding its events. The report
// module is also dropped if it was this one.
void CPyTraceManager::SetNoneTraceMode(IBaseDataNode* node) {
    if (node == nullptr || node->IsPackage())
        return;
    auto* module = static_cast<CModule*>(node);
    m_TraceIndex.Delete(module->GetFileName());
    if (module->GetTraceMode() == tmFunction)
        module->ResetAllFunTraceState();
    module->SetTraceModeValue(tmNone);
    if (m_ReportModule == module)
        m_ReportModule = nullptr;
    Repaint(module);
}

// Puts every module in the subtree into file mode, depth first.
void CPyTraceManager::SetPackFileTraceMode(CPackage* package) {
    if (package == nullptr)
        return;
    for (int i = 0; i < package->GetModuleCount(); ++i)
        SetTraceMode(package->GetModule(i), tmFile);
    for (int i = 0; i < package->GetPackageCount(); ++i)
        SetPackFileTraceMode(package->GetPackage(i));
}

void CPyTraceManager::SetPackNoneTraceMode(CPackage* package) {
    if (package == nullptr)
        return;
    for (int i = 0; i < package->GetModuleCount(); ++i)
        SetNoneTraceMode(package->GetModule(i));
    for (int i = 0; i < package->GetPackageCount(); ++i)
        SetPackNoneTraceMode(package->GetPackage(i));
}

// The hook is installed only when the interpreter is ready, but m_Tracing is set in either case.
void CPyTraceManager::BeginTrace() {
    if (CPythonScriptEx::GetInstance()->IsReady())
        PyEval_SetTrace(&CPyTraceManager::TraceCallback, nullptr);
    m_Tracing = 1;
}

// Does nothing unless confirm is set and returns true. Otherwise it removes the hook, calls the
// script's Clear, and takes the trace mode off every module under the first root.
void CPyTraceManager::StopTrace(const std::function<bool()>& confirm) {
    if (!confirm || !confirm())
        return;
    if (CPythonScriptEx::GetInstance()->IsReady())
        PyEval_SetTrace(nullptr, nullptr);
    // Stop always stops: a coverage script that is missing or fails is reported, not obeyed.
    PyObject* args = PyTuple_New(0);
    if (args == nullptr)
        PyErr_Clear();
    PyObject* result = args == nullptr ? nullptr : CallTrack("Clear", args);
    if (!IsCallFailed(result))
        Py_DECREF(result);
    if (m_Roots.Count() > 0)
        SetPackNoneTraceMode(m_Roots.GetAt(0));
    m_Tracing = 0;
}

// Runs on each trace event. The module is found by the code object's file name without its
// folders. For a module in function mode, the event goes on only when the code object's name
// matches a traced function. A return value is passed on as text only when it is a str or an int;
// every other event sends an empty text.
int CPyTraceManager::TraceCallback(PyObject*, PyFrameObject* frame, int what, PyObject* arg) {
    CPyTraceManager* self = GetInstance();
    if (frame == nullptr)
        return 0;
    // The hook leaves the interpreter's error state as it found it.
    PyObject *type, *value, *traceback;
    // Setting the pending exception aside lets the conversions and the script call below run
    // without it, and PyErr_Restore puts it back at the end.
    PyErr_Fetch(&type, &value, &traceback);
    // PyFrame_GetCode gives a new reference, which is released once both names have been read.
    PyCodeObject* code = PyFrame_GetCode(frame);
    std::string path;
    if (!ReadPyPath(code->co_filename, path))
        PyErr_Clear();
    const std::string function = PyObjectToText(code->co_name);
    Py_DECREF(code);
    const std::string file = FileNamePart(path);
    CModule* module = self->m_TraceIndex.Find(file);
    bool go = module != nullptr && module->GetTraceMode() != tmNone;
    if (go && module->GetTraceMode() == tmFunction) {
        go = false;
        for (int i = 0; i < module->GetFunctionCount() && !go; ++i)
            go = module->GetFunction(i)->Traced != 0 && module->GetFunction(i)->Name == function;
    }
    if (go) {
        std::string valueText;
        if (what == PyTrace_RETURN && arg != nullptr && (PyUnicode_Check(arg) || PyLong_Check(arg)))
            valueText = PyObjectToText(arg);
        PyObject* args = Py_BuildValue("(NNiN)", MakePyPath(file), MakePyText(function),
                                       PyFrame_GetLineNumber(frame), MakePyText(valueText));
        if (args != nullptr) {
            PyObject* result = self->CallTrack("DoTrack", args);
            if (!self->IsCallFailed(result))
                Py_DECREF(result);
        } else {
            PyErr_Clear();
        }
    }
    PyErr_Restore(type, value, traceback);
    // Returns 0 for every event, even when the script call failed, so the interpreter never sees
    // the hook fail.
    return 0;
}

namespace {
constexpr const char* kTester = "tobiel";
} // namespace

// Asks the script for a report. When forSave is 1 the kTester text is also passed; any other value
// passes an empty text. out is left untouched on every failure, including a result that is not
// text.
bool CPyTraceManager::AskReport(const std::string& file, const std::string& function, int traceMode, int forSave,
                                std::string& out) {
    if (!CPythonScriptEx::GetInstance()->IsReady())
        return false;
    PyObject* args = Py_BuildValue("(NNiiN)", MakePyPath(file), MakePyText(function), traceMode, forSave,
                                   MakePyText(forSave == 1 ? kTester : ""));
    PyObject* result = CallTrack("GetTestResport", args);
    if (IsCallFailed(result))
        return false;
    std::string text;
    const bool ok = ReadPyText(result, text);
    if (!ok)
        PyErr_Clear();
    Py_DECREF(result);
    if (ok)
        out = text;
    return ok;
}

// On success this function becomes the one RefreshTraceReport reports again. A missing current
// module or a bad index writes a message into out instead.
void CPyTraceManager::GetFunTraceReport(int index, std::string& out, int forSave) {
    if (m_CurModule == nullptr) {
        out = "py管理器绑定的当前模块为空！";
        return;
    }
    const tagFunItem* item = m_CurModule->GetFunction(index);
    if (item == nullptr) {
        out = FormatText("Py文件：%s找不到函数：%s!", m_CurModule->GetFullPath().c_str(), "");
        return;
    }
    CModule* module = m_CurModule;
    if (!AskReport(module->GetFileName(), item->Name, module->GetTraceMode(), forSave, out))
        return;
    m_ReportModule = module;
    module->SetReportMode(rmFunction);
    module->SetReportFunction(item->Name);
}

// A package node leaves out untouched; only a null node writes a message. makeReportModule decides
// whether later refreshes repeat this file's report.
void CPyTraceManager::GetFileTraceReport(IBaseDataNode* node, std::string& out, bool makeReportModule, int forSave) {
    if (node == nullptr || node->IsPackage()) {
        if (node == nullptr)
            out = "传入的py模块为空！";
        return;
    }
    auto* module = static_cast<CModule*>(node);
    if (!AskReport(module->GetFileName(), std::string(), module->GetTraceMode(), forSave, out))
        return;
    if (makeReportModule) {
        m_ReportModule = module;
        module->SetReportMode(rmFile);
    }
}

// The total report covers only the first root, with trace mode and save flag both 0.
void CPyTraceManager::GetTotalReport(std::string& out) {
    if (m_Roots.Count() == 0)
        return;
    AskReport(m_Roots.GetAt(0)->GetFolderPath(), std::string(), 0, 0, out);
}

// A report can be refreshed only while its module is still traced and has a report mode.
bool CPyTraceManager::IsReportValid() const {
    return m_ReportModule != nullptr && m_ReportModule->GetTraceMode() != tmNone &&
           m_ReportModule->GetReportMode() != rmNone;
}

// out is cleared when there is no valid report. Otherwise the last report is asked for again: for
// its function in rmFunction mode, and for the whole file in any other mode.
void CPyTraceManager::RefreshTraceReport(std::string& out, int forSave) {
    if (!IsReportValid()) {
        out.clear();
        return;
    }
    const std::string function =
        m_ReportModule->GetReportMode() == rmFunction ? m_ReportModule->GetReportFunction() : std::string();
    AskReport(m_ReportModule->GetFileName(), function, m_ReportModule->GetTraceMode(), forSave, out);
}

// In file mode every function has a report; in function mode only the traced ones do.
bool CPyTraceManager::CanGetFunReport(int index) const {
    if (m_CurModule == nullptr)
        return false;
    if (m_CurModule->GetTraceMode() == tmFile)
        return true;
    const tagFunItem* item = m_CurModule->GetFunction(index);
    return item != nullptr && item->Traced != 0;
}

bool CPyTraceManager::CanGetFileReport(const IBaseDataNode* node) const {
    return node != nullptr && !node->IsPackage() && static_cast<const CModule*>(node)->GetTraceMode() != tmNone;
}

// The folder beside the root's folder: for the root /game/Script/ it is /game/TestReport.
std::string CPyTraceManager::ReportFolder() const {
    std::string root = m_RootPath;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    const size_t slash = root.find_last_of('/');
    // With no slash left, as for a relative root such as Script/, the result is /TestReport.
    return (slash == std::string::npos ? std::string() : root.substr(0, slash)) + "/TestReport";
}

// Mirrors the module's path under the report folder. With root /game/Script/ and full path
// /game/Script/a/b.py, cut is 12 and the path becomes /game/TestReport/a/b.py. The folder
// /game/TestReport/a is created, and the file is b.py_Report.txt, or b.py!F_Report.txt for a
// function F. The result is empty when that folder cannot be created.
std::string CPyTraceManager::GetReportFilePath(const CModule* module, const std::string& function) {
    if (module == nullptr)
        return std::string();
    const std::string full = module->GetFullPath();
    // From the root path's trailing slash on; a module under another root is cut at the same length.
    const size_t cut = m_RootPath.empty() ? 0 : m_RootPath.size() - 1;
    const std::string path = ReportFolder() + (cut < full.size() ? full.substr(cut) : std::string());
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || !ForceDirectories(path.substr(0, slash)))
        return std::string();
    return function.empty() ? path + "_Report.txt" : path + "!" + function + "_Report.txt";
}

// Creates the report folder if needed. The result ends in '/', or is empty when creation failed.
std::string CPyTraceManager::GetReportRootDir() {
    const std::string folder = ReportFolder();
    return ForceDirectories(folder) ? folder + "/" : std::string();
}

// Feeds a module's saved reports back to the script: the file report first, then one per function.
// Missing report files are skipped. A report the script rejects with result 0 is reported at level
// 0 and the reload goes on. A failed tuple or call stops the remaining reloads.
void CPyTraceManager::ReloadLastReport(CModule* module) {
    if (module == nullptr)
        return;
    // The function names are needed to build the per-function report paths.
    if (!module->IsFunctionLoaded() && !module->LoadFunction()) {
        NotifyError("ReloadLastReport()!LoadFunction 加载函数失败!", 1);
        return;
    }
    // False when the tuple or the call failed: the reload stops there.
    auto reload = [this](const std::string& path) {
        if (!PathFileExists(path))
            return true;
        if (!CPythonScriptEx::GetInstance()->IsReady())
            return false;
        PyObject* args = Py_BuildValue("(NN)", MakePyPath(path), MakePyText(kTester));
        if (args == nullptr) {
            PyErr_Clear();
            return false;
        }
        PyObject* result = CallTrack("SetTestResport", args);
        if (IsCallFailed(result))
            return false;
        const long accepted = PyLong_AsLong(result);
        PyErr_Clear();
        Py_DECREF(result);
        if (accepted == 0)
            NotifyError(FormatText("测试报告：%s， 未通过验证，报告内容已经被忽略！", path.c_str()), 0);
        return true;
    };
    // An empty file-report path is reported but does not stop the per-function reloads.
    const std::string filePath = GetReportFilePath(module, std::string());
    if (filePath.empty())
        NotifyError("ReloadLastReport()!GetReportFilePath 获取报告路径为空!", 1);
    else if (!reload(filePath))
        return;
    for (int i = 0; i < module->GetFunctionCount(); ++i)
        if (!reload(GetReportFilePath(module, module->GetFunction(i)->Name)))
            return;
}

// This package's modules are always reloaded, but a subpackage is reloaded only when its node flag
// is 0.
void CPyTraceManager::ReloadPackageReport(CPackage* package) {
    if (package == nullptr)
        return;
    for (int i = 0; i < package->GetModuleCount(); ++i)
        ReloadLastReport(package->GetModule(i));
    for (int i = 0; i < package->GetPackageCount(); ++i)
        if (package->GetPackage(i)->GetNodeFlag() == 0)
            ReloadPackageReport(package->GetPackage(i));
}
