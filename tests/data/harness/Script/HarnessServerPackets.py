# The GameServer's packets as the server scripts read them: each function reads its packet through
# the record's view and tells the player at the packet's index what it read, with a notice.
import IPY_GameServerToMapServer as records
import IPY_GameWorld1


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def OnHour(index, tick):
    time = records.IPY_MOnHour().GetTime()
    print("server hour", index, time, records.GettagMOnHour() is not None, flush=True)
    _player(index).Notify(len(time), "hour " + time)


def OnFriendInfo(index, tick):
    info = records.IPY_MFriendInfo()
    count = info.GetFriendCnt()
    # Each list call overwrites the one element view: read an element before asking for the next.
    friends = []
    for i in range(count):
        friend = info.GetFriend(i)
        friends.append("%d:%d:%d" % (friend.GetPlayerID(), friend.GetFriendValue(), friend.GetFriendLV()))
    outside = info.GetFriend(count)
    friends.append("%d:%d:%d" % (outside.GetPlayerID(), outside.GetFriendValue(), outside.GetFriendLV()))
    last = info.GetFriend(count - 1)
    print("server friends", index, info.GetPlayerID(), count, flush=True)
    _player(index).Notify(last.GetFriendValue(), "friends of %d: %s" % (info.GetPlayerID(), " ".join(friends)))
