/*
 * Reads the account record the player points this object at. Each fixed-size text field becomes a
 * string, and every getter answers empty text or 0 while no record is set. The destructor expires
 * the script views.
 */
#include "GameLogic/GameWorld/Player/CAccount.h"

#include "ShareDefine/Records/PlayerSave.h"

#include <cstring>

namespace {
// The fields are read with their last byte forced to 0; strnlen keeps that true for any record.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    // strnlen stops at N when no zero byte is found, so a full field yields N characters and
    // nothing past it is read.
    return std::string(field, strnlen(field, N));
}
} // namespace

CAccount::~CAccount() {
    ExpireViews();
}

std::string CAccount::GetOperator() const {
    return m_Account ? FieldText(m_Account->Operator) : std::string();
}

int CAccount::GetAreaID() const {
    return m_Account ? static_cast<int>(m_Account->AreaID) : 0;
}

std::string CAccount::GetGeTuiClientID() const {
    return m_Account ? FieldText(m_Account->GeTuiClientID) : std::string();
}

std::string CAccount::GetDeviceFlag() const {
    return m_Account ? FieldText(m_Account->DeviceFlag) : std::string();
}

std::string CAccount::GetLastLoginTime() const {
    return m_Account ? FieldText(m_Account->LastLoginTime) : std::string();
}

std::string CAccount::GetClientVersion() const {
    return m_Account ? FieldText(m_Account->ClientVersion) : std::string();
}
