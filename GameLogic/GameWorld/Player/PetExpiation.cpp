/*
 * Answers the copied pet record's texts bounded by their array sizes. The time is formatted anew
 * on each call into the member that the returned reference names.
 */
#include "GameLogic/GameWorld/Player/PetExpiation.h"

#include "ShareDefine/Utility.h"

#include <cstring>

std::string PetExpiation::GetAccID() const {
    return std::string(m_Record.AccID, strnlen(m_Record.AccID, sizeof(m_Record.AccID)));
}

const std::string& PetExpiation::GetExpiationTime() {
    m_TimeText = SafeTimeToStr(m_Record.ExpiationTime);
    return m_TimeText;
}

std::string PetExpiation::GetSkillIDList() const {
    return std::string(m_Record.SkillIDList, strnlen(m_Record.SkillIDList, sizeof(m_Record.SkillIDList)));
}
