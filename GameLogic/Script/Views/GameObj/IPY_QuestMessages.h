#pragma once
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/Script/Views/GameObj/IPY_QuestMessages_methods.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"

#include <memory>
#include <string>
#include <vector>

// A list of texts handed to a script as its own list of str.
using TextList = std::vector<std::string>;

// The quest window's description of one quest (8/33), filled field by field by a script.
class IPY_MissionDescription {
public:
    IPY_MissionDescription() { Clear(); }
    IPY_MissionDescription_METHODS;

private:
    tagMissionDescription m_Record;
};

// The short quest state (8/39, 9 bytes).
class IPY_MissionDesc {
public:
    IPY_MissionDesc() { Clear(); }
    IPY_MissionDesc_METHODS;

private:
    tagMissionDesc m_Record;
};

// The parameter list of a talk message as its script proxy is typed, so the module can give that
// proxy a share of the list.
using IPY_TalkMsgPar = IPY_NotifyCodeList;

// An NPC dialogue message: its text, its answers in the order added, and its parameters.
class IPY_TalkMsg {
public:
    IPY_TalkMsg() = default;
    IPY_TalkMsg(const IPY_TalkMsg&) = delete;
    IPY_TalkMsg& operator=(const IPY_TalkMsg&) = delete;

    IPY_TalkMsg_METHODS;
    TextList GetAnswers() { return m_Answers; }
    int GetAnswerCount() { return static_cast<int>(m_Answers.size()); }
    IPY_TalkMsgPar* GetMsgPar() { return m_MsgPar.get(); }
    // A script may keep the list past the message's delete: each proxy of it holds a share.
    std::shared_ptr<IPY_NotifyCodeList> ShareMsgPar() const { return m_MsgPar; }

    const std::string& Msg() const { return m_Msg; }
    const TextList& Answers() const { return m_Answers; }
    const IPY_NotifyCodeList& MsgPar() const { return *m_MsgPar; }

private:
    std::string m_Msg;
    TextList m_Answers;
    std::shared_ptr<IPY_NotifyCodeList> m_MsgPar = std::make_shared<IPY_NotifyCodeList>();
};
