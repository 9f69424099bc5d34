# Talk of the sample map: what a player says goes on unchanged, nearby talk to the players around
# the speaker, world talk and whispers through the GameServer, which finds their receivers.
import IPY_ClientToServer
import IPY_GameWorld1


def _speaker(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def _said(player, content, tick):
    # What the scripts keep for their talk limits.
    player.SetLastChatTick(tick)
    player.SetLastChatContent(content)


def OnTalk(index, tick):
    player = _speaker(index)
    if player is None:
        return
    content = IPY_ClientToServer.IPY_CTalkGong().GetContent()
    _said(player, content, tick)
    player.ChatGong(content, 0, "")


def OnTalkQing(index, tick):
    player = _speaker(index)
    if player is None:
        return
    content = IPY_ClientToServer.IPY_CTalkQing().GetContent()
    _said(player, content, tick)
    player.ChatQing(content, 0, "")


def OnTalkMi(index, tick):
    player = _speaker(index)
    if player is None:
        return
    talk = IPY_ClientToServer.IPY_CTalkMi()
    content = talk.GetContent()
    _said(player, content, tick)
    player.ChatMiByName(talk.GetTalkType(), talk.GetTargetName(), content, 0, "")
