// The quest window's records and the NPC talk message as scripts build them, run by the embedded
// interpreter: what each packs to, how its fields narrow, and what a talk message keeps.
#include "tests/Script/PlayerViewFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const char* const kPrelude = R"(
import IPY_GameObj
import IPY_GameWorld1

def entries(pars):
    copied = IPY_GameWorld1.NotifyStrVector()
    pars.AssignData(copied)
    return [(e.Value, e.Text) for e in copied]

def described(**calls):
    desc = IPY_GameObj.IPY_MissionDescription()
    for name, args in calls.items():
        getattr(desc, name)(*args)
    return desc.GetSendPack()

def many_infos(count):
    desc = IPY_GameObj.IPY_MissionDescription()
    for _ in range(count):
        desc.AddMissionInfo("")
    return desc

def short(mission, state, index):
    desc = IPY_GameObj.IPY_MissionDesc()
    desc.SetMissionID(mission)
    desc.SetMissionState(state)
    desc.SetDiscriptionIndex(index)
    return (desc.GetMissionID(), desc.GetMissionState(), desc.GetDiscriptionIndex(), desc.GetSendPack())

def talk():
    msg = IPY_GameObj.IPY_TalkMsg()
    msg.SetMsg("hi")
    msg.AddAnswer("a")
    msg.AddAnswer("a")
    msg.GetMsgPar().AddInt(5)
    msg.Clear()
    return (msg.GetMsg(), msg.GetAnswerCount(), msg.GetAnswers(), entries(msg.GetMsgPar()))

def kept_list():
    msg = IPY_GameObj.IPY_TalkMsg()
    pars = msg.GetMsgPar()
    del msg
    pars.AddStr("still here")
    return entries(pars)
)";

struct Row {
    const char* Call;
    const char* Result;
};

class QuestMessageView : public ScriptViewFixture {
protected:
    void SetUp() override { Script.Open(kPrelude); }
};
} // namespace

TEST_F(QuestMessageView, ADescriptionPacksItsFieldsInOrderWithTheirLengthsAndCounts) {
    const Row rows[] = {
        {"described() == b'\\x08\\x21' + bytes(22)", "('ok', True)"},
        // Each field at its width: LV 70000 keeps 4464, the type 300 keeps 44.
        {"described(SetMissionID=(0x01020304,), SetMissionType=(300,), SetNPCID=(5001,), SetLV=(70000,), "
         "SetColorLV=(9,), SetMissionState=(2,), SetCanDelete=(1,)).hex()",
         "('ok', '0821040302012c8913000070110009000000020000000001')"},
        // Texts are counted in bytes of the game code page, the lists by their entries; an empty info
        // line is the single byte 0; a light keeps its second value in 8 bits.
        {"described(SetName=('\\u72fc\\u4e4b\\u5de2',), SetDesc=('ab',), AddMissionInfo=('',), "
         "AddPlayerMissionLight=(7, 258), SetCompleteState=('z',)).hex()",
         "('ok', '082100000000000000000000000600000000c0c7d6aeb3b2000261620100010700000002017a00')"},
        // A text or a list past what its one-byte field can say is cut there, so the record reads back.
        {"len(described(SetName=('x' * 300,)))", "('ok', 279)"},
        {"len(many_infos(300).GetSendPack())", "('ok', 279)"},
        {"described(SetDesc=('q',)) == described(SetDesc=('q',))", "('ok', True)"},
        {"(lambda d: (d.SetColorLV(77), d.GetColorLV(), d.Clear(), d.GetColorLV(), len(d.GetSendPack())))"
         "(many_infos(3))",
         "('ok', (None, 77, None, 0, 24))"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
}

TEST_F(QuestMessageView, AShortStateNarrowsItsFieldsAndATalkMessageKeepsItsParameters) {
    const Row rows[] = {
        {"short(1001, 300, -1)[:3]", "('ok', (1001, 44, 65535))"},
        {"short(1001, 300, -1)[3].hex()", "('ok', '0827e90300002cffff')"},
        {"IPY_GameObj.IPY_MissionDesc().GetSendPack().hex()", "('ok', '082700000000000000')"},
        // Clear empties the text and the answers; the parameters stay.
        {"talk()", "('ok', ('', 0, [], [(5, '')]))"},
        {"(lambda m: (m.AddAnswer('x'), m.AddAnswer('x'), m.GetAnswers()))(IPY_GameObj.IPY_TalkMsg())",
         "('ok', (None, None, ['x', 'x']))"},
        // The parameter list a script holds keeps its message alive.
        {"kept_list()", "('ok', [(0, 'still here')])"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.Call), row.Result) << row.Call;
}
