# What a player that logs out leaves behind for the next player its pool entry serves, driven from
# Harness.PlayerLogin: a team of the copy ("party"), a summon and a truck one player hands to another
# ("holder"), the truck of a player whose id times ten passes the int range ("bigtruck"), an event
# queued for a player that leaves before it runs while a mirror takes its pool entry ("staleevent"),
# and likewise a client packet's script that makes such a mirror (staleask, from a machine note).
import IPY_GameWorld1

PARTY_ID = 77
FIRST = 801
SECOND = 802
_handed = {}


def _world():
    return IPY_GameWorld1.IPY_GameWorld()


def _id_of(view):
    return None if view is None else view.GetID()


def party(player):
    # 801 and 802 join; everyone ready at login reports what the team answers for 802 and has 801's
    # VIP level sent to the other members.
    player.SetInitOK(True)
    team = _world().GetTeamManager().CreateTeam(PARTY_ID)
    pid = player.GetPlayerID()
    if pid in (FIRST, SECOND):
        team.AddMember(player)
    print("party seen", pid, team.GetMemberCount(), _id_of(team.FindMember(SECOND)), flush=True)
    lead = team.FindMember(FIRST)
    if lead is not None:
        team.Sync_MemberRefreshProperty(lead, 113)


def _look_around(player):
    player.SetVisible(True)
    player.SetMapLoadOK(True)
    player.RefreshView()


def holder(player):
    # 801 summons a wolf and its truck; 802 is handed both; whoever comes next reports them and looks
    # around, so its client is shown whatever it might have inherited.
    _look_around(player)
    pid = player.GetPlayerID()
    npcs = _world().GetNPCManager()
    if pid == FIRST:
        summon = player.SummonNewNPC()
        summon.SetNPCTypeID(5001)
        summon.Reborn(player.GetPosX() + 1, player.GetPosY())
        truck = player.SummonTruck()
        truck.SetNPCTypeID(5001)
        truck.SetName("cart")
        truck.Reborn(player.GetPosX() + 2, player.GetPosY())
        _handed["summon"] = summon.GetID()
        _handed["truck"] = truck.GetID()
        print("holder made", summon.GetID(), truck.GetID(), flush=True)
        return
    summon = npcs.FindSummonNPCByID(_handed["summon"])
    truck = npcs.FindTruckByID(_handed["truck"])
    if pid == SECOND:
        summon.SetOwner(player)
        truck.SetOwner(player)
        print("holder handed", _id_of(summon.GetOwner()), _id_of(truck.GetOwner()), truck.GetOwnerID(), flush=True)
        return
    print("holder next", pid, "gone" if summon is None else _id_of(summon.GetOwner()), _id_of(truck.GetOwner()),
          truck.GetOwnerID(), flush=True)


def bigtruck(player):
    # A player past the int range of its truck id makes its truck and reports it; a later player finds
    # it under that id with its owner gone.
    npcs = _world().GetNPCManager()
    pid = player.GetPlayerID()
    if pid * 10 > 0x7FFFFFFF:
        truck = player.SummonTruck()
        truck.SetNPCTypeID(5001)
        truck.SetName("cart")
        truck.Reborn(player.GetPosX() + 2, player.GetPosY())
        truck.GameServer_Sync_TruckAppear()
        _handed["bigtruck"] = truck.GetID()
        print("bigtruck made", pid, truck.GetID(), truck.GetOwnerID(), _id_of(npcs.FindTruckByID(truck.GetID())),
              flush=True)
        return
    truck = npcs.FindTruckByID(_handed["bigtruck"])
    print("bigtruck after", pid, _id_of(truck), _id_of(truck.GetOwner()), truck.GetOwnerID(), flush=True)


def staleevent(player):
    # The action change queues the player's event; the player leaves and a mirror of it takes the
    # pool entry before the event runs. Only the mirror's own action change may reach the mirror.
    index = player.GetIndex()
    data = player.GetPackData()
    player.ChangeAction(3)
    player.DoDisconnect(0)
    mirror = IPY_GameWorld1.IPY_GameWorld(0).CreateMirrorPlayer(data, 20, 21)
    print("staleevent mirror", index, mirror.GetIndex(), mirror.GetPlayerID(), flush=True)
    mirror.ChangeAction(4)


def staleask(player):
    # A client packet's script logs the player out and makes a mirror of it, which takes the pool entry
    # while the player's next packets still wait in the script queue.
    index = player.GetIndex()
    data = player.GetPackData()
    player.DoDisconnect(0)
    mirror = IPY_GameWorld1.IPY_GameWorld(0).CreateMirrorPlayer(data, 20, 21)
    print("staleask mirror", index, mirror.GetIndex(), mirror.GetPlayerID(), flush=True)
    return mirror.GetPlayerID()
