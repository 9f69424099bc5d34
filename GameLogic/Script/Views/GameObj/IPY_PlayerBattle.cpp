#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Actor/HurtListCopy.h"
#include "GameLogic/Script/Views/Actor/IPY_Hurt.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"

#include <vector>

// The hits go into the record in list order, each read through the entry's getters; None sends none.
void IPY_Player::View_UseSkillPos(int skillID, int value, int x, int y, IPY_HurtList* hurtList) {
    IPY_GUARD("IPY_Player::View_UseSkillPos", m_Instance);
    m_Instance->View_UseSkillPos(skillID, value, x, y, SkillHurtsOf(hurtList));
}
