#pragma once

// The battle attributes of an actor in their order. The scripts compute them; the server stores
// them and, for players, refreshes them to the client.
#define ACTOR_ACCESSED_ATTRIBUTES(X)                                                                   \
    X(MaxHP) X(MaxHPEx) X(MaxMP) X(Def) X(MinAtk) X(MaxAtk) X(MDef) X(MAtkMin) X(MAtkMax) X(Hit) X(Miss) \
    X(SuperHit) X(SuperHitRate) X(AbsorbHP) X(AbsorbHPPercent) X(AbsorbMP) X(AbsorbMPPercent) X(Rebound) \
    X(ReboundPercent) X(AbsorbMask) X(HurtHPAbsorb) X(IgnoreDef) X(DefanceAbsorb) X(AtkAbsorb)          \
    X(AtkInterval) X(DamReduce) X(MDamReduce) X(SlashRate) X(SlashValue) X(SlashPer) X(HPRestorePer)    \
    X(MPRestorePer) X(ReboundReducePercent) X(PoisionAtk) X(FireAtk) X(IceAtk) X(ThunderAtk) X(WindAtk) \
    X(PoisionDef) X(FireDef) X(IceDef) X(ThunderDef) X(WindDef) X(AbnormalState)

// Read and written by players and pets through their own operations.
#define ACTOR_OWN_ATTRIBUTES(X)                                                                        \
    X(SkillAtkRate) X(LuckyHitRate) X(LuckyHitVal) X(GreatHitRate) X(GreatHitVal) X(KillBackHP)         \
    X(KillBackMP) X(DamageReduceRate) X(DamageBackRate) X(GoldFoundRate) X(IgnoreDefRate) X(BattleValEx1) \
    X(BattleValEx2) X(BattleValEx3) X(BattleValEx4) X(BattleValEx5)
