#include "GameLogic/GameWorld/World/tagInSightObj.h"

#include "GameLogic/GameWorld/World/GameObj.h"

void tagInSightObj::Init(GameObj* obj) {
    Obj = obj;
    Type = obj->GetGameObjType();
    ID = obj->GetID();
    Shown = static_cast<uint8_t>(obj->GetVisible() ? 1 : 0);
    ScanX = ScanY = ScanIndex = -1;
    Refresh();
}

void tagInSightObj::Refresh() {
    PosX = static_cast<int16_t>(Obj->GetPosX());
    PosY = static_cast<int16_t>(Obj->GetPosY());
    DestPosX = static_cast<int16_t>(Obj->GetDestPosX());
    DestPosY = static_cast<int16_t>(Obj->GetDestPosY());
    UID = Obj->GetUID();
}
