# Cases for the generated view methods and the world view, run inside the embedded interpreter by
# ScriptModuleTests. Each function raises AssertionError naming the rows that went wrong.
import runpy

import IPY_Account
import IPY_Dienstgrad
import IPY_Family
import IPY_GameFB
import IPY_GameObj
import IPY_GameWorld1
import IPY_GameMap
import IPY_Mail
import IPY_PetExpiation
import IPY_PlayerMail
import IPY_RoleItem
import IPY_Script
import IPY_SingleItem
import IPY_Skill
import IPY_Team
import IPY_XMLLoader
from case_rows import check_rows, outcome

SAMPLE = {"int": 1, "bool": True, "double": 1.0, "DWORD": 1, "WORD": 1, "BYTE": 1, "char*": "k"}
# Views only their objects hand out: the scripts cannot make an unbound one. Their check is tested
# through a view whose object went stale (PlayerViewTests).
HANDED_OUT_ONLY = {"IPY_Account"}
MODULES = [IPY_GameObj, IPY_GameWorld1, IPY_Team, IPY_GameMap, IPY_Script, IPY_Skill, IPY_Dienstgrad,
           IPY_PetExpiation, IPY_Account, IPY_RoleItem, IPY_SingleItem, IPY_PlayerMail, IPY_Mail, IPY_XMLLoader,
           IPY_GameFB, IPY_Family]


def _class(name):
    for module in MODULES:
        found = getattr(module, name, None)
        if isinstance(found, type):
            return found
    return None


def _sample(type_name):
    # A view argument is an unbound view of its class, so the method's own object check comes first.
    if type_name in SAMPLE:
        return SAMPLE[type_name]
    # A plain record (tagX) is a fresh one.
    cls = _class(type_name.rstrip("*")) if type_name.startswith(("IPY_", "tag")) else None
    return cls() if cls else None


def _tables(paths):
    for path in paths.split(";"):
        yield runpy.run_path(path)["METHODS"]


def unbound_rows(paths):
    """Every guarded row of every view class, called on an unbound view: RuntimeError(0) each time.
    Answers the (guard, call name) of each call in order, for the log check."""
    expected, wrong = [], []
    for methods in _tables(paths):
        for cls, table in methods.items():
            if not table["guard"] or cls in HANDED_OUT_ONLY:
                continue
            view_class = _class(cls)
            assert view_class is not None, cls + " is in no module"
            view = view_class()
            for name, _returns, args, _kind, guarded, call_name in table["methods"]:
                if not guarded:
                    continue
                # A binary pair (data, dataLength) is one script argument: its length comes with it.
                values = [_sample(t) for t, n, _d in args if n != "dataLength"]
                got = outcome(lambda: getattr(view, name)(*values))
                if got != ("RuntimeError", (0,)):
                    wrong.append("%s.%s: %r" % (cls, name, got))
                expected.append((table["guard"], call_name))
    assert not wrong, "\n".join(wrong)
    return expected


def same_view(a, b):
    return a is not None and b is not None and int(a.this) == int(b.this)


def world_without_copy():
    world = IPY_GameWorld1.IPY_GameWorld()
    check_rows([
        ("a copy method outside every copy", world.GetOpenState, "RuntimeError", (0,)),
        ("players by id need a copy", lambda: world.GetObj(1, 1), "RuntimeError", (0,)),
        ("another kind needs none", lambda: world.GetObj(1, 3), "ok", None),
        ("the copy's active players need a copy", world.GetPlayerManager().GetActivePlayerCount,
         "RuntimeError", (0,)),
        ("no copy at that index", lambda: world.GetOpenStateByFbIndex(7), "RuntimeError", (0,)),
        ("manager values need none", world.GetGameWorldCount, "ok", 3),
    ])


def world_copies():
    world = IPY_GameWorld1.IPY_GameWorld()
    bound = IPY_GameWorld1.IPY_GameWorld(2)
    far = IPY_GameWorld1.IPY_GameWorld(5)
    check_rows([
        ("select copy 0", lambda: world.SetCurGameWorldIndex(0), "ok", None),
        ("the default view follows it", world.GetCurGameWorldIndex, "ok", 0),
        ("a bound view keeps its copy", bound.GetCurGameWorldIndex, "ok", 2),
        ("an index with no copy leaves the view unbound", far.GetCurGameWorldIndex, "ok", 0),
        ("write the bound copy", lambda: bound.SetOpenState(2), "ok", None),
        ("read it by index", lambda: world.GetOpenStateByFbIndex(2), "ok", 2),
        ("the current copy is untouched", world.GetOpenState, "ok", 0),
        ("write by index", lambda: world.SetFBFirstOpenByFbIndex(1, 5), "ok", None),
        ("read by index", lambda: world.GetFBFirstOpenByFbIndex(1), "ok", 5),
        ("the count itself is refused", lambda: world.SetCurGameWorldIndex(3), "ok", None),
        ("and changes nothing", world.GetCurGameWorldIndex, "ok", 0),
        ("below -1 is refused", lambda: world.SetCurGameWorldIndex(-2), "ok", None),
        ("tick table empty", lambda: world.GetTickByType(0), "ok", -1),
        ("sized", lambda: world.SetTickTypeCount(3), "ok", None),
        ("zeroed", lambda: world.GetTickByType(2), "ok", 0),
        ("past the end", lambda: world.GetTickByType(3), "ok", -1),
        ("stored", lambda: world.SetTickByType(1, 9), "ok", None),
        ("read back", lambda: world.GetTickByType(1), "ok", 9),
        ("out of range ignored", lambda: world.SetTickByType(-1, 9), "ok", None),
        ("cleared", lambda: (world.ClearAllTick(), world.GetTickByType(1))[1], "ok", 0),
        ("the same copy player view every time",
         lambda: same_view(world.GetMapCopyPlayerManager(), world.GetMapCopyPlayerManagerByFbIndex(0)), "ok", True),
        ("another copy's is another", lambda: same_view(world.GetMapCopyPlayerManager(),
                                                       world.GetMapCopyPlayerManagerByFbIndex(1)), "ok", False),
        ("an empty copy", lambda: world.GetMapCopyPlayerManager().GetPlayerCount(), "ok", 0),
        ("nobody by that id", lambda: world.GetMapCopyPlayerManager().FindPlayerByID(5), "ok", None),
        ("nobody online", lambda: world.GetPlayerManager().FindPlayerByID(5), "ok", None),
        ("a pool entry without a player", lambda: world.GetPlayerManager().GetPlayerByIndex(0), "ok", None),
        ("deselect", lambda: world.SetCurGameWorldIndex(-1), "ok", None),
        ("then no copy", world.GetCopyMapID, "RuntimeError", (0,)),
        ("the bound view still has its copy", bound.GetCopyMapID, "ok", 2),
    ])


def world_npc_manager():
    # The NPC manager view follows the current copy; these copies were made without game data.
    world = IPY_GameWorld1.IPY_GameWorld()
    npcs = world.GetNPCManager()
    check_rows([
        ("one shared manager view", lambda: npcs is not None and same_view(npcs, world.GetNPCManager()), "ok", True),
        ("outside every copy", npcs.GetNPCCount, "RuntimeError", (0,)),
        ("lookups too", lambda: npcs.FindNPCByID(1), "RuntimeError", (0,)),
        ("a copy by index needs none current", lambda: npcs.GetNPCCountByGWIndex(1), "ok", 0),
        ("no copy at that index", lambda: npcs.GetNPCByIndexByGWIndex(5, 0), "RuntimeError", (0,)),
        ("select copy 0", lambda: world.SetCurGameWorldIndex(0), "ok", None),
        ("no NPCs", npcs.GetNPCCount, "ok", 0),
        ("nobody by id", lambda: npcs.FindNPCByID(1), "ok", None),
        ("nobody by type", lambda: npcs.FindGameNPCByNPCID(5001), "ok", None),
        ("no position", lambda: npcs.GetNPCByIndex(-1), "ok", None),
        ("no custom point", lambda: npcs.GetCustomNPCRefreshAt(0), "ok", None),
        ("no drop tables", npcs.GetNPCDropCount, "ok", 0),
        ("no summons", npcs.GetSummonNPCCount, "ok", 0),
        ("no summon at 0", lambda: npcs.GetSummonNPCAt(0), "ok", None),
        ("no summon by id", lambda: npcs.FindSummonNPCByID(4), "ok", None),
        ("no trucks", npcs.GetTruckCount, "ok", 0),
        ("no truck by id", lambda: npcs.FindTruckByID(8010), "ok", None),
        ("no pets", npcs.GetPetCount, "ok", 0),
        ("no pet at 0", lambda: npcs.GetPetAt(0), "ok", None),
        ("no pet by id", lambda: npcs.FindPetByID(71), "ok", None),
        ("deselect", lambda: world.SetCurGameWorldIndex(-1), "ok", None),
        ("one all-copies truck index",
         lambda: same_view(world.GetAllFbNPCManager(), world.GetAllFbNPCManager()), "ok", True),
        ("listing no truck", lambda: world.GetAllFbNPCManager().GetTruckCount(), "ok", 0),
        ("nor any by id", lambda: world.GetAllFbNPCManager().FindTruckByID(8010), "ok", None),
        ("a script-made summon view is unbound",
         lambda: IPY_GameObj.IPY_SummonNPC().GetInstance(), "ok", None),
        ("and refuses its own methods", lambda: IPY_GameObj.IPY_SummonNPC().GetLV(), "RuntimeError", (0,)),
        ("a script-made NPC view is unbound", lambda: IPY_GameObj.IPY_NPC().GetInstance(), "ok", None),
        ("and refuses", lambda: IPY_GameObj.IPY_NPC().GetLV(), "RuntimeError", (0,)),
    ])


def world_manager_values():
    world = IPY_GameWorld1.IPY_GameWorld()
    check_rows([
        ("trim blanks and tabs", lambda: world.GetCharTrim("  ab c \t"), "ok", "ab c"),
        ("trim None", lambda: world.GetCharTrim(None), "ok", ""),
        ("no command is ever set", world.GetCurrentCMD, "ok", ""),
        ("always the true debug", world.IsTrueDebug, "ok", True),
        ("exp rate", lambda: (world.SetExpRate(250), world.GetExpRate())[1], "ok", 250),
        ("dictionary", lambda: (world.SetGameWorldDict("k", 7), world.GetGameWorldDictByKey("k"))[1], "ok", 7),
        ("unknown key", lambda: world.GetGameWorldDictByKey("none"), "ok", 0),
        ("king", lambda: (world.SetKingName(2, "Wu"), world.GetKingName(2))[1], "ok", "Wu"),
        ("unknown king", lambda: world.GetKingName(9), "ok", ""),
        ("drop ban", lambda: (world.AddForbiddenDrop(5, 1), world.IsForbiddenDrop(5, 1))[1], "ok", True),
        ("drop ban lifted gives None", lambda: world.DelForbiddenDrop(5, 1), "ok", None),
        ("country counts", lambda: (world.SetPlayerByCountryCount(3, 12), world.FindPlayerByCountryCount(3))[1],
         "ok", 12),
        ("unknown country", lambda: world.FindPlayerByCountryCount(4), "ok", 0),
        ("past the country list", lambda: world.GetPlayerByCountryCountAt(9), "ok", 0),
        ("timers without the library", lambda: world.GetTimerLeftTime("t"), "ok", -1),
        ("their correction", lambda: world.GetTmpTimeCorrect("t"), "ok", 0),
        ("events", lambda: (world.AddActiveEvent(4), world.IsEventActive(4))[1], "ok", True),
        ("no change-map ask", lambda: world.GetBMChangeMapAskAt(0), "ok", None),
        ("the published missions' view every time",
         lambda: same_view(world.GetDBMissionPubManager(), world.GetDBMissionPubManager()), "ok", True),
        ("the map server information's view every time",
         lambda: same_view(world.GetDBMapServerInfoManager(), world.GetDBMapServerInfoManager()), "ok", True),
    ])


def world_teams():
    world = IPY_GameWorld1.IPY_GameWorld(0)
    teams = world.GetTeamManager()
    team = teams.CreateTeam(7)
    handle = team.GetInstance()
    rebound = IPY_Team.IPY_Team()
    check_rows([
        ("the manager's view every time", lambda: same_view(world.GetTeamManager(), teams), "ok", True),
        ("create twice is one team", lambda: same_view(teams.CreateTeam(7), team), "ok", True),
        ("found by id", lambda: same_view(teams.FindTeam(7), team), "ok", True),
        ("its id", team.GetTeamID, "ok", 7),
        ("no members", team.GetMemberCount, "ok", 0),
        ("past the members", lambda: team.GetMember(0), "ok", None),
        ("nobody by that id", lambda: team.FindMember(5), "ok", None),
        ("a None player", lambda: team.AddMember(None), "RuntimeError", (0,)),
        ("a player view without a player is refused", lambda: team.AddMember(IPY_GameObj.IPY_Player()), "ok", None),
        ("still no members", team.GetMemberCount, "ok", 0),
        ("a None player to sync", lambda: team.SyncMemberPos(None), "RuntimeError", (0,)),
        ("a None player to refresh", lambda: team.Sync_MemberRefreshProperty(None, 113), "RuntimeError", (0,)),
        ("VIP level", lambda: (team.SetVIPLv(3), team.GetVIPLv())[1], "ok", 3),
        ("cleared", lambda: (team.Clear(), team.GetVIPLv())[1], "ok", 0),
        ("removing a stranger", lambda: team.DeleteMember(5), "ok", None),
        ("a new id is the team's own field", lambda: (team.SetTeamID(9), teams.FindTeam(9))[1], "ok", None),
        ("the manager still knows the old id", lambda: same_view(teams.FindTeam(7), team), "ok", True),
        ("a handle binds another view", lambda: (rebound.SetInstance(handle), rebound.GetTeamID())[1], "ok", 9),
        ("delete", lambda: teams.DeleteTeam(7), "ok", None),
        ("gone", lambda: teams.FindTeam(7), "ok", None),
        ("its view goes stale", team.GetTeamID, "RuntimeError", (0,)),
        ("so does the one bound by handle", rebound.GetTeamID, "RuntimeError", (0,)),
        ("and the handle binds nothing", lambda: (rebound.SetInstance(handle), rebound.GetTeamID())[1],
         "RuntimeError", (0,)),
    ])


def world_map_and_script():
    world = IPY_GameWorld1.IPY_GameWorld(1)
    check_rows([
        ("the copy's map, the same view every time", lambda: same_view(world.GetMap(), world.GetMap()), "ok", True),
        ("another copy's map is another", lambda: same_view(world.GetMap(), IPY_GameWorld1.IPY_GameWorld(0).GetMap()),
         "ok", False),
        ("one script view for every world view",
         lambda: int(world.GetScript().this) == int(IPY_GameWorld1.IPY_GameWorld().GetScript().this), "ok", True),
        ("a map needs a copy", IPY_GameWorld1.IPY_GameWorld().GetMap, "RuntimeError", (0,)),
    ])


def world_flyobj_and_hurt_values():
    # Copies made without game data: no flying-object type is known. The hit lists are the
    # scripts' own values.
    world = IPY_GameWorld1.IPY_GameWorld()
    flies = world.GetGameFlyObjManagerByFbIndex(0)
    pooled = flies.GetPoolObjByIndex(0)
    hurts = IPY_GameObj.IPY_HurtList()
    blank = IPY_GameObj.IPY_HurtObj()
    set_hp = IPY_GameObj.IPY_HurtObj()
    set_hp.SetHurtHP(5, 6)
    check_rows([
        ("the copy's manager view every time",
         lambda: same_view(flies, world.GetGameFlyObjManagerByFbIndex(0)), "ok", True),
        ("no copy at that index", lambda: world.GetGameFlyObjManagerByFbIndex(7), "RuntimeError", (0,)),
        ("the current copy's needs a copy", world.GetGameFlyObjManager, "RuntimeError", (0,)),
        ("one pooled object to start", flies.GetPoolCount, "ok", 1),
        ("an unknown type gives none", lambda: flies.AddGameFlyObj(1, 2, 3), "ok", None),
        ("nothing in use", flies.GetFlyObjCount, "ok", 0),
        ("nothing by id", lambda: flies.GetFlyObjByID(1), "ok", None),
        ("nothing by position", lambda: flies.GetFlyObjByIndex(0), "ok", None),
        ("past the pool", lambda: flies.GetPoolObjByIndex(1), "ok", None),
        ("a free pooled object", pooled.IsEmpty, "ok", True),
        ("is a flying object", pooled.GetGameObjType, "ok", 4),
        ("on no tile", pooled.GetPosX, "ok", -1),
        ("without a type", pooled.GetSize, "ok", 0),
        ("the same view again", lambda: same_view(pooled, flies.GetPoolObjByIndex(0)), "ok", True),
        ("no owner", pooled.GetOwner, "ok", None),
        ("None clears the owner", lambda: (pooled.SetOwner(None), pooled.GetOwner())[1], "ok", None),
        ("an unbound view clears it too",
         lambda: (pooled.SetOwner(IPY_GameObj.IPY_GameObj()), pooled.GetOwner())[1], "ok", None),
        ("no hit before", lambda: pooled.GetAttactObjByIndex(-1), "ok", None),
        ("nor at the count", lambda: pooled.GetAttactObjByIndex(pooled.GetAttactListCount()), "ok", None),
        ("the base operations need their own binding", pooled.GetSpeed, "RuntimeError", (0,)),
        ("user data", lambda: (pooled.SetUserData(9), pooled.GetUserData())[1], "ok", 9),
        ("a new hit reads 0",
         lambda: [getattr(blank, "Get" + f)() for f in
                  ("ObjType", "ObjID", "AttackType", "HurtHP", "HurtHPEx", "CurHP", "CurHPEx")], "ok", [0] * 7),
        ("both halves of the damage", lambda: (set_hp.GetHurtHP(), set_hp.GetHurtHPEx(), set_hp.GetCurHP()),
         "ok", (5, 6, 0)),
        ("an empty list", hurts.GetHurtCount, "ok", 0),
        ("nothing at 0", lambda: hurts.GetHurtAt(0), "RuntimeError", (0,)),
        ("two hits", lambda: (hurts.AddHurt(2, 55, 1, 300, 4, 700, 8), hurts.AddHurt(1, 9, 2, 10, 0, 90, 0),
                              hurts.GetHurtCount())[2], "ok", 2),
        ("in order, every field", lambda: [(h.GetObjType(), h.GetObjID(), h.GetAttackType(), h.GetHurtHP(),
                                            h.GetHurtHPEx(), h.GetCurHP(), h.GetCurHPEx())
                                           for h in (hurts.GetHurtAt(0), hurts.GetHurtAt(1))],
         "ok", [(2, 55, 1, 300, 4, 700, 8), (1, 9, 2, 10, 0, 90, 0)]),
        ("a kept hit outlives the list's clear",
         lambda: (lambda kept: (hurts.Clear(), kept.GetObjID())[1])(hurts.GetHurtAt(1)), "ok", 9),
        ("cleared", hurts.GetHurtCount, "ok", 0),
        ("an unbound buff has no skill and no complaint", IPY_GameObj.IPY_Buff().GetSkill, "ok", None),
    ])


def world_mail():
    # A copy's system mail: one mail for the copy's life, its attachments, and the send's refusals.
    world = IPY_GameWorld1.IPY_GameWorld(0)
    mail = world.GetMail()
    system = mail.GetSystemMail()
    system.Clear()
    item = system.AddMailItem()
    stale = []
    unbound = IPY_PlayerMail.IPY_PlayerMail()
    check_rows([
        ("the same mail object every time", lambda: same_view(mail, world.GetMail()), "ok", True),
        ("another copy has its own", lambda: same_view(mail, IPY_GameWorld1.IPY_GameWorld(1).GetMail()), "ok",
         False),
        ("the same system mail view", lambda: same_view(system, mail.GetSystemMail()), "ok", True),
        ("the same attachment view", lambda: same_view(item, system.GetMailItem(0)), "ok", True),
        ("no attachment past the end", lambda: system.GetMailItem(1), "ok", None),
        ("nor before the start", lambda: system.GetMailItem(-1), "ok", None),
        ("stone 9 is no stone", lambda: (item.SetStone(9, 5), item.GetStone(9))[1], "ok", 0),
        ("stone 8 is the ninth", lambda: (item.SetStone(8, 5), item.GetStone9())[1], "ok", 5),
        ("nine stones", item.GetStoneCount, "ok", 9),
        ("user data up to its first zero", lambda: (item.SetUserData("abc", 2), item.GetUserData(),
                                                    item.GetUserDataLen())[1:], "ok", ("ab", 2)),
        ("a length past the text is cut to it", lambda: (item.SetUserData("xy", 9), item.GetUserDataLen())[1],
         "ok", 2),
        ("a title keeps 20 characters", lambda: (system.SetTitle("t" * 30), system.GetTitle())[1], "ok",
         "t" * 20),
        ("content of any length", lambda: (system.SetContent("c" * 300), len(system.GetContent()))[1], "ok",
         300),
        ("a byte field refuses 256", lambda: system.SetExistTime(256), "OverflowError", None),
        ("a mail id", lambda: (system.GenerateMailID(), len(system.GetMailID()))[1], "ok", 35),
        ("keep the attachment's view", lambda: stale.append(system.GetMailItem(0)), "ok", None),
        ("clear the attachments", lambda: (system.ClearMailItem(), system.GetMailItemCount())[1], "ok", 0),
        ("a view of a cleared attachment fails", lambda: stale[0].GetItemID(), "RuntimeError", (0,)),
        ("a script's own mail view has no mail", unbound.GetInstance, "ok", None),
        ("and fails its check", unbound.GetTitle, "RuntimeError", (0,)),
        ("no mail to send", lambda: mail.GameServer_SendMail(None), "RuntimeError", (0,)),
        ("a view showing no mail", lambda: mail.GameServer_SendMail(unbound), "RuntimeError", (0,)),
        ("the system mail goes", lambda: mail.GameServer_SendMail(system), "ok", None),
    ])


def world_instances():
    # A copy's instance state and its family war as the scripts reach them: views handed out again
    # are the same, rows are made on request, out-of-range asks answer None, a deleted or cleared
    # row's view fails, and values keep the widths of their fields.
    world = IPY_GameWorld1.IPY_GameWorld(0)
    fb = world.GetGameFB()
    pairing = fb.GetFamilyVS()
    war = pairing.GetFamilyWarRecord()
    attacker = war.GetAttackerPlayer(5)
    row = []
    mine = IPY_GameFB.IPY_GameFB()
    check_rows([
        ("the copy's instance every time", lambda: same_view(fb, world.GetGameFB()), "ok", True),
        ("the same instance by index", lambda: same_view(fb, world.GetGameFBByFbIndex(0)), "ok", True),
        ("another copy has its own", lambda: same_view(fb, world.GetGameFBByFbIndex(1)), "ok", False),
        ("no copy at that index", lambda: world.GetGameFBByFbIndex(3), "RuntimeError", (0,)),
        ("one pairing", lambda: same_view(pairing, fb.GetFamilyVS()), "ok", True),
        ("one war record", lambda: same_view(war, pairing.GetFamilyWarRecord()), "ok", True),
        ("a name keeps 32 bytes", lambda: (pairing.SetFamilyName("w" * 40), pairing.GetFamilyName())[1], "ok",
         "w" * 32),
        ("the remaining days keep 16 bits", lambda: (pairing.SetRemainDate(65537), pairing.GetRemainDate())[1],
         "ok", 1),
        ("the same attacker again", lambda: same_view(attacker, war.GetAttackerPlayer(5)), "ok", True),
        ("the defender of that id is another", lambda: same_view(attacker, war.GetDefendPlayer(5)), "ok", False),
        ("a level keeps 16 bits", lambda: (attacker.SetLV(70000), attacker.GetLV())[1], "ok", 4464),
        ("no player to tell", lambda: war.NotifyPlayerRecord(None), "ok", None),
        ("cleared", lambda: war.Clear(), "ok", None),
        ("the attacker's old view fails", attacker.GetLV, "RuntimeError", (0,)),
        ("a fresh row starts at zero", lambda: war.GetAttackerPlayer(5).GetLV(), "ok", 0),
        ("no row yet", lambda: fb.FindFbBillBoardPlayer(8), "ok", None),
        ("made on request", lambda: row.append(fb.GetFbBillBoardPlayer(8)), "ok", None),
        ("then found", lambda: same_view(row[0], fb.FindFbBillBoardPlayer(8)), "ok", True),
        ("no place before a sort", lambda: (row[0].GetBillboardIndex(), fb.GetFbSortBillBoardCount()), "ok", (0, 0)),
        ("sorted", lambda: (fb.SortFbBillBoardPlayer(), fb.GetFbSortBillBoardCount())[1], "ok", 1),
        ("its place", lambda: same_view(row[0], fb.GetFbSortBillBoardByIndex(0)), "ok", True),
        ("before the start", lambda: fb.GetFbSortBillBoardByIndex(-1), "ok", None),
        ("past the end", lambda: fb.GetFbSortBillBoardByIndex(1), "ok", None),
        ("deleted", lambda: (fb.DeleteFbBillBoardPlayer(8), fb.GetFbSortBillBoardCount())[1], "ok", 0),
        ("its view fails", lambda: row[0].GetPoint(), "RuntimeError", (0,)),
        ("static values survive a reset", lambda: (fb.SetStaticGameFBDict("k", 3), fb.SetGameFBDict("k", 4),
                                                   fb.Clear(), fb.GetStaticGameFBDictByKey("k"),
                                                   fb.GetGameFBDictByKey("k"))[3:], "ok", (3, 0)),
        ("a script's own view fails", mine.GetFBStep, "RuntimeError", (0,)),
        ("and binds nothing to None", lambda: (mine.SetInstance(None), mine.Clear())[1], "RuntimeError", (0,)),
    ])
