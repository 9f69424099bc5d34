# Horses, trucks and team partners, switched on by "horse": Ann (1101) and Ben (1102) form a team, Cid
# (1103) stands beside them alone. A client's ride request (3/9) runs one step, chosen by its byte.
import IPY_ClientToServer
import IPY_GameWorld1

TEAM_ID = 5
PARTNERS = (1101, 1102)


def _world():
    return IPY_GameWorld1.IPY_GameWorld()


def _team():
    return _world().GetTeamManager().FindTeam(TEAM_ID)


def login(player):
    player.SetInitOK(True)
    player.SetMapLoadOK(True)
    player.SetVisible(True)
    pid = player.GetPlayerID()
    if pid in PARTNERS:
        _world().GetTeamManager().CreateTeam(TEAM_ID).AddMember(player)
    print("horse ready", pid, flush=True)


def _sync_partners(player, sync):
    # Each partner's client is told about the members it cannot see.
    team = _team()
    if team is None or team.FindMember(player.GetPlayerID()) is None:
        return
    for i in range(team.GetMemberCount()):
        member = team.GetMember(i)
        if member.GetPlayerID() != player.GetPlayerID():
            getattr(team, sync)(member)


def moved(player):
    print("horse moved", player.GetPlayerID(), player.GetPosX(), player.GetPosY(), flush=True)


def _truck(player):
    # Without a truck the get-on shows nothing; then one is summoned beside the player and taken.
    player.Sync_GetOnTruck(1)
    truck = player.SummonTruck()
    truck.SetNPCTypeID(5001)
    truck.SetName("cart")
    truck.Reborn(player.GetPosX() + 2, player.GetPosY())
    player.SetTruck(truck)
    player.SetPlayerVehicle(1)
    player.Sync_GetOnTruck(7)
    player.Sync_TruckPosInfo()
    player.Sync_TruckMsg(3)
    player.GameServer_RefreshTruckReq()
    print("horse truck", truck.GetID(), truck.GetPosX(), truck.GetPosY(), player.GetPlayerVehicle(), flush=True)


def _hurt(player):
    player.SetHP(345, 0, False)
    _sync_partners(player, "SyncMemberHPMP")
    print("horse hurt", player.GetPlayerID(), player.GetHP(), flush=True)


def OnRideHorse(index, tick):
    player = IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)
    step = IPY_ClientToServer.IPY_CRideHorse().GetRide()
    if step == 1:
        player.Sync_RideHorse()
        print("horse ride", player.GetPlayerID(), player.GetPlayerVehicle(), flush=True)
    elif step == 0:
        player.View_DownHorse()
        player.Sync_GetoffHorse()
        print("horse down", player.GetPlayerID(), flush=True)
    elif step == 2:
        _truck(player)
    elif step == 3:
        _hurt(player)
    elif step == 5:
        # The team's position refresh after a move, once the sights have followed it.
        _sync_partners(player, "SyncMemberPos")
        print("horse placed", player.GetPlayerID(), player.GetPosX(), flush=True)
    elif step == 4:
        # The riding state the scripts keep goes with the player to another server.
        player.SetPlayerRidehorseState(1)
        player.ResetWorldPosReq(1001, 30, 40, 7, 2, "ride")
        print("horse state", player.GetPlayerID(), player.GetPlayerRidehorseState(), flush=True)


def arrived(player):
    player.SetPlayerRidehorseState(player.GetLastMapPlayerRidehorseState())
    print("horse arrived", player.GetPlayerID(), player.GetLastMapPlayerVehicle(),
          player.GetLastMapPlayerRidehorseState(), player.GetPlayerRidehorseState(), flush=True)
