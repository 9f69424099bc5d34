/*
 * Times nested sections per thread. CProfile keeps one manager per kernel thread id under a
 * recursive mutex. A manager's Begin moves down to the child named by the label, creating it on
 * first use, and starts its timer; End stops the timer and moves back up. Begin and End must be
 * paired on the same thread. The time of a section directly under the root is added to the root's
 * last time, which gives top-level sections a base for their percentage.
 */
#include "ShareDefine/Binding/Profile.h"

#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/TextHelpers.h"

#include <unistd.h>

void CZK_ProfileNode::Start() {
    // The count rises at Start, so a section that has begun but not yet ended is already counted.
    ++m_CallCount;
    m_Timer.Start();
}

void CZK_ProfileNode::Stop() {
    m_LastTime = m_Timer.Elapsed();
    m_TotalTime += m_LastTime;
}

void CZK_ProfileNode::Reset() {
    m_LastTime = 0;
    m_CallCount = 0;
    m_Children.Clear();
}

// There is one node per distinct name under a parent, so repeated sections with the same label
// accumulate into that node.
CZK_ProfileNode* CZK_ProfileNode::GetChild(const std::string& name) {
    if (CZK_ProfileNode* child = m_Children.Find(name))
        return child;
    auto* child = new CZK_ProfileNode(name, this);
    m_Children.AddEx(name, child);
    return child;
}

// For example, a last time of 5 ms under a parent's 20 ms gives 25.
double CZK_ProfileNode::GetPercent() const {
    if (m_Parent == nullptr || m_Parent->m_LastTime <= 0)
        return 100;
    return m_LastTime / m_Parent->m_LastTime * 100;
}

void CZK_ProfileManager::Begin(const std::string& label) {
    // The same section begun inside itself is one call.
    if (label == m_Current->GetName())
        return;
    m_Current = m_Current->GetChild(label);
    m_Current->Start();
}

void CZK_ProfileManager::End() {
    // More ends than begins must not leave the tree without a current node.
    if (m_Current == &m_Root)
        return;
    m_Current->Stop();
    CZK_ProfileNode* parent = m_Current->GetParent();
    if (parent == &m_Root)
        m_Root.AddLastTime(m_Current->GetLastTime());
    m_Current = parent;
}

void CZK_ProfileManager::Reset() {
    m_Root.Reset();
    // Current and view go back to the root because the nodes they pointed at are no longer in the
    // tree.
    m_Current = &m_Root;
    m_View = &m_Root;
}

void CZK_ProfileManager::SetViewNode(CZK_ProfileNode* node) {
    if (node != nullptr)
        m_View = node;
}

void CZK_ProfileManager::SetName(const std::string& name) { m_Name = name.empty() ? "ProfileSample" : name; }

CProfile* CProfile::GetInstance() {
    // Never destroyed: a thread may still bracket during the process's exit.
    static CProfile* instance = new CProfile();
    return instance;
}

void CProfile::Begin(const std::string& label) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const auto id = static_cast<uint32_t>(gettid());
    CZK_ProfileManager* manager = m_Managers.Find(id);
    if (manager == nullptr) {
        manager = new CZK_ProfileManager();
        manager->SetName(FormatText("Thread:%d", static_cast<int>(id)));
        manager->SetThreadID(id);
        m_Managers.Append(id, manager);
    }
    manager->Begin(label);
}

void CProfile::End() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (CZK_ProfileManager* manager = m_Managers.Find(static_cast<uint32_t>(gettid())))
        manager->End();
}

int CProfile::GetCount() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Managers.Count();
}

CZK_ProfileManager* CProfile::GetAt(int position) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Managers.GetAt(position);
}

// Whether to bracket is fixed here, so the destructor ends exactly what the constructor began,
// even if profiling is switched in between.
ProfileSection::ProfileSection(const std::string& label) : m_Open(IsProfilingEnabled()) {
    if (m_Open)
        CProfile::GetInstance()->Begin(label);
}

ProfileSection::~ProfileSection() {
    if (m_Open)
        CProfile::GetInstance()->End();
}
