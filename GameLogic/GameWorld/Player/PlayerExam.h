#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"

#include <cstdint>
#include <string>

class IPY_PlayerExam;

// A quiz state: one per player and one per world copy. The scripts own the rules; this keeps their
// numbers and the current question, and packs the question for the client.
class PlayerExam {
public:
    PlayerExam() { Clear(); }
    ~PlayerExam();
    PlayerExam(const PlayerExam&) = delete;
    PlayerExam& operator=(const PlayerExam&) = delete;

    // Every number 0, no library name, an empty question; the view stays.
    void Clear();

    int32_t GetCurrentAnswer() const { return m_CurrentAnswer; }
    void SetCurrentAnswer(int32_t value) { m_CurrentAnswer = value; }
    int32_t GetRightAnswer() const { return m_RightAnswer; }
    void SetRightAnswer(int32_t value) { m_RightAnswer = value; }
    int32_t GetCombo() const { return m_Combo; }
    void SetCombo(int32_t value) { m_Combo = value; }
    int32_t GetMark() const { return m_Mark; }
    void SetMark(int32_t value) { m_Mark = value; }
    int32_t GetIsExaming() const { return m_IsExaming; }
    void SetIsExaming(int32_t value) { m_IsExaming = value; }
    int GetSubjectIndex() const { return m_Subject.SubjectIndex; }
    void SetSubjectIndex(int value) { m_Subject.SubjectIndex = static_cast<uint8_t>(value); }
    int32_t GetBillboardIndex() const { return m_BillboardIndex; }
    void SetBillboardIndex(int32_t value) { m_BillboardIndex = value; }
    uint32_t GetSendSubjectTick() const { return m_SendSubjectTick; }
    void SetSendSubjectTick(uint32_t tick) { m_SendSubjectTick = tick; }
    const std::string& GetExamLibName() const { return m_ExamLibName; }
    void SetExamLibName(const std::string& name) { m_ExamLibName = name; }
    int32_t GetUseHelpTime() const { return m_UseHelpTime; }
    void SetUseHelpTime(int32_t value) { m_UseHelpTime = value; }
    int32_t GetUseDoubleMarkTime() const { return m_UseDoubleMarkTime; }
    void SetUseDoubleMarkTime(int32_t value) { m_UseDoubleMarkTime = value; }
    int32_t GetIsUseDoubleMark() const { return m_IsUseDoubleMark; }
    void SetIsUseDoubleMark(int32_t value) { m_IsUseDoubleMark = value; }
    int32_t GetAnswerSubjectTick() const { return m_AnswerSubjectTick; }
    void SetAnswerSubjectTick(int32_t value) { m_AnswerSubjectTick = value; }

    // Texts past 255 bytes are cut there, so the length bytes always tell the truth.
    void SetSubject(const std::string& text) { m_Subject.SetSubject(text); }
    const std::string& GetSubject() const { return m_Subject.Subject; }
    void AddOption(const std::string& text);
    // The option's text; outside the options a warning and the empty text.
    std::string GetOption(int index) const;
    int GetOptionCount() const { return static_cast<int>(m_Subject.Options.size()); }
    void ClearOption() { m_Subject.Options.clear(); }

    // The question record 19/2 as the client reads it.
    std::string GetSubjectPack();

    // The owner's views go stale when a pooled player is cleared for its next occupant.
    void ExpireViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }
    // The view, made on the first request (defined with the view).
    IPY_PlayerExam* GetInterface();

private:
    int32_t m_CurrentAnswer = 0;
    int32_t m_RightAnswer = 0;
    int32_t m_Combo = 0;
    int32_t m_Mark = 0;
    int32_t m_IsExaming = 0;
    int32_t m_BillboardIndex = 0;
    uint32_t m_SendSubjectTick = 0;
    std::string m_ExamLibName;
    int32_t m_UseHelpTime = 0;
    int32_t m_UseDoubleMarkTime = 0;
    int32_t m_IsUseDoubleMark = 0;
    int32_t m_AnswerSubjectTick = 0;
    tagExamSubject m_Subject;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
