/*
 * Declares the script view of a trade list: the generated method set plus a ScriptRef to the
 * TradeList, filled either by Bind with a script target or by SetInstance with a handle and
 * anchor.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_TradeList_methods.h"

class TradeList;

// Script view of one player's side of a trade.
class IPY_TradeList : public ScriptViewBase {
public:
    IPY_TradeList() = default;
    ~IPY_TradeList() override = default;

    IPY_TradeList_METHODS;

    void Bind(TradeList* list, ScriptTarget& target) { m_Instance.Bind(list, target); }

private:
    ScriptRef<TradeList> m_Instance;
};
