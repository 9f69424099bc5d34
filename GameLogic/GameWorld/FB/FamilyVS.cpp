/*
 * Keeps a family-war pairing's names in fixed, zero-ended fields of its pairing record, and makes
 * the war record only when it is first asked for. Clear empties both but keeps the war record
 * object.
 */
#include "GameLogic/GameWorld/FB/FamilyVS.h"

#include "GameLogic/GameWorld/FB/FamilyWarRecord.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kNameKept = 32;

template <size_t N> void PutName(char (&field)[N], const std::string& name) {
    static_assert(N > kNameKept);
    // The whole field is zeroed before the copy, so a shorter name leaves nothing of an earlier,
    // longer one behind; a 40-byte name keeps its first 32 bytes.
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), kNameKept));
}

template <size_t N> std::string NameOf(const char (&field)[N]) {
    // strnlen stops at the field's size, so a field with no zero still gives at most N bytes.
    return std::string(field, strnlen(field, N));
}
} // namespace

FamilyVS::FamilyVS() {
    m_Pairing.MapID = static_cast<uint32_t>(GetGameWorldManager()->GetRealMapID());
}

FamilyVS::~FamilyVS() = default;

std::string FamilyVS::GetFamilyName() const {
    return NameOf(m_Pairing.FamilyName);
}
void FamilyVS::SetFamilyName(const std::string& name) {
    PutName(m_Pairing.FamilyName, name);
}
std::string FamilyVS::GetVSFamilyName() const {
    return NameOf(m_Pairing.VSFamilyName);
}
void FamilyVS::SetVSFamilyName(const std::string& name) {
    PutName(m_Pairing.VSFamilyName, name);
}

FamilyWarRecord* FamilyVS::GetFamilyWarRecord() {
    if (!m_WarRecord)
        m_WarRecord = std::make_unique<FamilyWarRecord>();
    return m_WarRecord.get();
}

void FamilyVS::Clear() {
    m_Pairing.Clear();
    if (m_WarRecord)
        m_WarRecord->Clear();
}
