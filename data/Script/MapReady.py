# The sample map declares itself ready once the server's start-up is complete: logins are taken
# from then on, and the balance side is told the map is prepared.
import IPY_GameWorld1
import LogUI


def DeclareReady():
    world = IPY_GameWorld1.IPY_GameWorld()
    # At the process's start there is no copy yet; the start-up's completion calls again.
    if world.GetGameWorldCount() == 0 or world.GetInitOK():
        return
    world.SetInitOK(True)
    # The notice names the instance type of the current copy; outside a copy's step that is the first.
    current = world.GetCurGameWorldIndex()
    if current < 0:
        world.SetCurGameWorldIndex(0)
    world.BalanceServer_MapServerInitOK()
    if current < 0:
        world.SetCurGameWorldIndex(current)
    LogUI.Msg("Map %d is ready: logins are taken" % world.GetMapID())
