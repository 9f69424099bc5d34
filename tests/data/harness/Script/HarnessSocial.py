# Friends, the family and the billboards as the scripts drive them. The client's family search (15/13)
# carries "<case number> <command> <arguments>": the command calls the player's methods and prints
# "social <number> <what the getters read back>", then the player's client gets the end-of-case mark
# FE FD and the case number, after everything the command sent.
import struct

import IPY_ClientToServer
import IPY_GameWorld1


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _friends(player):
    # Every entry in list order, and what lies just past the list.
    count = player.GetFriendCount()
    ids = []
    for i in range(count):
        entry = player.GetFriendAt(i)
        ids.append("%d:%d:%d" % (entry.GetFriendID(), entry.GetFriendValue(), entry.GetFriendLV()))
    return "[%s] %d %s" % (",".join(ids), count, player.GetFriendAt(count) is None)


def _add(player, words):
    added = [player.AddFriend(int(w)) for w in words]
    return " ".join("None" if a is None else str(a.GetFriendID()) for a in added) + " " + _friends(player)


def _set(player, friend_id, value, level):
    entry = player.FindFriend(friend_id)
    if entry is None:
        return "None"
    entry.SetFriendValue(value)
    entry.SetFriendLV(level)
    again = player.FindFriend(friend_id)
    return "%s %s" % (again.GetFriendValue() == value and again.GetFriendLV() == level, _friends(player))


def _rekey(player, old, new):
    player.FindFriend(old).SetFriendID(new)
    found = player.FindFriend(new)
    return "%s %s %s" % (found is not None and found.GetFriendID() == new, player.FindFriend(old) is None,
                         _friends(player))


def _stale(player, friend_id):
    # A view kept over the list's clear fails its check; the list is empty after it.
    kept = player.FindFriend(friend_id)
    player.ClearFriend()
    try:
        kept.GetFriendID()
        result = "read"
    except RuntimeError:
        result = "RuntimeError"
    return "%s %s" % (result, _friends(player))


def _family(player, name):
    player.SetFamilyName(name)
    player.Notify_FamilyNameRefresh()
    return player.GetFamilyName()


def _family_info(player, member_level):
    player.SetFamilyMemberLV(member_level)
    player.Notify_FamilyInfoRefresh()
    player.View_FamilyInfoRefresh()
    player.Notify_FamilyMemberLVRefresh()
    return player.GetFamilyMemberLV()


def _requests(player, view_state, billboard_state, watch):
    player.GameServer_SetPlayerViewFamilyState(view_state)
    player.GameServer_ViewAllFamily()
    player.GameServer_SetWatchBillboardState(billboard_state)
    player.GameServer_WatchBillboard(watch)
    player.GameServer_LVUpFamily()
    return "%d %d" % (player.GetViewFamilyState(), player.GetWatchBillboardState())


def _windows(player):
    player.Frm_InputFamilyName()
    player.View_InputFamilyContributeFrm()
    player.View_XiHongMing()
    return "shown"


def _values(player, value):
    # Each value as stored and read back; the family level and the two record values tell the player.
    player.SetFamilyLV(value)
    player.SetFriendFavor(value + 1)
    player.SetLastWeekFamilyActiveValue(value + 2)
    player.SetFamilyLastWeekActiveValue(value + 3)
    player.SetTeamPrivity(value + 4)
    return "%d %d %d %d %d" % (player.GetFamilyLV(), player.GetFriendFavor(), player.GetLastWeekFamilyActiveValue(),
                               player.GetFamilyLastWeekActiveValue(), player.GetTeamPrivity())


def _saved(player):
    return "%s %d %d %d %d %d %d %s" % (player.GetFamilyName(), player.GetFriendFavor(),
                                        player.GetLastWeekFamilyActiveValue(), player.GetTeamPrivity(),
                                        player.GetFamilyLV(), player.GetFamilyMemberLV(),
                                        player.GetViewFamilyState(), _friends(player))


def _command(player, words):
    command, args = words[0], words[1:]
    numbers = lambda: [int(a) for a in args]
    if command == "add":
        return _add(player, args)
    if command == "friends":
        return _friends(player)
    if command == "set":
        return _set(player, *numbers())
    if command == "rekey":
        return _rekey(player, *numbers())
    if command == "stale":
        return _stale(player, *numbers())
    if command == "family":
        return _family(player, " ".join(args))
    if command == "familyinfo":
        return _family_info(player, *numbers())
    if command == "detail":
        player.GameServer_AddFamilyDetail(*numbers())
        return "sent"
    if command == "friendvalue":
        player.GameServer_AddFriendValue(*numbers())
        return "sent"
    if command == "enemy":
        player.GameServer_AddEnemy(int(args[0]), " ".join(args[1:]))
        return "sent"
    if command == "requests":
        return _requests(player, *numbers())
    if command == "windows":
        return _windows(player)
    if command == "wartime":
        player.Notify_FamilyWarTime(int(args[0]), args[1], int(args[2]))
        return "sent"
    if command == "values":
        return _values(player, *numbers())
    if command == "saved":
        return _saved(player)
    return "unknown " + command


def OnSocial(index, tick):
    words = IPY_ClientToServer.IPY_CSearchFamily().GetMsg().split()
    number = int(words[0])
    player = _player(index)
    try:
        answer = _command(player, words[1:])
    except Exception as error:  # the test reads the failure from the line
        answer = "raised %s %s" % (type(error).__name__, error)
    print("social %d %s" % (number, answer), flush=True)
    marker = b"\xfe\xfd" + struct.pack("<I", number)
    player.SendFakePack(marker, len(marker))
