# The end-to-end tests' NPC dialogue: a click on an NPC opens a talk, the answer opens the shops, sends
# the quest window's records and shows skill attacks, then the event ends. Each step prints one line
# "npctalk <step> ..." that the test reads.
import IPY_ClientToServer
import IPY_GameObj
import IPY_GameWorld1
import IPY_RoleItem
from IPY_XMLLoader import IPY_XMLLoader

_talk = {}


def _player(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _npcs():
    return IPY_GameWorld1.IPY_GameWorld().GetNPCManager()


def _raised(call):
    try:
        call()
        return "answered"
    except RuntimeError as e:
        return type(e).__name__


def _quest():
    loader = IPY_XMLLoader()
    loader.LoadFromXML("npctalk_quest", '<Quest id="7"><Step n="1"/></Quest>')
    return loader.GetNodeList().FindNode("Quest")


def OnNPCTalk(index, tick):
    # The clicked NPC becomes the player's target; the event holds the player and waits on quest 1001.
    player = _player(index)
    npc = _npcs().FindNPCByID(IPY_ClientToServer.IPY_CNPCTalk().GetNPCID())
    player.SetActionObj(npc)
    player.BeginEvent(True)
    quest = _quest()
    player.WaitEvent(1001, quest)
    player.SetCurrentQuestNode(quest.GetChild(0))
    player.SetEventState(3)
    msg = IPY_GameObj.IPY_TalkMsg()
    msg.SetMsg("Welcome, traveller")
    msg.AddAnswer("Buy")
    msg.AddAnswer("Leave")
    msg.GetMsgPar().AddInt(77)
    _talk["msg"] = msg
    player.Talk(12, "wolf den", msg)
    print("npctalk begun", player.GetPlayerAction(), player.GetCanMove(), player.GetEventState(),
          msg.GetAnswerCount(), msg.GetAnswers(), msg.GetMsg(), _raised(lambda: player.Talk(1, "x", None)),
          flush=True)


def OnNPCAnswer(index, tick):
    player = _player(index)
    answer = IPY_ClientToServer.IPY_CNPCAnswer().GetAnswer()
    mission = player.GetCurrentMissionID()
    print("npctalk answer", answer, mission, player.GetWaitEvent().GetAttribute("id"),
          player.GetCurrentQuestNode().GetNodeName(), player.GetEventState(), flush=True)
    # The shop of the wolf type from the shop table, one the table does not know, and a sell list.
    player.BeginShopEx(5001)
    player.BeginShopEx(4242)
    sell = IPY_RoleItem.IPY_SellItemList()
    sell.AddItem(5, 1)
    sell.AddItem(7, 2)
    player.BeginShop(sell)
    player.ShopResult(70000, 300)
    # The quest window: a fresh description, the short state, and the quest's relays.
    desc = IPY_GameObj.IPY_MissionDescription()
    pack = desc.GetSendPack()
    player.Sync_PlayerMission(desc)
    player.Sync_PlayerMission(None)
    short = IPY_GameObj.IPY_MissionDesc()
    short.SetMissionID(mission)
    short.SetMissionState(300)
    short.SetDiscriptionIndex(-1)
    player.Sync_PlayerMissionDesc(short)
    player.Sync_ClearMissionDict(mission)
    player.GameServer_MissionPub(mission, 2, 9)
    player.BeginSpecialEvent(300)
    player.Sync_UseItem(3001, 4)
    player.SetPrepareIndex(6)
    # The clicked wolf shows a skill attack on the player, and the player one on the wolf.
    wolf = _npcs().FindNPCByID(player.GetActionObj().GetID())
    skill = wolf.GetSkillManager().GetSkillByIndex(0).GetSkillID()
    hurts = IPY_GameObj.IPY_HurtList()
    hurts.AddHurt(1, player.GetPlayerID(), 1, 50, 0, 950, 0)
    wolf.View_UseSkillAttack(skill, 1, player.GetPlayerID(), 1, hurts)
    refused = _raised(lambda: wolf.View_UseSkillAttack(skill, 1, 0, 0, None))
    player.View_UseSkillAttack(7, 2, wolf.GetID(), 2, hurts)
    attacking = player.GetPlayerAction()
    player.View_FaBaoUseSkillAttack(70000, 3, hurts)
    player.View_PlayerBattle(5, 6, 7)
    wolf.NotifyAll(bytes([0xEE, 1, 7]), 3)
    wolf.NotifyAll(bytes([0xEE, 2]), 10)
    print("npctalk shows", skill, refused, attacking, player.GetPrepareIndex(), wolf.GetRefreshPosCount(),
          wolf.GetPatrolPosCount(), wolf.GetRefreshPosAt(0) is not None, wolf.GetRefreshPosAt(9) is None,
          wolf.GetPatrolPosAt(1) is not None, flush=True)
    player.ExitEvent()
    # Without a target the talk names no NPC; an empty message still carries its counts.
    player.TalkInfo(1, None, IPY_GameObj.IPY_TalkMsg())
    print("npctalk left", player.GetPlayerAction(), player.GetActionObj() is None, player.GetCurrentMissionID(),
          player.GetWaitEvent().IsEmpty(), player.GetCurrentQuestNode().IsEmpty(), player.GetEventState(),
          len(pack), pack.hex(), flush=True)
    # Left in an event on purpose: the pool entry's next player must find none of it.
    quest = _quest()
    player.WaitEvent(2002, quest)
    player.SetCurrentQuestNode(quest)
    player.SetCurrentXMLNode(quest)
    player.SetEventState(9)


def login(player):
    print("npctalk fresh", player.GetPlayerID(), player.GetCurrentMissionID(), player.GetEventState(),
          player.GetWaitEvent().IsEmpty(), player.GetCurrentQuestNode().IsEmpty(),
          player.GetCurrentXMLNode().IsEmpty(), player.GetPrepareIndex(), flush=True)
