# The player values the scripts keep, driven by the client's custom-refresh packet (1/21) whose text
# is "<case number> <case> <arguments>": the case calls the player's methods, prints
# "values <number> <what the getters read back>" and then sets the pickup distance to the case number,
# which tells the player's client (property 73) that the case is over, after everything it sent.
import IPY_ClientToServer
import IPY_GameWorld1


def _id_or_none(player):
    return None if player is None else player.GetPlayerID()


def _argument(word):
    try:
        return int(word)
    except ValueError:
        return word


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _exattr_by_flag(player, n, value, to_sight=None, to_server=None):
    setter = getattr(player, "SetExAttr%d" % n)
    if to_sight is None:
        setter(value)
    else:
        setter(value, to_sight != 0, to_server != 0)
    return getattr(player, "GetExAttr%d" % n)()


def _quiet_client(player, value):
    # While client syncs are forbidden only the player's own client misses the refresh.
    player.SetForbiddenSyncClientState(True)
    player.SetExAttr1(value, True, True)
    player.SetForbiddenSyncClientState(False)
    return player.GetExAttr1()


def _battle_effects(player, mask, absorb):
    player.SetAbsorbMask(mask)
    player.SetAbsorbHP(absorb)
    player.SetAtkInterval(absorb)
    before = (player.GetAbsorbMask(), player.GetAbsorbHP(), player.GetAtkInterval())
    player.ClearBattleEffect()
    return before + (player.GetAbsorbMask(), player.GetAbsorbHP(), player.GetAtkInterval())


def _battle_state(player, state):
    player.SetBattleState(state != 0)
    return (player.GetBattleState(), player.IsBattleState(), player.GetAngryNPCCount(),
            player.GetAngryNPCByIndex(0) is None)


def _hated(player):
    # An NPC of the copy that hates the player keeps it in battle whatever the flag says.
    npc = IPY_GameWorld1.IPY_GameWorld().GetNPCManager().GetNPCByIndex(0)
    angry = npc.GetNPCAngry()
    angry.Init(3)
    angry.AddAngry(player.GetPlayerID(), 1, 10, 0)
    player.SetBattleState(False)
    hated = (player.GetBattleState(), player.IsBattleState(), player.GetAngryNPCCount(),
             player.GetAngryNPCByIndex(0).GetID() == npc.GetID(), player.GetAngryNPCByIndex(1) is None)
    angry.DeleteAngry(player.GetPlayerID(), 1)
    return hated + (player.IsBattleState(), player.GetAngryNPCCount())


def _gm_flags(player, value):
    flag = value != 0
    player.SetGMForbidenTalk(flag)
    player.SetGMForbidenFight(flag)
    player.SetIsConfronting(flag)
    player.SetGameServerInitOK(value)
    return (player.GetGMForbidenTalk(), player.GetGMForbidenFight(), player.GetIsConfronting(),
            player.GetGameServerInitOK(), player.GetIsLoginOff(), player.GetIsFirstLoginInMap(),
            player.IsPlayerInPermitIP(), player.GetIP())


def _take_along(player, npc, count):
    player.ClearChangeMapTakeCreateNPC()
    player.AddChangeMapTakeCreateNPC(npc, count)
    player.AddChangeMapTakeCreateNPC(npc, 2)
    return (player.GetChangeMapTakeNPCCount(), player.GetChangeMapTakeNPCIDByIndex(1),
            player.GetChangeMapTakeNPCCountByIndex(0), player.GetChangeMapTakeNPCCountByIndex(1),
            player.GetChangeMapTakeNPCCountByIndex(2))


def _phone_vip(player, minutes):
    player.SetPhoneVIPStartTime()
    player.SetPhoneVIPLastTime(minutes)
    return (player.GetPhoneVIPStartTime().replace(" ", "_"), player.GetPhoneVIPEndTime().replace(" ", "_"))


def _team(player):
    # A team the player is no member of, deleted while the player still names it, reads as none.
    teams = IPY_GameWorld1.IPY_GameWorld().GetTeamManager()
    player.SetTeam(teams.CreateTeam(88))
    named = player.GetTeam().GetTeamID()
    teams.DeleteTeam(88)
    gone = player.GetTeam() is None
    player.SetTeam(teams.CreateTeam(89))
    player.SetTeam(None)
    cleared = player.GetTeam() is None
    teams.DeleteTeam(89)
    return (named, gone, cleared, player.GetTeamID())


def _summons(player):
    return (player.GetSummonCount(), player.GetSummonNPCAt(0) is None, player.GetSummonNPCAt(-1) is None,
            player.FindSummonByID(12345) is None)


def _store_saved(player, base):
    # Values of the record that the save blob carries.
    for n in range(1, 21):
        getattr(player, "SetExAttr%d" % n)(base + n)
    player.SetVIPLv(base % 200)
    player.SetVIPLvForPhone(base % 100)
    player.SetFaction(base)
    player.SetInfamyValue(base * 2)
    player.SetOfficialRank(base % 50)
    player.SetIsFindByLabel(1)
    player.SetIsCloseFriendLabel(1)
    player.SetOperateInfo(base * 3)
    player.SetVsRoomId(base * 4)
    player.SetModelMark(base * 5)
    player.SetRoleType(base * 6)
    player.SetBaseSTR(base + 100)
    player.SetBasePNE(base + 101)
    player.SetBasePHY(base + 102)
    player.SetBaseCON(base + 103)
    player.SetSetting("keys=%d" % base)
    player.SetLoginTime("2026-12-15 10:%02d:00" % (base % 60))
    player.SetOnlineTime(base * 7)
    player.SetIsHideMask(1)
    player.SetDayProcessGameEventCount(base * 8)
    player.SetAttackMode(base % 8)
    player.SetPhoneVIPStartTime()
    player.SetPhoneVIPLastTime(90)
    return _saved(player)


def _saved(player):
    return (",".join(str(getattr(player, "GetExAttr%d" % n)()) for n in range(1, 21)),
            player.GetVIPLv(), player.GetVIPLvForPhone(), player.GetFaction(), player.GetInfamyValue(),
            player.GetOfficialRank(), player.GetIsFindByLabel(), player.GetIsCloseFriendLabel(),
            player.GetOperateInfo(), player.GetVsRoomId(), player.GetModelMark(), player.GetRoleType(),
            player.GetBaseSTR(), player.GetBasePNE(), player.GetBasePHY(), player.GetBaseCON(),
            player.GetSetting(), player.GetLoginTime().replace(" ", "_"), player.GetOnlineTime(),
            player.GetIsHideMask(), player.GetDayProcessGameEventCount(), player.GetAttackMode(),
            player.GetPhoneVIPStartTime().replace(" ", "_"), player.GetPhoneVIPEndTime().replace(" ", "_"))


_CASES = {
    "exattr": lambda p, *a: (_exattr_by_flag(p, *a),),
    "faction": lambda p, v: (p.SetFaction(v), p.GetFaction())[1:],
    "vip": lambda p, v: (p.SetVIPLv(v), p.GetVIPLv())[1:],
    "viphone": lambda p, v: (p.SetVIPLvForPhone(v), p.GetVIPLvForPhone())[1:],
    "rank": lambda p, v: (p.SetOfficialRank(v), p.GetOfficialRank())[1:],
    "findlabel": lambda p, v: (p.SetIsFindByLabel(v), p.GetIsFindByLabel())[1:],
    "modelmark": lambda p, v: (p.SetModelMark(v), p.GetModelMark())[1:],
    "vsroom": lambda p, v: (p.SetVsRoomId(v), p.GetVsRoomId())[1:],
    "quietclient": lambda p, v: (_quiet_client(p, v),),
    "effects": _battle_effects,
    "battlestate": _battle_state,
    "hated": lambda p: _hated(p),
    "gm": _gm_flags,
    "face": lambda p, v: (p.View_ShowPlayerFace(v), p.SetShowFaceTick(v * 10), p.SetFaceDir(v),
                          p.GetShowFaceTick(), p.GetFaceDir())[3:],
    "takealong": _take_along,
    "phonevip": _phone_vip,
    "team": lambda p: _team(p),
    "summons": lambda p: _summons(p),
    "attacktarget": lambda p, x, y: (p.SetAttackTargetPos(x, y), p.GetAttackTargetPosX(),
                                     p.GetAttackTargetPosY())[1:],
    "playertype": lambda p, v: (p.SetBasePlayerType(v), p.GetBasePlayerType())[1:],
    "store": _store_saved,
    "rename": lambda p, name: (p.SetPlayerName(name), p.GetPlayerName())[1:],
    "find": lambda p, name: (_id_or_none(IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().FindPlayerByName(name)),),
    "saved": lambda p: _saved(p),
}


def _actor_values(player, value):
    # The actor's reductions and slash values, stored quietly.
    player.SetDamReduce(value)
    player.SetMDamReduce(value + 1)
    player.SetSlashRate(value + 2)
    player.SetSlashValue(value + 3)
    player.SetSlashPer(value + 4)
    player.SetReboundReducePercent(value + 5)
    return (player.GetDamReduce(), player.GetMDamReduce(), player.GetSlashRate(), player.GetSlashValue(),
            player.GetSlashPer(), player.GetReboundReducePercent())


def _kills(player, victim):
    for _ in range(3):
        player.AddPlayerKillListInTime(victim)
    counted = (player.GetPlayerKillPlayerCountInTime(victim), player.GetPlayerKillPlayerCountInTime(victim + 1))
    player.ClearPlayerKillListInTime()
    return counted + (player.GetPlayerKillPlayerCountInTime(victim),)


def _transfer(player):
    # The block keeps its zero bytes; a length past the block or past the bytes given changes nothing.
    data = b"a\0b"
    stored = player.SetMapTransferUserData(data, 3)
    full = player.SetMapTransferUserData(b"x" * 20480, 20480) and len(player.GetMapTransferUserData()) == 20480
    player.SetMapTransferUserData(data, 3)
    return (stored, full, player.SetMapTransferUserData(b"x" * 20481, 20481),
            player.SetMapTransferUserData(data, 4), player.SetMapTransferUserData(data, -1),
            player.GetMapTransferUserData() == data, player.SetMapTransferUserData(b"cd", 1),
            player.GetMapTransferUserData() == b"c")


def _kept(player, value):
    # Values the scripts park on the player object.
    player.SetForbiddenResetItem(value)
    player.SetFightAssistantSystemStart(True)
    player.SetFamilyMoney(value * 2)
    player.SetPerExp(value * 3)
    player.SetProficiencyRate(value * 4)
    player.SetEnergy(value * 5)
    return (player.GetForbiddenResetItem(), player.GetFightAssistantSystemStart(), player.GetFamilyMoney(),
            player.GetPerExp(), player.GetProficiencyRate(), player.GetEnergy(), player.GetBillboardLV(),
            player.GetIsPresentee(), player.GetCoin())


def _coins(player, change, prize=None):
    if prize is None:
        player.SetChangeCoinPointTotal(change)
    else:
        player.SetChangeCoinPointTotal(change, prize)
    return (player.GetChangeCoinPointTotal(), player.GetPrizeCoinPointTotal())


_CASES.update({
    "actor": _actor_values,
    "hprestore": lambda p, hp, mp: (p.SetHPRestorePer(hp), p.SetMPRestorePer(mp), p.GetHPRestorePer(),
                                    p.GetMPRestorePer())[2:],
    "facepic": lambda p, v: (p.SetFacePic(v), p.GetFacePic())[1:],
    "salary": lambda p, v, *notify: (p.SetReceivedSalary(v, *[n != 0 for n in notify]), p.GetReceivedSalary())[1:],
    "equipshow": lambda p, v: (p.SetEquipShowSwitch(v), p.GetEquipShowSwitch())[1:],
    "luck": lambda p, v: (p.SetLuckValue(v), p.GetLuckValue())[1:],
    "kills": _kills,
    "transfer": lambda p: _transfer(p),
    "kept": _kept,
    "coins": _coins,
    # The warehouse password is never printed: only its length and whether it is the text given.
    "psw": lambda p, text: (p.SetWarehousePsw(text), len(p.GetWarehousePsw()), p.GetWarehousePsw() == text)[1:],
    "pswis": lambda p, text: (len(p.GetWarehousePsw()), p.GetWarehousePsw() == text),
    "channels": lambda p, n: (p.SetMaxChannelCount(n), p.GetMaxChannelCount(), p.GetTalkTick(n - 1))[1:],
})


def OnValues(index, tick):
    words = IPY_ClientToServer.IPY_CCustomRefresh().GetRefresh().split()
    number, case = int(words[0]), words[1]
    player = _player(index)
    answer = _CASES[case](player, *[_argument(w) for w in words[2:]])
    print("values %d %s" % (number, " ".join(str(v) for v in answer)), flush=True)
    player.SetPickupDist(number)
