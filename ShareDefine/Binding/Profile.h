#pragma once
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/Utility.h"

#include <cstdint>
#include <mutex>
#include <string>

// One named section of a thread's profile tree: its last and total time (ms) and its call count.
class CZK_ProfileNode {
public:
    CZK_ProfileNode(const std::string& name, CZK_ProfileNode* parent) : m_Parent(parent), m_Name(name) {}
    CZK_ProfileNode(const CZK_ProfileNode&) = delete;
    CZK_ProfileNode& operator=(const CZK_ProfileNode&) = delete;

    void Start();
    void Stop();
    // Last time and call count to 0, children gone; the total stays.
    void Reset();
    CZK_ProfileNode* GetChild(const std::string& name);
    // Share of the parent's last time, in percent; 100 without a parent that has a time.
    double GetPercent() const;

    const std::string& GetName() const { return m_Name; }
    double GetLastTime() const { return m_LastTime; }
    double GetTotalTime() const { return m_TotalTime; }
    int GetCallCount() const { return m_CallCount; }
    int GetChildCount() const { return m_Children.Count(); }
    CZK_ProfileNode* GetChildAt(int position) const { return m_Children.GetAt(position); }
    CZK_ProfileNode* GetParent() const { return m_Parent; }
    void AddLastTime(double ms) { m_LastTime += ms; }

private:
    AIndexListPro<std::string, CZK_ProfileNode> m_Children{true};
    CTimeCount m_Timer;
    double m_LastTime = 0;
    double m_TotalTime = 0;
    int m_CallCount = 0;
    CZK_ProfileNode* m_Parent;
    std::string m_Name;
};

// The profile tree of one thread.
class CZK_ProfileManager {
public:
    CZK_ProfileManager() = default;
    virtual ~CZK_ProfileManager() = default;
    virtual void Begin(const std::string& label);
    virtual void End();
    virtual void Reset();
    virtual void SetViewNode(CZK_ProfileNode* node);
    virtual void SetName(const std::string& name);

    const std::string& GetName() const { return m_Name; }
    uint32_t GetThreadID() const { return m_ThreadID; }
    void SetThreadID(uint32_t id) { m_ThreadID = id; }
    CZK_ProfileNode* GetRoot() { return &m_Root; }
    CZK_ProfileNode* GetCurrent() const { return m_Current; }
    CZK_ProfileNode* GetViewNode() const { return m_View; }

private:
    CZK_ProfileNode m_Root{"root", nullptr};
    CZK_ProfileNode* m_Current = &m_Root;
    CZK_ProfileNode* m_View = &m_Root;
    std::string m_Name = "ProfileSample";
    uint32_t m_ThreadID = 0;
};

// The process-wide profiler: one tree per thread that brackets a section.
class CProfile {
public:
    static CProfile* GetInstance();
    void Begin(const std::string& label);
    void End();
    int GetCount();
    CZK_ProfileManager* GetAt(int position);

private:
    CProfile() = default;
    std::recursive_mutex m_Lock;
    AIndexListPro<uint32_t, CZK_ProfileManager> m_Managers{true};
};

// A bracket around a section, taken only while profiling is switched on. Hot paths keep their label
// in a static string so a bracket allocates nothing.
class ProfileSection {
public:
    explicit ProfileSection(const std::string& label);
    ~ProfileSection();
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    bool m_Open;
};
