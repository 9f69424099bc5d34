# The end-to-end tests' script: every class prints one line "<class> <value>" on standard output,
# which the test reads. harness_switches.txt, written by a test beside this file, can make a class raise or
# read a freed block ("readfreed:<class>"), or start a thread.
import os
import sys
import threading
import time

_here = os.path.dirname(os.path.abspath(__file__))


def _wants(name):
    try:
        with open(os.path.join(_here, "harness_switches.txt")) as f:
            return name in f.read().split()
    except OSError:
        return False


def _say(name, value):
    print(name, value, flush=True)
    if _wants("raise:" + name):
        raise ValueError("harness raised in " + name)
    if _wants("readfreed:" + name):
        _read_freed()


def InitPython():
    _say("InitPython", 0)
    if _wants("eventshell"):
        # The event shell is switched off: both sends answer False; the message follows them.
        import IPY_GameWorld1
        world = IPY_GameWorld1.IPY_GameWorld()
        sent = (world.EventShell_SendEvent(9, "Z", 1), world.EventShell_SendEventEx("off", 2, "Y", 1))
        world.SendGameServerMsg("event shell %d %d" % sent)
    if _wants("thread"):
        threading.Thread(target=_forever, name="harness-forever").start()
    if _wants("modules"):
        _modules()
    if _wants("keptentries"):
        import HarnessKeptEntries
        HarnessKeptEntries.run()
    if _wants("emptyentries"):
        import HarnessKeptEntries
        HarnessKeptEntries.run_empty()


def _read_freed():
    # A faulty extension's read of a freed block, through the C library the server runs on.
    import ctypes
    libc = ctypes.CDLL(None)
    libc.malloc.restype = ctypes.c_void_p
    libc.malloc.argtypes = [ctypes.c_size_t]
    libc.free.argtypes = [ctypes.c_void_p]
    block = libc.malloc(64)
    libc.free(block)
    copy = ctypes.create_string_buffer(64)
    ctypes.memmove(copy, block, 64)


def _modules():
    # The constants modules and the XML loader, as a game script's start function uses them.
    import IPY_GameDefine
    import IPY_PlayerDefine
    import IPY_ServerDefine
    from IPY_XMLLoader import IPY_XMLLoader
    print("constants", IPY_GameDefine.laNPCMove, IPY_PlayerDefine.gotPlayer, IPY_ServerDefine.mgServerInitOK,
          IPY_ServerDefine.DATASAVE_MARK, flush=True)
    loader = IPY_XMLLoader()
    loaded = loader.LoadFromFile(os.path.join(_here, "harness_quest.xml"))
    quest = loader.GetNodeList().FindNode("Quest") if loaded else None
    print("xml", loaded, quest.GetAttribute("name") if quest else "-", flush=True)


def _forever():
    import time
    while True:
        time.sleep(0.05)


def _make(name):
    def call(*args):
        _say(name, args[-1] if args else "")
    call.__name__ = name
    return call


def InitGameWorld(*args):
    # "initok": the scripts declare the initialisation done, so the server takes logins.
    if _wants("initok"):
        import IPY_GameWorld1
        IPY_GameWorld1.IPY_GameWorld().SetInitOK(True)
    _say("InitGameWorld", args[-1] if args else "")


for _name in ["InitNPC", "InitPlayer", "InitItem", "ReloadQuests",
              "NPCRefreshControler", "PlayerControler", "BossSummonNPCControler",
              "MapItemControler", "ReloadEvent", "ReloadItem", "ReloadSkill", "ReloadNPC", "ReloadGMCmd",
              "ReloadAttack", "ReloadFBLogic", "ReloadCMDS", "ReloadQuery"]:
    setattr(sys.modules[__name__], _name, _make(_name))


_npc_shown = []


def NormalNPCControler(*args):
    # "npc": every NPC the controller hands over loses 500 HP while a player sees it, and dies at 0.
    if _wants("npc"):
        if not _npc_shown:
            _npc_shown.append(True)
            _npc_views()
        _hurt_active_npcs()
    _say("NormalNPCControler", args[-1] if args else "")


def _hurt_active_npcs():
    import IPY_GameWorld1
    npcs = IPY_GameWorld1.IPY_GameWorld().GetNPCManager()
    for i in range(npcs.GetActiveNPCCount()):
        npc = npcs.GetActiveNPCByIndex(i)
        if not npc.IsAlive() or npc.GetAttentionPlayersCount() == 0:
            continue
        hp = npc.GetHP() - 500
        if hp > 0:
            npc.SetHP(hp, 0, True)
            print("npc hurt", npc.GetID(), hp, flush=True)
        else:
            if _wants("ground"):
                _drop_loot(npc)
            npc.SetDead(1, 2, 3)
            print("npc died", npc.GetID(), npc.IsAlive(), npc.GetPosX(), flush=True)


def _drop_loot(npc):
    # "ground": a dying NPC drops herbs where it stands, protected for the player with the lowest id
    # among those that see it.
    import IPY_GameWorld1
    import IPY_SingleItem
    seen = [npc.GetAttentionPlayerByIndex(i).GetPlayerID() for i in range(npc.GetAttentionPlayersCount())]
    items = IPY_GameWorld1.IPY_GameWorld().GetMapItemManager()
    items.SetProtectTime(600000)
    loot = IPY_SingleItem.IPY_ItemFactory().CreateItem(3001)
    tag = b"loot\x00%d" % npc.GetID()
    ground = items.AddDropItem(npc.GetPosX(), npc.GetPosY(), loot, len(tag), tag)
    if not _ground_tried:
        _ground_tried.append(True)
        _ground_views(items, ground, tag)
    ground.SetOwnerType(1)
    ground.SetOwnerID(min(seen))
    ground.SetByObj(2, npc.GetID())
    print("ground drop", ground.GetID(), ground.GetGameObjType(), ground.GetOwnerID(), ground.GetPosX(),
          ground.GetPosY(), items.GetMapItemCount(), flush=True)


_ground_tried = []


def _ground_views(items, ground, tag):
    # The ground-item views' edges, tried once on the first drop.
    import IPY_SingleItem
    got = [items.AddDropItem(1, 1, None, 4, b"abcd") is None, ground.GetUserData() == tag,
           ground.SetUserData(257, b"x" * 300), ground.SetUserData(5, b"ab"), ground.GetUserData() == tag,
           ground.IsEmpty(), ground.GetRemainTick(ground.GetDropTick())]
    ground.SetOwnerType(300)
    got += [ground.GetOwnerType(), items.GetMapItemByIndex(items.GetMapItemCount()) is None,
            items.GetPoolItemByIndex(-1) is None]
    extra = items.AddDropItem(2, 2, IPY_SingleItem.IPY_ItemFactory().CreateItem(3001), 0, b"")
    extra_id = extra.GetID()
    got += [extra_id, extra.SetUserData(0, b""), extra.GetUserData(), items.GetMapItemCount()]
    extra.Disappear()
    try:
        extra.GetPosX()
        stale = "answered"
    except RuntimeError as e:
        stale = type(e).__name__
    got += [items.GetItemByID(extra_id) is None, items.GetMapItemCount(), stale]
    print("ground views", " ".join(str(g) for g in got), flush=True)


def OnPickUpItem(index, tick):
    # Only the owner takes a protected item: it goes into the first free slot of the item pack and the
    # pickup is shown; anyone else is told no.
    import IPY_ClientToServer
    import IPY_GameWorld1
    wanted = IPY_ClientToServer.IPY_PickUpItem().GetMapItemID()
    player = _player_at(index)
    items = IPY_GameWorld1.IPY_GameWorld().GetMapItemManager()
    ground = items.GetItemByID(wanted)
    if ground is None:
        player.Notify_PickupItemResult(wanted, 2)
        print("ground missing", player.GetPlayerID(), wanted, flush=True)
        return
    if ground.GetOwnerID() != player.GetPlayerID() and ground.GetRemainTick(tick) > 0:
        player.Notify_PickupItemResult(wanted, 1)
        print("ground refused", player.GetPlayerID(), wanted, flush=True)
        return
    pack = player.GetItemManager().GetPack(2)
    slot = next(pack.GetAt(i) for i in range(pack.GetMaxCount()) if pack.GetAt(i).IsEmpty())
    item = ground.GetItem()
    ground.SetDropItem(None)
    slot.AssignItem(item, True)
    player.PickupItem(ground)
    print("ground picked", player.GetPlayerID(), wanted, slot.GetItemTypeID(), items.GetItemByID(wanted) is None,
          items.GetMapItemCount(), flush=True)


# Player events and client packets print the pool index and the tick they were given.
def PlayerLogin(index, tick):
    # "sight": a player's login shows it to the players around it, and them to it.
    if _wants("sight"):
        _registry().GetPlayerByIndex(index).SetVisible(True)
        _refresh_sights()
    if _wants("sighttime"):
        # The client has its map: the player controller's sight passes take it in.
        player = _player_at(index)
        player.SetVisible(True)
        player.SetMapLoadOK(True)
    if _wants("npc") or _wants("npcsee"):
        # The client has its map: the player sees the NPCs around it.
        player = _player_at(index)
        player.SetVisible(True)
        player.SetMapLoadOK(True)
        player.RefreshView()
    _say("PlayerLogin", "%d %d" % (index, tick))
    if _wants("playerroad"):
        # The scripts' end of a login: ready, the balance side told, the client shown its player.
        player = _player_at(index)
        player.SetInitOK(True)
        player.BalanceServer_PlayerLoginInitOK()
        player.Sync_ClientPlayerLogin()
        player.EndLoadMap()
        player.RealTimeBackupSinglePlayerLogic(os.path.join(_here, "road_single.mdat"))
        print("road login", index, player.GetInitOK(), flush=True)
    if _wants("exam"):
        # Ready at once, with a quiz mark of its own and its account as the scripts read it.
        player = _player_at(index)
        player.SetInitOK(True)
        player.GetPlayerExam().SetMark(player.GetPlayerID() * 100)
        account = player.GetAccountData()
        print("exam account", player.GetPlayerID(), account.GetOperator(), account.GetAreaID(),
              account.GetClientVersion(), flush=True)
    if _wants("roadinput"):
        _road_input(_player_at(index))
    if _wants("belongings"):
        _belongings(_player_at(index))
    if _wants("items"):
        _move_item(_player_at(index))
    if _wants("summon"):
        _summon_beside(_player_at(index), tick)
    if _wants("trucklink"):
        _truck_link(_player_at(index))
    if _wants("npcsummon"):
        _npc_summons()
    if _wants("npcskills"):
        _npc_skills()
    if _wants("drop"):
        _drop_from_pack(_player_at(index))
    if _wants("petviews"):
        _pet_beside(_player_at(index))
    if _wants("battle"):
        _battle(_player_at(index))
    if _wants("worldsends"):
        _world_sends(_player_at(index))
    if _wants("mail") or _wants("mailtake"):
        _player_at(index).DataServer_GetMailListReq()
    if _wants("pets"):
        # The scripts' end of a login: the player is ready, so its saves come from its live pets.
        _player_at(index).SetInitOK(True)
        print("pets ready", index, flush=True)
    if _wants("answers"):
        _answers(_player_at(index))
    if _wants("trade"):
        import HarnessTrade
        HarnessTrade.login(_player_at(index))
    if _wants("npctalk"):
        import HarnessNPCTalk
        HarnessNPCTalk.login(_player_at(index))
    if _wants("horse"):
        import HarnessHorse
        HarnessHorse.login(_player_at(index))
    if _wants("stall"):
        import HarnessStall
        HarnessStall.login(_player_at(index))
    for leaving in ("party", "holder", "bigtruck", "staleevent"):
        if _wants(leaving):
            import HarnessLeaving
            getattr(HarnessLeaving, leaving)(_player_at(index))
    for switch, step in (("talkpar", "talk_par"), ("keptvector", "kept_vector"), ("keptviews", "kept_views"),
                         ("poolstate", "pool_state")):
        if _wants(switch):
            import HarnessKept
            getattr(HarnessKept, step)(_player_at(index))
    if _wants("remap"):
        # Another line of this map, line 2; the balance server's answer raises the next step.
        _player_at(index).ResetWorldPosReq(1001, 30, 40, 7, 2, "hop")
        print("remap asked", index, flush=True)
    _fail_first("PlayerLogin")


_failed_once = set()


def _fail_first(name):
    # "firstfails": the first player's call of the event raises once its work is done; the next
    # player's call must still be made.
    if _wants("firstfails") and name not in _failed_once:
        _failed_once.add(name)
        raise ValueError("harness raised in the first " + name)


def _summon_beside(player, tick):
    # "summon": a wolf of the player's own stands beside it; the player sees around it first.
    player.SetVisible(True)
    player.SetMapLoadOK(True)
    player.RefreshView()
    summon = player.SummonNewNPC()
    summon.SetNPCTypeID(5001)
    summon.SetBornTime(tick)
    summon.SetLastTime(60000)
    summon.Reborn(player.GetPosX() + 1, player.GetPosY())
    summon.SetOwner(None)
    ownerless = summon.GetOwner()
    summon.SetOwner(player)
    # And its escort truck, two steps away, found again through the all-copies index.
    import IPY_GameWorld1
    truck = player.SummonTruck()
    truck.SetNPCTypeID(5001)
    truck.SetName("cart")
    truck.SetMoney(500)
    truck.Reborn(player.GetPosX() + 2, player.GetPosY())
    _refresh_sights()
    found = IPY_GameWorld1.IPY_GameWorld().GetAllFbNPCManager().FindTruckByID(player.GetPlayerID() * 10)
    print("summon made", player.GetPlayerID(), summon.GetID(), summon.GetOwner().GetID(), summon.GetLV(),
          ownerless, flush=True)
    print("truck made", truck.GetID(), truck.GetOwnerID(), found.GetMoney(), found.GetName(), flush=True)
    if _wants("truck"):
        _report_truck(player, truck)


def _report_truck(player, truck):
    # "truck": the truck becomes the player's and is reported to the GameServer; the state and the
    # message keep their low 8 bits there.
    player.SetTruck(truck)
    truck.SetCountry(4)
    truck.SetMoneyType(2)
    truck.SetMode(3)
    truck.GameServer_Sync_TruckAppear()
    truck.GameServer_Sync_TruckState(300)
    truck.GameServer_TruckMsg(258)
    truck.GameServer_Sync_TruckMapID()
    print("truck reported", player.GetTruck().GetID(), flush=True)


def ChangeMapInit(index, tick):
    _say("ChangeMapInit", "%d %d" % (index, tick))
    if _wants("horse"):
        import HarnessHorse
        HarnessHorse.arrived(_player_at(index))
    if _wants("truck"):
        # The arrival's truck is made again beside the player and shown to those around.
        player = _player_at(index)
        player.SetVisible(True)
        player.SetMapLoadOK(True)
        player.InitChangeMapPlayerSummonInfo()
        _refresh_sights()
        truck = player.GetTruck()
        print("truck arrived", truck.GetID(), truck.GetOwnerID(), truck.GetMoney(), truck.GetMoneyType(),
              truck.GetMode(), truck.GetName(), truck.GetHP(), truck.GetNPCID(), flush=True)


def _npc_summons():
    # "npcsummon": the first wolf summons wolves of its own; a fresh count replaces its list, and its
    # death ends every summon it made.
    import IPY_GameWorld1
    npcs = IPY_GameWorld1.IPY_GameWorld().GetNPCManager()
    wolf = npcs.FindGameNPCByNPCID(5001)
    none = wolf.AddSummonCount(0, 5001, 3)
    made = wolf.AddSummonCount(2, 5001, 3)
    listed = wolf.GetSummonCount()
    owned = npcs.GetSummonNPCAt(0).GetOwner().GetID() == wolf.GetID()
    second = wolf.GetSummonNPCAt(1)
    # Its own list through its view: by place and by id, None past the end or for another's id.
    own_list = (second.GetOwner().GetID() == wolf.GetID(), wolf.FindSummonByID(second.GetID()).GetID() ==
                second.GetID(), wolf.GetSummonNPCAt(2) is None, wolf.FindSummonByID(wolf.GetID()) is None)
    reset = wolf.SetSummonCount(1, 5001, 2)
    after_set = (wolf.GetSummonCount(), npcs.GetSummonNPCCount())
    wolf.SetDead(0, 0, 0)
    print("npc summons", wolf.GetID(), none, made, listed, owned, reset, after_set[0], after_set[1],
          wolf.GetSummonCount(), npcs.GetSummonNPCCount(), "own", *own_list, flush=True)


def _skills_of(npc):
    skills = npc.GetSkillManager()
    held = [skills.GetSkillByIndex(i) for i in range(skills.GetSkillCount())]
    return ",".join("%d:%d" % (s.GetSkillID(), s.GetSkillTypeID()) for s in held) or "-"


def _npc_skills():
    # "npcskills": an NPC holds the skills of its type: the map's wolves from their refresh point, and
    # a summon whose type changes holds the new type's skills only.
    import IPY_GameWorld1
    npcs = IPY_GameWorld1.IPY_GameWorld().GetNPCManager()
    wolf = npcs.FindGameNPCByNPCID(5001)
    wolves = [_skills_of(npcs.FindNPCByID(i)) for i in (1, 2, 3)]
    wolf.AddSummonCount(1, 5001, 1)
    summon = wolf.GetSummonNPCAt(0)
    made = _skills_of(summon)
    summon.SetNPCTypeID(5003)
    giant = _skills_of(summon)
    summon.SetNPCTypeID(5001)
    again = _skills_of(summon)
    found = wolf.GetSkillManager().FindSkillBySkillID(201)
    print("npc skills", " ".join(wolves), made, giant, again, found.GetSkillLV(), flush=True)


def _drop_from_pack(player):
    # "drop": a player with herbs in slot 0 and a staff in slot 1 of its item pack drops both where it
    # stands, unprotected. The herbs cannot lie twice; the staff goes into slot 5 straight from the
    # ground, and then its ground item expires.
    import IPY_GameWorld1
    pack = player.GetItemManager().GetPack(2)
    if pack.GetAt(0).IsEmpty():
        return
    items = IPY_GameWorld1.IPY_GameWorld().GetMapItemManager()
    items.SetProtectTime(0)
    x, y = player.GetPosX(), player.GetPosY()
    herbs = items.AddDropItem(x, y, pack.GetAt(0).GetItem(), 0, b"")
    twice = items.AddDropItem(x, y, herbs.GetItem(), 0, b"")
    staff = items.AddDropItem(x + 1, y, pack.GetAt(1).GetItem(), 0, b"")
    pack.GetAt(5).AssignItem(staff.GetItem(), True)
    staff.Disappear()
    print("drop made", herbs.GetID(), bool(pack.GetAt(0).IsEmpty()), twice is None, bool(pack.GetAt(1).IsEmpty()),
          pack.GetAt(5).GetItemTypeID(), items.GetMapItemCount(), flush=True)


def _truck_link(player):
    # "trucklink": the saved truck link as the login read it.
    print("truck link", player.GetPlayerID(), player.GetTruckID(), player.GetHorseLV(),
          player.GetTruckRemainTime(), player.GetTruckState(), player.GetTruckMoney(),
          player.GetTruckMoneyType(), player.GetTruckEventID(), player.GetTruckCalcStartTime(), flush=True)


def _pet_beside(player):
    # "petviews": the player's first pet, read through its views, is shown to its owner and summoned
    # one step beside it; a player without pets only looks around.
    player.SetVisible(True)
    player.SetMapLoadOK(True)
    player.RefreshView()
    pets = player.GetPetMgr()
    if pets.PetList_Cnt() == 0:
        _refresh_sights()
        print("pet none", player.GetPlayerID(), flush=True)
        return
    pet = pets.PetList_At(0)
    record = pet.GetRolePet()
    print("pet read", pets.PetList_Cnt(), record.PetID, record.PlayerID, record.NPCID, record.Name,
          record.PetIndex, pet.GetRolePetPackIndex(), pets.GetFightPet(), pets.PetList_At(pets.PetList_Cnt()),
          flush=True)
    pet.Sync_PetInfo()
    pet.Summon(player.GetPosX() + 1, player.GetPosY())
    _refresh_sights()
    import IPY_GameWorld1
    npcs = IPY_GameWorld1.IPY_GameWorld().GetNPCManager()
    listed = npcs.FindPetByID(pet.GetID())
    print("pet out", pets.GetFightPet().GetID(), pet.GetIsSummon(), pet.GetPosX() - player.GetPosX(),
          listed.GetRolePet().Name, listed.GetIsSummon(), flush=True)


def _npc_views():
    # The copy's NPCs as the manager lists them, and a hatred list driven through its view.
    import IPY_GameWorld1
    npcs = IPY_GameWorld1.IPY_GameWorld().GetNPCManager()
    first = npcs.FindGameNPCByNPCID(5001)
    print("npcs", npcs.GetNPCCount(), npcs.GetNormalNPCCount(), npcs.GetBossCount(),
          npcs.GetCustomNPCRefreshCount(), first.GetID(), first.GetName(), first.GetRefreshID(),
          first.GetMaxHP(), npcs.GetNPCDropCount(), first.GetCanDrop(), flush=True)
    angry = first.GetNPCAngry()
    angry.Init(3)
    angry.AddAngry(2, 2, 10, 0)
    angry.AddAngry(3, 2, 30, 0)
    angry.AddAngry(99, 2, 50, 0)
    angry.Resort(99)
    top = angry.GetAngryValueTag(0)
    print("npc angry", angry.GetAngryCount(), top.GetObjID(), top.GetAngryValue(),
          angry.GetLastResortTick(), flush=True)
    angry.Clear()


def _registry():
    import IPY_GameWorld1
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager()


def _refresh_sights():
    players = _registry()
    for i in range(players.OnlineCount()):
        players.OnlineAt(i).RefreshView()


# A client's move puts its player where it asks; every sight follows.
def OnPlayerMove(index, tick):
    import IPY_ClientToServer
    move = IPY_ClientToServer.IPY_CPlayerMove()
    _registry().GetPlayerByIndex(index).ChangePos(move.GetDestX(), move.GetDestY())
    _refresh_sights()
    if _wants("horse"):
        import HarnessHorse
        HarnessHorse.moved(_registry().GetPlayerByIndex(index))
    _say("PlayerMove", "%d %d %d" % (index, move.GetDestX(), move.GetDestY()))


def PlayerDisconnect(index, tick):
    _say("PlayerDisconnect", "%d %d" % (index, tick))
    if _wants("firstfails"):
        _player_at(index).DoDisconnect(0)
        _fail_first("PlayerDisconnect")
    if _wants("trade"):
        import HarnessTrade
        HarnessTrade.leaving(_player_at(index))
    if _wants("stall"):
        import HarnessStall
        HarnessStall.leaving(_player_at(index))
    if _wants("belongings") or _wants("items") or _wants("summon") or _wants("pets") or _wants("trucklink") \
            or _wants("petviews") or _wants("drop") or _wants("logout") or _wants("party") or _wants("holder") \
            or _wants("bigtruck") or _wants("trade") or _wants("stall") or _wants("keptviews") \
            or _wants("poolstate"):
        _player_at(index).DoDisconnect(0)
    if _wants("mailtake"):
        import HarnessMailTake
        HarnessMailTake.leaving(_player_at(index))
    if _wants("playerroad"):
        # The save goes out and the player leaves; the view then names nobody.
        player = _player_at(index)
        player.DoDisconnect(0)
        try:
            player.GetInitOK()
            print("road disconnect answered", index, flush=True)
        except RuntimeError as e:
            print("road disconnect", index, type(e).__name__, e.args, flush=True)


def PlayerChangeAction(index, tick):
    if _wants("staleevent"):
        print("staleevent ran", index, _player_at(index).GetPlayerID(), flush=True)


def PlayerCanResetWorldPos(index, tick):
    _say("PlayerCanResetWorldPos", "%d %d" % (index, tick))
    if _wants("horse"):
        _player_at(index).DoResetWorldPosAndClear()
    if _wants("remap"):
        # The player leaves with its save; the view then names nobody.
        player = _player_at(index)
        player.DoResetWorldPosAndClear()
        try:
            player.GetInitOK()
            pets = player.GetPetMgr()
            out = [pets.PetList_At(i) for i in range(pets.PetList_Cnt()) if pets.PetList_At(i).GetIsSummon()]
            print("remap kept answered", index, "pets out", len(out), "fight", pets.GetFightPet() is not None,
                  flush=True)
        except RuntimeError as e:
            print("remap gone", index, type(e).__name__, e.args, flush=True)


def _answers(player):
    # "answers": the copy's NPCs found again by their ids through the world view, three lines of data
    # map 1001 asked for (lines 1, 3 and 4), and the player held still, as a script does while it
    # waits for the balance side's answer.
    import IPY_GameWorld1
    world = IPY_GameWorld1.IPY_GameWorld()
    npcs = world.GetNPCManager()
    found = []
    for i in range(npcs.GetNPCCount()):
        npc = npcs.GetNPCByIndex(i)
        obj = world.GetObj(npc.GetID(), 2)
        found.append("%d:%s" % (npc.GetID(), "-" if obj is None else "%d/%d" % (obj.GetID(), obj.GetGameObjType())))
    print("answers getobj", player.GetPlayerID(), " ".join(found), world.GetObj(999999, 2) is None, flush=True)
    for line in (1, 3, 4):
        player.ResetWorldPosReq(1001, 30, 40, 7, line, "far")
    player.SetCanMove(False)
    print("answers asked", player.GetPlayerID(), flush=True)


def PlayerChangeMapFailCallback(index, tick):
    _say("PlayerChangeMapFailCallback", "%d %d" % (index, tick))
    if _wants("answers"):
        # Whether the refusal let the player move again; held still again for the next one.
        player = _player_at(index)
        print("answers refused", player.GetPlayerID(), player.GetCanMove(), flush=True)
        player.SetCanMove(False)


def _belongings(player):
    # A new player learns a skill, takes a quest and keeps a dictionary value; a player that has the
    # quest already shows what it brought along.
    skills = player.GetSkillManager()
    quest = player.FindMission(7)
    if quest is None:
        learned = skills.LearnSkillByID(101)
        skills.FindSkillBySkillID(101).SetRemainTime(1500)
        quest = player.AddMission(7)
        quest.SetState(2)
        quest.SetProperty("kills", 5)
        player.NomalDictAddProperty("vip", 3, 2)
        player.GetRepeatEvent(12).SetCurrentTime(4)
        formation = player.GetBattleFormationMgr().AddFormation(3)
        formation.SetIsActive(1)
        formation.SetLV(4)
        formation.SetPos1(100)
        print("belongings set", learned, flush=True)
        return
    # Titles and GM operations carry the time they were made, so they are tried and removed again.
    titles = player.GetDienstgradManager()
    title = titles.AddDienstgrad(30)
    titles.SetCurGradID(30)
    print("belongings titles", titles.AddDienstgrad(30).GetGradID(), titles.GetCount(), titles.AtGradID(0),
          titles.AtCreateTime(1), titles.GetCurGradID(), title.GetState(), flush=True)
    titles.DeleteDienstgrad(30)
    opers = player.GetGMOperManager()
    oper = opers.AddGMOper(3)
    oper.SetMsg("muted")
    print("belongings opers", opers.GetCount(), opers.GetAt(0).GetMsg(), oper.GetStartTime() == "", flush=True)
    opers.DeleteOper(3)
    skill = skills.FindSkillBySkillID(101)
    print("belongings read", skills.GetSkillCount(), skill.GetSkillName(), skill.GetRemainTime(), quest.GetState(),
          quest.GetProperty("kills"), player.NomalDictGetProperty("vip", -1, 2), player.NomalDictGetProperty("vip"),
          player.GetRepeatEventAt(0).GetEventName(), player.GetRepeatEvent(12).GetCurrentTime(),
          player.GetBattleFormationMgr().At(0).GetLV(), flush=True)


def ParseItemUserData(text):
    # The item's user-data text is a dictionary literal of texts.
    import ast
    return ast.literal_eval(text)


def _move_item(player):
    # Slot 0 of the item pack moves to slot 5; indexes outside the packs find nothing.
    items = player.GetItemManager()
    pack = items.GetPack(2)
    moved = pack.GetAt(5).PutIn(pack.GetAt(0))
    again = pack.GetAt(5).PutIn(pack.GetAt(0))
    outside = [items.GetPack(-1), items.GetPack(items.GetPackCount()), pack.GetAt(-1),
               pack.GetAt(pack.GetMaxCount())]
    slot = pack.GetAt(5)
    print("items moved", moved, again, slot.GetItemTypeID(), slot.GetUserAttrCount(3), slot.GetUserAttr(4),
          slot.GetItem().GetItemPlaceIndex(), pack.GetAt(0).IsEmpty(), outside.count(None), flush=True)
    # The pool: a new item, an unknown type, a copy of the moved item's record; both go back.
    import IPY_RoleItem
    import IPY_SingleItem
    factory = IPY_SingleItem.IPY_ItemFactory()
    made = factory.CreateItem(3001)
    copy = factory.AddItem(slot.GetB64ItemData())
    same = copy.GetUserData() == slot.GetUserData() and copy.GetGUID() == slot.GetGUID()
    unknown = factory.CreateItem(999999)
    made.Clear()
    copy.SetCount(0)
    try:
        made.GetCount()
        stale = "answered"
    except RuntimeError as e:
        stale = type(e).__name__
    # One identify result line goes to the client; a sell list keeps its pairs.
    identify = player.GetIdentifyManager()
    identify.SetCount(1)
    identify.GetItem(0).SetID(7)
    identify.SetResult(1)
    identify.NotifyIdentifyResult()
    sell = IPY_RoleItem.IPY_SellItemList()
    sell.AddItem(1, 2)
    print("items made", same, unknown is None, stale, identify.GetItem(1) is None, flush=True)
    # The account prize the DataServer sent before is the player's compensation of type 1.
    prizes = [player.GetExpiationAt(i) for i in range(player.GetExpiationCount())]
    print("items prizes", [(p.GetItemTypeID(), p.GetCount(), p.GetIsBind(), p.GetExpiationType(), p.GetAccID())
                           for p in prizes], player.GetExpiationAt(len(prizes)) is None, flush=True)
    player.ClearExpiation()


def _road_input(player):
    # Values wider than their fields, None texts and wrong arguments, as scripts may pass them.
    player.Kick(270)
    player.Interface_SaveCard(300, None, None)
    player.NotifyMiddle(5, None)
    player.SetDead()
    player.Sit()
    player.Stand()
    player.SetIsNeedProcess(7)
    outcomes = []
    for call in (lambda: player.SetDead("x"), lambda: player.Kick(2 ** 40),
                 lambda: player.SetIsNeedProcess(None)):
        try:
            call()
            outcomes.append("ok")
        except Exception as e:
            outcomes.append(type(e).__name__)
    print("road input", player.GetIsNeedProcess(), player.GetHaveGameBuff(), " ".join(outcomes), flush=True)


def _player_at(index):
    import IPY_GameWorld1
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def OnInitMapOK(index, tick):
    import IPY_ClientToServer
    _say("ClientPacket", "%d %d %d" % (index, tick, IPY_ClientToServer.IPY_CInitMapOK().GetMapID()))


_seen_players = set()
_kept_views = []


_frame_times = []


def GameWorldProcess(*args):
    if _wants("frametimes"):
        _frame_time(args[-1] if args else 0)
    if _wants("sight"):
        _refresh_sights()
    _say("GameWorldProcess", args[-1] if args else "")
    if _wants("sighttime"):
        import IPY_GameWorld1
        world = IPY_GameWorld1.IPY_GameWorld()
        timing = world.GetDBMapServerInfoManager().GetDBMapServerInfo(1001, "PlayerSightRefresh")
        print("sight time", timing.GetValue(), flush=True)
    if _wants("views"):
        _views()
    if _wants("exam"):
        _exam()


def _frame_time(tick):
    # "frametimes" (with the world's process tick set below a frame): one line per frame, the
    # machine's monotonic clock and the frame's tick, in frame_times.txt beside this file.
    if not _frame_times:
        _frame_times.append(open(os.path.join(_here, "frame_times.txt"), "a", buffering=1))
    _frame_times[0].write("%.6f %d\n" % (time.monotonic(), tick))


def _views():
    # Inside the copy's step the default world view is that copy: every player in it is found by
    # id, and one player view is kept to be tried again once nobody is online.
    import IPY_GameObj
    import IPY_GameWorld1
    world = IPY_GameWorld1.IPY_GameWorld()
    players = world.GetMapCopyPlayerManager()
    for i in range(players.GetPlayerCount()):
        player = players.GetPlayerByIndex(i)
        pid = player.GetPlayerID()
        if pid in _seen_players:
            continue
        _seen_players.add(pid)
        obj = world.GetObj(pid, 1)
        # A free object view bound through the player's handle answers as the player.
        free = IPY_GameObj.IPY_GameObj()
        free.SetObjInstance(player.GetBaseInstance())
        print("view", pid, player.GetLV(), player.GetPlayerName(), obj.GetID() if obj else None,
              world.GetCurGameWorldIndex(), free.GetID(), flush=True)
        _kept_views.append((player, player.GetBaseInstance()))
    if _kept_views and world.GetPlayerManager().OnlineCount() == 0:
        kept, handle = _kept_views.pop()
        try:
            print("kept answered", kept.GetLV(), flush=True)
        except RuntimeError as e:
            print("kept", type(e).__name__, e.args, flush=True)
        # The handle names the player that left: it binds nothing.
        free = IPY_GameObj.IPY_GameObj()
        free.SetObjInstance(handle)
        try:
            print("handle answered", free.GetID(), flush=True)
        except RuntimeError as e:
            print("handle", type(e).__name__, e.args, flush=True)


_exam_done = []


def _exam():
    # Once two players are ready in this copy: the copy's quiz goes to both, they are ranked, and
    # the copy's and the country's notices go out.
    import IPY_GameWorld1
    world = IPY_GameWorld1.IPY_GameWorld()
    players = world.GetMapCopyPlayerManager()
    if _exam_done or players.GetPlayerCount() < 2:
        return
    if not all(players.GetPlayerByIndex(i).GetInitOK() for i in range(players.GetPlayerCount())):
        return
    _exam_done.append(True)
    exam = players.GetPlayerExam()
    exam.SetSubjectIndex(3)
    exam.SetSubject("2+2?")
    exam.AddOption("4")
    exam.AddOption("22")
    players.Broadcast_BeginExam()
    players.Broadcast_SubjectToAllPlayer()
    players.SortExamPlayerAndBroadcastAll(1)
    params = IPY_GameWorld1.IPY_NotifyCodeList()
    params.AddInt(5)
    params.AddStr("ab")
    players.BroadcastFB_NotifyCode("FbKey", params)
    players.Broadcast_EndExam()
    registry = world.GetPlayerManager()
    registry.BroadcastCountry_NotifyCode(1, 70000, "CountryKey", params)
    registry.GameServer_QueryPlayerResult(9, 2, 77, "who", "0123456789", 4)
    registry.GameServer_QueryPlayerResult(9, 2, 77, "who", "xy", 50)
    ranks = [(players.GetPlayerByIndex(i).GetPlayerID(),
              players.GetPlayerByIndex(i).GetPlayerExam().GetBillboardIndex())
             for i in range(players.GetPlayerCount())]
    print("exam ranked", " ".join("%d:%d" % r for r in sorted(ranks)), players.GetSendSubjectTick() > 0,
          flush=True)


_fly_targets = {}


def _battle(player):
    # "battle": the buffs the login read and a debuff added here, a damage list filled here, a skill
    # used on the player's tile with one hit, and a flying object launched at the player.
    import IPY_GameObj
    import IPY_GameWorld1
    buffs = player.GetBuffState()
    buff = buffs.GetBuff(0)
    print("battle buffs", buffs.GetBuffCount(), buff.GetBuffID(), buff.GetRemainTime(), buff.GetValue(),
          buff.GetLayer(), buff.GetOwnerID(), buffs.GetBuff(buffs.GetBuffCount()), flush=True)
    debuffs = player.GetDeBuffState()
    added = debuffs.AddBuff(201, 0, 1, 0)
    print("battle debuff", debuffs.GetBuffCount(), added.GetBuffID(), debuffs.FindBuff(20).GetBuffID(),
          flush=True)
    hurts = player.GetPlayerHurtList()
    hurts.AddHurtValue(7, 1, 100, 0)
    hurts.AddHurtValue(9, 2, 50, 0)
    hurts.AddHurtValue(7, 1, 100, 0)
    top = hurts.GetMaxHurtValue()
    last = hurts.GetLastTimeHurtValue()
    print("battle hurts", hurts.GetHurtCount(), top.GetValueID(), top.GetHurtValue(), last.GetValueID(),
          last.GetValueType(), last.GetHurtValue(), flush=True)
    x, y = player.GetPosX(), player.GetPosY()
    hits = IPY_GameObj.IPY_HurtList()
    hits.AddHurt(2, 55, 1, 300, 0, 700, 0)
    player.View_UseSkillPos(101, 3, x, y, hits)
    flies = IPY_GameWorld1.IPY_GameWorld().GetGameFlyObjManagerByFbIndex(0)
    fly = flies.AddGameFlyObj(1, x - 5, y)
    _fly_targets[fly.GetID()] = player.GetPlayerID()
    print("flyobj launched", fly.GetID(), fly.GetGameObjType(), fly.GetPosX(), fly.Move(x, y), flush=True)


def FlyObjAttack(fly_id, tick):
    # The hit list as the step left it; the player hit uses a skill of the object's id, for the test
    # to see on the wire.
    import IPY_GameWorld1
    world = IPY_GameWorld1.IPY_GameWorld()
    fly = world.GetGameFlyObjManager().GetFlyObjByID(fly_id)
    hit = fly.GetAttactObjByIndex(0)
    print("flyobj hit", fly_id, fly.GetAttactListCount(), hit.GetID(), hit.GetGameObjType(), fly.GetPosX(),
          flush=True)
    player = world.GetPlayerManager().FindPlayerByID(hit.GetID())
    if player is not None and _fly_targets.get(fly_id) == hit.GetID():
        player.View_UseSkill(900 + fly_id)
def _world_sends(player):
    # The world's records for the servers, then a mirror of the player: made from its save text,
    # found by id, and removed again; removing the real player does nothing. The results go to the
    # GameServer as a message.
    import IPY_GameWorld1
    world = IPY_GameWorld1.IPY_GameWorld()
    world.SendGameServerMsg("hello")
    world.SendGameServerGeneralPack(3, "abcdef")
    world.SendToSubjectMapInit(9)
    world.GameServer_AddGameWorldDrop(70000, 6, 7)
    world.RouteServer_ChangeMapAnswer(3, 4, "ok")
    world.DataServer_FunctionGrade("fn")
    world.DataServer_TalkTrace("worldchat", player, None, "hi")
    world.DataServer_TalkTrace("none", None, player, "lost")
    world.DataServer_Rec(5, 6, 7, "")
    world.DataServer_HugeTradeRec(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
    world.GameServer_MapServerState()
    world.SendHeartBeat()
    try:
        world.CreateMirrorPlayer("", 70000, 1)
        overflow = "none"
    except OverflowError as e:
        overflow = str(e)
    bound = IPY_GameWorld1.IPY_GameWorld(0)
    registry = world.GetPlayerManager()
    online = registry.OnlineCount()
    mirror = bound.CreateMirrorPlayer(player.GetPackData(), 20, 21)
    mirror_id = mirror.GetPlayerID()
    found = registry.FindPlayerByID(mirror_id)
    made = "%d %d %d %d %d" % (mirror_id >= 100000000, mirror.GetRealPlayerID(), player.GetRealPlayerID(),
                               found is not None and found.GetRealPlayerID() == player.GetPlayerID(),
                               registry.OnlineCount() - online)
    player.DeleteMirror()
    kept = registry.FindPlayerByID(player.GetPlayerID()) is not None
    mirror.DeleteMirror()
    gone = registry.FindPlayerByID(mirror_id) is None
    changemap = "%d %d %d %d" % (player.GetChangeMapErrorCode(), player.GetChangeMapTakeTruck(),
                                 player.GetLastMapPlayerVehicle(), player.GetLastMapPlayerRidehorseState())
    player.SetChangeMapTakeTruck(1)
    # Without the event shell the sends answer False and log the data they were given; a traffic type
    # the monitor does not know counts nothing.
    shell = world.EventShell_SendEvent(7, "AB", 5)
    shell_ex = world.EventShell_SendEventEx("evt", 1, "C", 1)
    world.BeginPyNetTrafficMonitor(3)
    unknown_traffic = world.EndPyNetTrafficMonitor(4)
    world.EventReport_SetEventReportParam("a", "b")
    world.EventReport_EventReport("a", "b", "c", "d", 1, "e")
    services = "%d %d %d %d %d" % (shell, shell_ex, unknown_traffic, world.GetDebugLevel(),
                                   world.GetSendPacketQueueCnt() >= 0 and world.GetRecvPacketQueueCnt() >= 0)
    world.SendGameServerMsg("mirror %s kept %d gone %d online %d changemap %s truck %d services %s overflow %s" % (
        made, kept, gone, registry.OnlineCount() - online, changemap, player.GetChangeMapTakeTruck(), services,
        overflow))


def _report(text):
    import IPY_GameWorld1
    IPY_GameWorld1.IPY_GameWorld().SendGameServerMsg(text)


def DataServer_MailList(index, tick):
    # The mailbox as the views show it goes to the GameServer as a message; the client gets the list;
    # a mail with one attachment is written and sent, the first mail's details asked for, and the
    # copy's system mail sent as no player.
    if _wants("mailtake"):
        import HarnessMailTake
        return HarnessMailTake.listed(_player_at(index))
    player = _player_at(index)
    box = player.GetPlayerMail()
    mails = [box.At(i) for i in range(box.Count())]
    _report("mail list %d %s waiting %d none %d" % (
        box.Count(), ",".join("%s:%s:%d:%d" % (m.GetMailID(), m.GetTitle(), m.GetMailType(), m.GetExistTime())
                              for m in mails),
        player.GetWaitingForDBMailType(), box.At(box.Count()) is None))
    player.Sync_AllMail()
    edit = player.GetPlayerEditMail()
    edit.Clear()
    edit.SetMailID("E-" + mails[0].GetMailID())
    edit.SetReceverID(900)
    edit.SetSenderName(player.GetPlayerName())
    edit.SetTitle("hi")
    edit.SetContent("see attached")
    edit.SetMoney(250)
    edit.SetLetterType(1)
    item = edit.AddMailItem()
    item.SetItemID(5001)
    item.SetItemGUID("GUID-1")
    item.SetCount(3)
    item.SetCurDurg(1500)
    item.SetMaxDurg(3000)
    item.SetStone(0, 11)
    item.SetStone9(99)
    item.SetMaker(player.GetPlayerID())
    item.SetMakerName("smith")
    item.SetUserData("{'a':1}", 4)
    player.GameServer_SendMail(edit)
    try:
        player.GameServer_SendMail(None)
        refused = "no"
    except RuntimeError:
        refused = "yes"
    player.DataServer_GetMailDetailReq(mails[0].GetMailID())

    import IPY_GameWorld1
    world_mail = IPY_GameWorld1.IPY_GameWorld().GetMail()
    system = world_mail.GetSystemMail()
    system.Clear()
    system.SetMailID("SYS-1")
    system.SetReceverID(player.GetPlayerID())
    system.SetSenderName("system")
    system.SetTitle("notice")
    system.SetContent("welcome")
    system.SetContentUseSysMessage(1)
    world_mail.GameServer_SendMail(system)
    same = world_mail.GetSystemMail().GetTitle() == "notice"
    _report("mail sent refused %s waiting %d same %d" % (refused, player.GetWaitingForDBMailType(), same))


def DataServer_MailDetail(index, tick):
    # The opened mail as the views show it, then shown to the client.
    if _wants("mailtake"):
        import HarnessMailTake
        return HarnessMailTake.detailed(_player_at(index))
    player = _player_at(index)
    mail = player.GetCurrentMailFromDataServer()
    items = [mail.GetMailItem(i) for i in range(mail.GetMailItemCount())]
    shown = ",".join("%d:%d:%s:%d" % (i.GetItemID(), i.GetCount(), i.GetUserData(), i.GetUserDataLen())
                     for i in items)
    _report("mail detail %s %s %d %d items %s waiting %d" % (
        mail.GetMailID(), mail.GetContent(), mail.GetMoney(), mail.GetIsLoaded(), shown,
        player.GetWaitingForDBMailType()))
    player.Sync_CurrentMail(mail.GetMailID())
