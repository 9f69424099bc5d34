# A mail's attachments taken into the pack as a game script takes them, driven from Harness ("mailtake"):
# each detail the DataServer sends is reported, and the player takes what the mail holds as it leaves.
import IPY_SingleItem

ITEM_PACK = 2


def _report(text):
    print(text, flush=True)


def listed(player):
    box = player.GetPlayerMail()
    _report("take list %d" % box.Count())


def detailed(player):
    mail = player.GetCurrentMailFromDataServer()
    _report("take detail %s %d" % (mail.GetMailID(), mail.GetMailItemCount()))


def take(player, mail_id=None):
    # Each attachment of the mail shown last (or of the listed mail of that id) becomes an item of its
    # type, count and GUID in the first free slot; the mail then holds none. Answers the GUIDs taken.
    if mail_id is None:
        mail = player.GetCurrentMailFromDataServer()
    else:
        mail = player.GetPlayerMail().FindMail(mail_id)
    pack = player.GetItemManager().GetPack(ITEM_PACK)
    factory = IPY_SingleItem.IPY_ItemFactory()
    taken = []
    for i in range(mail.GetMailItemCount()):
        attachment = mail.GetMailItem(i)
        item = factory.CreateItem(attachment.GetItemID())
        item.SetCount(attachment.GetCount())
        item.SetGUID(attachment.GetItemGUID())
        free = next(pack.GetAt(j) for j in range(pack.GetMaxCount()) if pack.GetAt(j).IsEmpty())
        free.AssignItem(item, True)
        taken.append(attachment.GetItemGUID())
    mail.ClearMailItem()
    print("take taken", ",".join(taken), flush=True)
    return ",".join(taken)


def drop(player, guid):
    # The item of that GUID leaves the pack (sold, destroyed): answers whether one did.
    manager = player.GetItemManager()
    pack = manager.GetPack(ITEM_PACK)
    for j in range(pack.GetMaxCount()):
        slot = pack.GetAt(j)
        if not slot.IsEmpty() and slot.GetGUID() == guid:
            return manager.DeleteItem(slot)
    return False


def leaving(player):
    # The player takes what the mail holds as it leaves; the logout save follows.
    take(player)
    player.DoDisconnect(0)
