#pragma once
#include <cstdint>
#include <string>

class CPyDictObj;

// The game scripts' entry points that the game objects call: named player events, run by the
// client script loader in a later frame, and class scripts of the client registration, called at once.
namespace GameScriptEvent {
constexpr const char* PlayerLogin = "PlayerLogin";
constexpr const char* PlayerDisconnect = "PlayerDisconnect";
constexpr const char* ChangeMapInit = "ChangeMapInit";
constexpr const char* PlayerCanResetWorldPos = "PlayerCanResetWorldPos";
constexpr const char* PlayerChangeMapFailCallback = "PlayerChangeMapFailCallback";
constexpr const char* PlayerChangeAction = "PlayerChangeAction";
constexpr const char* DataServer_MailList = "DataServer_MailList";
constexpr const char* DataServer_MailDetail = "DataServer_MailDetail";
constexpr const char* DataServer_QueryNewGuyCardState = "DataServer_QueryNewGuyCardState";
constexpr const char* DB_PushRecharge = "DB_PushRecharge";
constexpr const char* DM_MergePlayerData = "DM_MergePlayerData";
} // namespace GameScriptEvent

namespace GameClassScript {
constexpr const char* FlyObjAttack = "FlyObjAttack";
constexpr const char* FlyObjBombOnArrive = "FlyObjBombOnArrive";
constexpr const char* ParseItemUserData = "ParseItemUserData";
} // namespace GameClassScript

// Queues the event for the player (its id) at that pool index with the frame's tick.
void QueuePlayerEvent(int playerIndex, int playerID, const char* eventName, uint32_t tick);

// Calls "FlyObjAttack" or "FlyObjBombOnArrive" with (flying-object id, frame tick). False when the
// class has no registration (the look-up logs it) or the call failed (the script host reports it).
bool CallFlyObjScript(const char* className, int flyObjID, uint32_t tick);

// Calls "ParseItemUserData" with the user-data text. False when the class has no registration or
// the call failed; otherwise result holds the answer when it is a dictionary and stays empty if not.
bool CallParseItemUserData(const std::string& userData, CPyDictObj& result);
