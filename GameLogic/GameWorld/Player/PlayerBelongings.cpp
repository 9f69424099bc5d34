/*
 * Gives the player its missions, its normal dictionary, its repeat events, its pet-expiation list
 * and its other per-player managers, all held in the `m_Managers` bundle, plus a send to the
 * player's own client. Nearly every method forwards its call unchanged to one of those members.
 * The ID arguments are `int` and are cast to `uint32_t` before they are passed on. Only the
 * pet-expiation methods do work of their own.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"

void Player::SendToOwnClient(const char* data, int length) {
    PushSend(data, length, pskClient, 0);
}

RoleMissionManager& Player::GetMissionManager() {
    return m_Managers->Missions;
}

RoleMission* Player::FindMission(int missionID) {
    // A negative `missionID` becomes a large unsigned ID after the cast, so the lookup is made
    // with that wrapped value.
    return m_Managers->Missions.FindMission(static_cast<uint32_t>(missionID));
}

int Player::GetMissionCount() {
    return m_Managers->Missions.GetMissionCount();
}

RoleMission* Player::AddMission(int missionID) {
    return m_Managers->Missions.AddMission(static_cast<uint32_t>(missionID));
}

void Player::DelMission(int missionID) {
    m_Managers->Missions.DelMission(static_cast<uint32_t>(missionID));
}

RoleMission* Player::GetMissionByIndex(int index) {
    return m_Managers->Missions.GetMissionByIndex(index);
}

CRoleNomalDict& Player::GetNomalDict() {
    return m_Managers->NomalDict;
}

void Player::NomalDictAddProperty(const std::string& key, int value, uint32_t dictType) {
    m_Managers->NomalDict.NomalDictAddProperty(key, value, dictType);
}

int Player::NomalDictGetProperty(const std::string& key, int defaultValue, uint32_t dictType) {
    return m_Managers->NomalDict.NomalDictGetProperty(key, defaultValue, dictType);
}

void Player::NomalDictDelProperty(const std::string& key, uint32_t dictType) {
    m_Managers->NomalDict.NomalDictDelProperty(key, dictType);
}

void Player::ClearNomalDict(uint32_t dictType) {
    m_Managers->NomalDict.ClearNomalDict(dictType);
}

void Player::ClearAllNomalDict() {
    m_Managers->NomalDict.ClearAllNomalDict();
}

RoleRepeatEvent* Player::GetRepeatEvent(int eventID) {
    return m_Managers->RepeatEvents.GetRepeatEvent(static_cast<uint32_t>(eventID));
}

int Player::GetRepeatCount() {
    return m_Managers->RepeatEvents.GetRepeatCount();
}

RoleRepeatEvent* Player::GetRepeatEventAt(int index) {
    return m_Managers->RepeatEvents.GetRepeatEventAt(index);
}

void Player::ClearRepeat() {
    m_Managers->RepeatEvents.ClearRepeat();
}

GMOperManager* Player::GetGMOperManager() {
    // Returns the address of a member of `m_Managers`, so the pointer is non-null whenever
    // `m_Managers` is.
    return &m_Managers->GMOpers;
}

CPlayerDienstgradManager* Player::GetDienstgradManager() {
    return &m_Managers->Dienstgrads;
}

CBattleFormation* Player::GetBattleFormationMgr() {
    return &m_Managers->BattleFormations;
}

RolePetMgr* Player::GetPetMgr() {
    return &m_Managers->Pets;
}

void Player::AddPetExpiation(const tagPetExpiation& record) {
    // Each call adds a new heap copy of `record`, so adding the same record twice stores two
    // entries.
    m_Managers->PetExpiations.Add(new PetExpiation(record));
}

int Player::GetPetExpiationCount() {
    return m_Managers->PetExpiations.Count();
}

PetExpiation* Player::GetPetExpiationAt(int index) {
    return m_Managers->PetExpiations.GetAt(index);
}

void Player::ClearPetExpiation() {
    // The environment is told of a value change only when there was something to clear, so
    // clearing an empty list reports nothing.
    if (m_Managers->PetExpiations.Count() != 0)
        GetGameObjEnv().OnPlayerValueChanged(GetID());
    m_Managers->PetExpiations.Clear();
}
