/*
 * Resets a quiz state, appends answer options under a one-byte count cap, reads one option with a
 * bounds check, and packs the question record into a byte string for the client. The destructor
 * expires the script views, so any script still holding one finds it gone.
 */
#include "GameLogic/GameWorld/Player/PlayerExam.h"

#include "Platform/ServerLog.h"

PlayerExam::~PlayerExam() {
    ExpireViews();
}

void PlayerExam::Clear() {
    m_CurrentAnswer = 0;
    m_RightAnswer = 0;
    m_Combo = 0;
    m_Mark = 0;
    m_IsExaming = 0;
    m_BillboardIndex = 0;
    m_SendSubjectTick = 0;
    m_ExamLibName.clear();
    m_UseHelpTime = 0;
    m_UseDoubleMarkTime = 0;
    m_IsUseDoubleMark = 0;
    m_AnswerSubjectTick = 0;
    m_Subject.Clear();
}

void PlayerExam::AddOption(const std::string& text) {
    // The count byte says at most 255; one more would send a count that lies about what follows.
    if (m_Subject.Options.size() >= 255) {
        LogWarning("PlayerExam::AddOption the question already holds 255 options; '%s' is not added",
                   text.c_str());
        return;
    }
    tagExamAnswer option;
    option.SetText(text);
    m_Subject.Options.push_back(option);
    // OptionCount follows the vector size after each push. The 255 cap above keeps this cast from
    // wrapping: the 255th option gives 255, and a 256th is never added.
    m_Subject.OptionCount = static_cast<uint8_t>(m_Subject.Options.size());
}

std::string PlayerExam::GetOption(int index) const {
    if (index < 0 || index >= GetOptionCount()) {
        LogWarning("PlayerExam::GetOption index = %d out of bound!", index);
        return std::string();
    }
    return m_Subject.Options[static_cast<size_t>(index)].Text;
}

std::string PlayerExam::GetSubjectPack() {
    const char* bytes = m_Subject.GetBuffer();
    // GetLength bounds the copy, so zero bytes inside the packed record stay in the string instead
    // of ending it.
    return std::string(bytes, static_cast<size_t>(m_Subject.GetLength()));
}
