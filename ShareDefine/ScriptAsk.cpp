#include "ShareDefine/ScriptAsk.h"

#include "ShareDefine/AAutoQueue.h"

namespace {
// Never destroyed: queues held by static owners return their asks during process exit.
AAutoQueue<tagScriptAsk>& AskPool() {
    static auto* pool = new AAutoQueue<tagScriptAsk>();
    return *pool;
}
} // namespace

tagScriptAsk* tagScriptAsk::GetAsk() {
    AAutoQueue<tagScriptAsk>& pool = AskPool();
    if (pool.EmptyCount() <= 0)
        for (int i = 0; i < 10; ++i)
            pool.AddElement(new tagScriptAsk());
    tagScriptAsk* ask = pool.GetEmpty();
    if (!ask) {
        LogError("tagScriptAsk::GetAsk alloc failed!");
        return nullptr;
    }
    if (ask->IsUsed) {
        LogError("tagScriptAsk::GetAsk curAsk->IsUsed == true");
        return nullptr;
    }
    ask->IsUsed = 1;
    // Pops swap texts between asks: a new ask starts from empty ones, whatever it held last.
    ask->ScriptName.clear();
    ask->FuncName.clear();
    ask->Data.clear();
    ask->Script = nullptr;
    ask->Registration = 0;
    ask->RunsPastErrors = false;
    ask->Owner = 0;
    return ask;
}

void tagScriptAsk::Free(tagScriptAsk* ask) {
    if (!ask)
        return;
    if (!ask->IsUsed) {
        LogError("tagScriptAsk::Free ask->IsUsed == false");
        return;
    }
    ask->IsUsed = 0;
    AskPool().Free(ask);
}

int tagScriptAsk::PoolCount() { return AskPool().Count(); }
int tagScriptAsk::PoolEmptyCount() { return AskPool().EmptyCount(); }
