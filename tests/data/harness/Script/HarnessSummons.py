# The summon view's own entries and a reused summon, run through a client's machine note
# (HarnessOrders.py): each function answers what the test compares.
import _IPY_GameObj
import IPY_GameObj

# The entries the summon view has of its own besides those its NPC view has too.
OWN = ["ForbiddenSkillTypeList_Clear", "ForbiddenSkillTypeList_Append", "ForbiddenSkillTypeList_Delete",
       "ForbiddenSkillTypeList_IndexOf", "ForbiddenSkillTypeList_Count", "ForbiddenSkillTypeList_At",
       "SetAbnormalState", "GetAbnormalState", "Reborn"]


def _skills(npc):
    skills = npc.GetSkillManager()
    held = [skills.GetSkillByIndex(i).GetSkillID() for i in range(skills.GetSkillCount())]
    return ",".join(str(s) for s in held) or "-"


def entries():
    """The summon view's entries the module lacks, and what each does on a view with no summon."""
    missing = [name for name in OWN if not hasattr(_IPY_GameObj, "IPY_SummonNPC_" + name)]
    empty = IPY_GameObj.IPY_SummonNPC()
    raised = []
    for name in OWN:
        args = {"ForbiddenSkillTypeList_Clear": (), "ForbiddenSkillTypeList_Count": (), "GetAbnormalState": (),
                "Reborn": (1, 1)}.get(name, (7,))
        try:
            getattr(empty, name)(*args)
            raised.append("answered")
        except RuntimeError:
            raised.append("raised")
    return "missing %s %s" % (",".join(missing) or "-", " ".join(sorted(set(raised))))


def forwards(player):
    """A summon's forbidden skill types and abnormal state through its own view and its NPC view."""
    summon = player.SummonNewNPC()
    summon.SetNPCTypeID(5001)
    summon.Reborn(player.GetPosX() + 1, player.GetPosY(), False)
    summon.ForbiddenSkillTypeList_Append(7)
    summon.ForbiddenSkillTypeList_Append(9)
    summon.ForbiddenSkillTypeList_Delete(7)
    summon.SetAbnormalState(3)
    npc = summon.GetNPCInterface()
    got = (summon.IsAlive(), summon.ForbiddenSkillTypeList_Count(), summon.ForbiddenSkillTypeList_At(0),
           summon.ForbiddenSkillTypeList_At(1), summon.ForbiddenSkillTypeList_IndexOf(9), npc.GetAbnormalState(),
           npc.ForbiddenSkillTypeList_Count())
    summon.ForbiddenSkillTypeList_Clear()
    got += (summon.ForbiddenSkillTypeList_Count(), summon.GetAbnormalState())
    summon.SetDead(0, 0, 0)
    return got


def reuse(player):
    """A wolf's skills; after its death the pool hands the same object out again, and a type that
    does not exist leaves it with none."""
    wolf = player.SummonNewNPC()
    wolf.SetNPCTypeID(5001)
    first = (wolf.GetID(), _skills(wolf))
    wolf.SetDead(0, 0, 0)
    again = player.SummonNewNPC()
    second = again.GetID()
    again.SetNPCTypeID(999999)
    left = _skills(again)
    again.SetDead(0, 0, 0)
    return "%d %s %d %s" % (first[0], first[1], second, left)
