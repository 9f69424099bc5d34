/*
 * Wraps one compensation record, returning its fixed-size text fields as strings and formatting
 * its time text on request.
 */
#include "GameLogic/GameWorld/Item/Expiation.h"

#include "ShareDefine/Utility.h"

#include <cstring>

namespace {
// Stops at the first NUL or after N bytes, so a field filled to its end without a terminator still
// yields all N characters.
template <size_t N> std::string FieldText(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }
} // namespace

Expiation::~Expiation() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

int Expiation::ReadData(const char* data, int length) {
    // A null buffer or a length of 0 or less reads nothing and reports 0 bytes used.
    if (data == nullptr || length <= 0)
        return 0;
    return m_Record.ReadFrom(data, length);
}

std::string Expiation::GetAccID() const { return FieldText(m_Record.AccID); }
std::string Expiation::GetMakerName() const { return FieldText(m_Record.MakerName); }
std::string Expiation::GetCreateTime() const { return FieldText(m_Record.CreateTime); }
std::string Expiation::GetAddSkillData() const { return FieldText(m_Record.AddSkillData); }

const std::string& Expiation::GetExpiationTime() {
    m_TimeText = SafeTimeToStr(m_Record.ExpiationTime);
    return m_TimeText;
}
