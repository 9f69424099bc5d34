# What a script keeps past the object that handed it out, driven from Harness.PlayerLogin: a talk
# message's parameter list kept past the message's explicit delete ("talkpar"), a view of each
# kind of a player's belongings kept past its logout and the reuse of its pool entry ("keptviews"),
# parameter vectors and iterators over any vector kept past their delete or while it changes
# ("keptvector"), and what a script changed on a player, its summon and its pet ("poolstate").
import IPY_GameObj
import IPY_GameWorld1
import _IPY_GameObj
import _IPY_GameWorld1


def _entries(params):
    found = IPY_GameWorld1.NotifyStrVector()
    params.AssignData(found)
    return [(entry.Value, entry.Text) for entry in found]


def talk_par(player):
    # The list outlives its message: it still holds what was added, takes more, and a message made
    # after the delete has a list of its own.
    msg = IPY_GameObj.IPY_TalkMsg()
    params = msg.GetMsgPar()
    params.AddInt(5)
    params.AddStr("five")
    _IPY_GameObj.delete_IPY_TalkMsg(msg)
    other = IPY_GameObj.IPY_TalkMsg()
    other.GetMsgPar().AddInt(9)
    other.GetMsgPar().AddInt(9)
    other.GetMsgPar().AddInt(9)
    params.AddInt(6)
    print("talkpar kept", _entries(params), "other", _entries(other.GetMsgPar()), flush=True)
    player.NotifyCode("kept_list", params)
    del params
    print("talkpar done", _entries(other.GetMsgPar()), flush=True)


# "keptviews": the first player (KEEPER) hands the script a view of each kind of thing it owns; it
# leaves, the next player takes its pool entry, and the script then uses every kept view. Each use
# must fail its check; none may reach the newcomer. Rows: name, how the view is taken from the
# keeper, and what is tried with it afterwards (a write wherever the view has one).
KEEPER = 821
_kept = {}


def _item_pack(player):
    return player.GetItemManager().GetPack(2)


def _new_item():
    import IPY_SingleItem
    return IPY_SingleItem.IPY_ItemFactory().CreateItem(3001)


def _game_obj(player):
    return IPY_GameWorld1.IPY_GameWorld().GetObj(player.GetPlayerID(), 1)


VIEW_ROWS = [
    ("IPY_Player", lambda p: p, lambda v, n: v.SetLV(9)),
    ("IPY_GameObj", _game_obj, lambda v, n: v.GetID()),
    ("IPY_Account", lambda p: p.GetAccountData(), lambda v, n: v.GetOperator()),
    ("IPY_RoleItemManager", lambda p: p.GetItemManager(), lambda v, n: v.InitPackType(1)),
    ("IPY_RolePack", _item_pack, lambda v, n: (v.SetCount(1), v.Sync_Refresh())),
    ("IPY_RoleItem", lambda p: _item_pack(p).GetAt(1), lambda v, n: v.AssignItem(n, True)),
    ("IPY_RoleItem held", lambda p: _item_pack(p).GetAt(0), lambda v, n: v.GetPlayerID()),
    ("IPY_SingleItem", lambda p: _item_pack(p).GetAt(0).GetItem(), lambda v, n: v.SetCount(7)),
    ("IPY_IdentifyManager", lambda p: p.GetIdentifyManager(), lambda v, n: (v.SetCount(1), v.NotifyIdentifyResult())),
    ("IPY_IdentifyItem", lambda p: (p.GetGamblingManager().SetCount(1), p.GetGamblingManager().GetItem(0))[1],
     lambda v, n: v.SetID(7)),
    ("IPY_Expiation", lambda p: p.GetExpiationAt(0), lambda v, n: v.GetItemTypeID()),
    ("IPY_PetExpiation", lambda p: p.GetPetExpiationAt(0), lambda v, n: v.GetNPCID()),
    ("IPY_SkillManager", lambda p: p.GetSkillManager(), lambda v, n: v.LearnSkillByID(101)),
    ("IPY_Skill", lambda p: p.GetSkillManager().AddOrFindSkill(101), lambda v, n: v.SetRemainTime(5)),
    ("IPY_BuffStateManager", lambda p: p.GetBuffState(), lambda v, n: v.AddBuff(101, 0)),
    ("IPY_Buff", lambda p: p.GetDeBuffState().AddBuff(101, 0), lambda v, n: v.SetValue(5)),
    ("IPY_PlayerHurtList", lambda p: p.GetPlayerHurtList(), lambda v, n: v.AddHurtValue(1, 1, 5, 0)),
    ("IPY_PlayerHurtValue", lambda p: (p.GetPlayerHurtList().AddHurtValue(1, 1, 5, 0),
                                       p.GetPlayerHurtList().GetHurtAt(0))[1], lambda v, n: v.SetHurtValue(9, 0)),
    ("IPY_RoleMission", lambda p: p.AddMission(7), lambda v, n: v.SetState(3)),
    ("IPY_RoleRepeatEvent", lambda p: p.GetRepeatEvent(12), lambda v, n: v.SetCurrentTime(5)),
    ("IPY_GMOperManager", lambda p: p.GetGMOperManager(), lambda v, n: v.AddGMOper(3)),
    ("IPY_GMOper", lambda p: p.GetGMOperManager().AddGMOper(4), lambda v, n: v.SetMsg("muted")),
    ("IPY_BattleFormation", lambda p: p.GetBattleFormationMgr(), lambda v, n: v.AddFormation(3)),
    ("IPY_BattleFormationData", lambda p: p.GetBattleFormationMgr().AddFormation(4), lambda v, n: v.SetLV(4)),
    ("IPY_DienstgradManager", lambda p: p.GetDienstgradManager(), lambda v, n: v.AddDienstgrad(30)),
    ("IPY_Dienstgrad", lambda p: p.GetDienstgradManager().AddDienstgrad(31), lambda v, n: v.SetExpireTime(5)),
    ("IPY_RolePetMgr", lambda p: p.GetPetMgr(), lambda v, n: v.PetList_Add(5001)),
    ("IPY_RolePet", lambda p: p.GetPetMgr().PetList_Add(5001), lambda v, n: v.SetGrade(3)),
    ("IPY_PlayerExam", lambda p: p.GetPlayerExam(), lambda v, n: v.SetMark(5)),
    ("IPY_TradeList", lambda p: p.GetTradeList(), lambda v, n: v.SetGold(5)),
    ("IPY_PlayerShop", lambda p: p.GetPlayerShop(), lambda v, n: v.SetShopName("mine")),
    ("IPY_PlayerShopItem", lambda p: (p.GetPlayerShop().AddSellItem(0, 1, 0, 0, 0), p.GetPlayerShop().GetSellItemAt(0))[1],
     lambda v, n: v.SetGold(9)),
    ("IPY_Friend", lambda p: p.AddFriend(900), lambda v, n: v.SetFriendLV(5)),
    ("IPY_PlayerMailList", lambda p: p.GetPlayerMail(), lambda v, n: v.AddMail("kept")),
    ("IPY_PlayerMail", lambda p: p.GetPlayerEditMail(), lambda v, n: v.SetTitle("kept")),
    ("IPY_MailItem", lambda p: p.GetPlayerEditMail().AddMailItem(), lambda v, n: v.SetItemID(3001)),
    # The keeper's summon ends with her; the newcomer's summon takes its pool entry.
    ("summon IPY_SummonNPC", lambda p: _summon(p), lambda v, n: v.SetNPCTypeID(5001)),
    ("summon IPY_NPCAngry", lambda p: _summon(p).GetNPCAngry(), lambda v, n: v.AddAngry(1, 1, 5, 0)),
    ("summon IPY_NPCAngrityValue", lambda p: _angry_value(_summon(p), p.GetPlayerID()),
     lambda v, n: v.SetAngryValue(9, 0)),
    ("summon IPY_SkillManager", lambda p: _summon(p).GetSkillManager(), lambda v, n: v.LearnSkillByID(101)),
    ("summon IPY_Skill", lambda p: _summon(p).GetSkillManager().AddOrFindSkill(101), lambda v, n: v.SetRemainTime(5)),
    ("summon IPY_BuffStateManager", lambda p: _summon(p).GetBuffState(), lambda v, n: v.AddBuff(101, 0)),
    ("summon IPY_Buff", lambda p: _summon(p).GetDeBuffState().AddBuff(101, 0), lambda v, n: v.SetValue(5)),
    ("summon IPY_PlayerHurtList", lambda p: _summon(p).GetPlayerHurtList(), lambda v, n: v.AddHurtValue(1, 1, 5, 0)),
]


def _summon(player):
    # One summon of the keeper's, beside it.
    if "summon" not in _summons:
        summon = player.SummonNewNPC()
        summon.SetNPCTypeID(5001)
        summon.Reborn(player.GetPosX() + 1, player.GetPosY())
        _summons["summon"] = summon
    return _summons["summon"]


_summons = {}


def _angry_value(summon, pid):
    angry = summon.GetNPCAngry()
    angry.Init(5)
    angry.AddAngry(pid, 1, 5, 0)
    return angry.GetAngryValueTag(0)


def kept_views(player):
    player.SetInitOK(True)
    pid = player.GetPlayerID()
    if pid == KEEPER:
        for name, take, _ in VIEW_ROWS:
            try:
                view = take(player)
            except Exception as e:
                print("kept unmade", name, type(e).__name__, e, flush=True)
                continue
            if view is None:
                print("kept unmade", name, None, flush=True)
                continue
            _kept[name] = view
        print("kept made", len(_kept), flush=True)
        return
    newcomer_item = _new_item()
    fresh = player.SummonNewNPC()
    fresh.SetNPCTypeID(5001)
    fresh.Reborn(player.GetPosX() + 1, player.GetPosY())
    for name, _, use in VIEW_ROWS:
        if name not in _kept:
            continue
        try:
            print("kept", name, "answered", use(_kept[name], newcomer_item), flush=True)
        except RuntimeError as e:
            print("kept", name, type(e).__name__, e.args, flush=True)
    print("kept tried", pid, player.GetItemManager().GetPack(2).GetAt(1).IsEmpty(), flush=True)


# "poolstate": what a script leaves on the first player (KEEPER) and on its summon and pet must not
# reach the next holder of their pool entries. Rows: name, the change made on the keeper (answering
# what the keeper then shows) and the reading taken the same way on the newcomer.
def _packs(player):
    manager = player.GetItemManager()
    first = manager.GetPackCount()
    manager.InitPackType(1)
    added = manager.GetPack(first)
    added.InitItems(3)
    added.GetAt(0).AssignItem(_new_item(), False)
    return manager.GetPackCount()


def _pack_slots(player):
    player.GetItemManager().GetPack(3).InitItems(5)
    return player.GetItemManager().GetPack(3).GetMaxCount()


def _hatred(pet):
    angry = pet.GetNPCAngry()
    held = [angry.GetAngryValueTag(i) for i in range(angry.GetAngryCount())]
    return "%d [%s]" % (len(held), " ".join("%d:%d" % (v.GetObjID(), v.GetAngryValue()) for v in held
                                            if v.GetObjID() != 0))


def _hated_pet(player):
    pet = _pets[player.GetPlayerID()]
    angry = pet.GetNPCAngry()
    angry.Init(3)
    angry.AddAngry(player.GetPlayerID(), 1, 50, 0)
    return _hatred(pet)


def _forbidden_summon(player):
    _own_summons[player.GetPlayerID()].ForbiddenSkillTypeList_Append(12)
    return _own_summons[player.GetPlayerID()].ForbiddenSkillTypeList_Count()


def _forbidden(player):
    player.ForbiddenSkillTypeList_Append(12)
    return player.ForbiddenSkillTypeList_Count()


STATE_ROWS = [
    ("packs", _packs, lambda p: p.GetItemManager().GetPackCount()),
    ("pack slots", _pack_slots, lambda p: p.GetItemManager().GetPack(3).GetMaxCount()),
    ("forbidden skill types", _forbidden, lambda p: p.ForbiddenSkillTypeList_Count()),
    ("summon forbidden skill types", _forbidden_summon,
     lambda p: _own_summons[p.GetPlayerID()].ForbiddenSkillTypeList_Count()),
    ("pet hatred", _hated_pet, lambda p: _hatred(_pets[p.GetPlayerID()])),
]

_own_summons = {}
_pets = {}


def pool_state(player):
    player.SetInitOK(True)
    pid = player.GetPlayerID()
    summon = player.SummonNewNPC()
    summon.SetNPCTypeID(5001)
    summon.Reborn(player.GetPosX() + 1, player.GetPosY())
    _own_summons[pid] = summon
    _pets[pid] = player.GetPetMgr().PetList_Add(5001)
    print("poolstate entries", pid, summon.GetIndex(), _pets[pid].GetIndex(), flush=True)
    for name, change, read in STATE_ROWS:
        try:
            shown = change(player) if pid == KEEPER else read(player)
        except Exception as e:
            shown = "%s %s" % (type(e).__name__, e)
        print("poolstate", pid, name, "=", shown, flush=True)
    print("poolstate done", pid, flush=True)


# "keptvector": a script keeps an iterator over a parameter vector, or one of its entries, past the
# vector's explicit delete, or iterates a vector filled from a message it deleted. Each use answers
# from the entries or raises; none reads what the delete freed.
def _filled(kind):
    vector = getattr(IPY_GameWorld1, kind)()
    msg = IPY_GameObj.IPY_TalkMsg()
    msg.GetMsgPar().AddInt(5)
    msg.GetMsgPar().AddStr("five")
    msg.GetMsgPar().AssignData(vector)
    return vector, msg


def _iterated(kind):
    vector, _ = _filled(kind)
    entries = iter(vector)
    first = next(entries)
    getattr(_IPY_GameWorld1, "delete_" + kind)(vector)
    return [(first.Value, first.Text)] + [(e.Value, e.Text) for e in entries]


def _entry(kind):
    vector, _ = _filled(kind)
    entry = vector[1]
    getattr(_IPY_GameWorld1, "delete_" + kind)(vector)
    return (entry.Value, entry.Text)


def _from_deleted_message(kind):
    vector, msg = _filled(kind)
    _IPY_GameObj.delete_IPY_TalkMsg(msg)
    return [(e.Value, e.Text) for e in vector]


VECTOR_ROWS = [("iterator", _iterated), ("entry", _entry), ("message", _from_deleted_message)]


# An iterator from begin(), end(), rbegin() or rend(), kept past the script's last reference to its
# vector or past the vector's explicit delete, read where it stands (value) or one step back (previous);
# "pastend" reads end() where it stands.
ITERATOR_ROWS = [("begin", "begin", "value"), ("end", "end", "previous"), ("rbegin", "rbegin", "value"),
                 ("rend", "rend", "previous"), ("pastend", "end", "value")]


def _made(kind):
    if kind == "IntVector":
        return IPY_GameWorld1.IntVector((5, 7))
    if kind == "DoubleVector":
        return IPY_GameWorld1.DoubleVector((5, 7.5))
    return _filled(kind)[0]


def _kept_iterator(kind, start, step, deleted):
    vector = _made(kind)
    it = getattr(vector, start)()
    if deleted:
        type(vector).__swig_destroy__(vector)
    del vector
    entry = getattr(it, step)()
    return (entry.Value, entry.Text) if hasattr(entry, "Text") else entry


# An iterator kept while the script changes its vector: grown past its storage (push_back or append
# inside a for loop), cleared or shortened, or handed back to insert() or erase() afterwards. Each
# reads an entry the vector holds now, stops, or is refused; none reads the storage the vector left.
def _grow(vector, count=100):
    for _ in range(count):
        vector.push_back(vector[0])


def _grown_for(vector):
    seen = 0
    for entry in vector:
        seen += 1
        if len(vector) < 40:
            vector.append(entry)
    return seen


def _last(vector):
    it = vector.end()
    it.decr()
    return it


def _unchanged(vector):
    pass


# Rows: name, how the iterator is taken, the change made to the vector, and what is tried after it.
CHANGE_ROWS = [
    ("grow begin", lambda v: v.begin(), _grow, lambda v, it: it.value()),
    ("grow iter", iter, _grow, lambda v, it: next(it)),
    ("grow rbegin", lambda v: v.rbegin(), _grow, lambda v, it: it.value()),
    ("grow for", iter, _unchanged, lambda v, it: _grown_for(v)),
    ("clear begin", lambda v: v.begin(), lambda v: v.clear(), lambda v, it: it.value()),
    ("pop end-1", _last, lambda v: v.pop(), lambda v, it: it.value()),
    ("insert grown", lambda v: v.begin(), _grow, lambda v, it: v.insert(it, v[1]).value()),
    ("erase end", lambda v: v.end(), _unchanged, lambda v, it: v.erase(it)),
    ("erase popped", _last, lambda v: v.pop(), lambda v, it: v.erase(it)),
    ("erase range", lambda v: v.end(), _unchanged, lambda v, it: v.erase(it, v.begin())),
]


def _changed(kind, take, change, use):
    vector = _made(kind)
    it = take(vector)
    change(vector)
    entry = use(vector, it)
    return (entry.Value, entry.Text) if hasattr(entry, "Text") else entry


def kept_vector(player):
    for kind in ("NotifyStrVector", "MsgParStrVector"):
        for name, use in VECTOR_ROWS:
            try:
                shown = use(kind)
            except Exception as e:
                shown = type(e).__name__
            print("keptvector", kind, name, shown, flush=True)
    for kind in ("IntVector", "DoubleVector", "NotifyStrVector", "MsgParStrVector"):
        for row, start, step in ITERATOR_ROWS:
            for deleted in (False, True):
                try:
                    shown = _kept_iterator(kind, start, step, deleted)
                except Exception as e:
                    shown = type(e).__name__
                print("keptvector", kind, row, "delete" if deleted else "del", shown, flush=True)
        for row, take, change, use in CHANGE_ROWS:
            try:
                shown = _changed(kind, take, change, use)
            except Exception as e:
                shown = type(e).__name__
            print("keptvector", kind, row, shown, flush=True)
    print("keptvector done", flush=True)
