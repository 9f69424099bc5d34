#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <memory>

class GameObj;
class IPY_GameMapObj;
class IPY_VornEffectRefreshData;

// One cell of a map grid: a tile, or a zone of 4 x 4 tiles. Lists the objects on it by unique id,
// and for tiles the ground effects placed there. Lists come into being on first use, so empty cells
// cost no lists.
class CGameMapObj {
public:
    using ObjList = AIndexList<GameObj>;
    // Holds a ground effect of the shared data without owning it.
    struct EffectRef {
        IPY_VornEffectRefreshData* Effect;
    };
    using EffectList = AIndexList<EffectRef>;

    CGameMapObj() = default;
    ~CGameMapObj();
    CGameMapObj(const CGameMapObj&) = delete;
    CGameMapObj& operator=(const CGameMapObj&) = delete;

    // For a zone cell: refuses an object that already names a zone, and makes this its zone.
    bool AddObj(GameObj* obj, int worldIndex, bool isZone);
    bool DeleteObj(GameObj* obj, int worldIndex, bool isZone);
    ObjList* GetObjList();
    void ClearObjs();
    int GetObjCount() const { return m_ObjList ? m_ObjList->Count() : 0; }
    GameObj* GetObjByIndex(int position) const { return m_ObjList ? m_ObjList->GetAt(position) : nullptr; }

    void AddEffect(IPY_VornEffectRefreshData* effect);
    int GetEffectCount() const { return m_EffectList ? m_EffectList->Count() : 0; }
    int GetEffectID(int position) const;
    bool HaveEffect(int effectID) const;
    EffectList* GetEffectList();
    // The scripts' view of this cell (made by the script interface).
    IPY_GameMapObj* GetInterface();
    ScriptTarget& GetScriptTarget() { return GetScriptHold().Target; }

    void SetPos(int16_t x, int16_t y) {
        m_X = x;
        m_Y = y;
    }
    int16_t GetX() const { return m_X; }
    int16_t GetY() const { return m_Y; }

private:
    ObjList* m_ObjList = nullptr;
    int16_t m_X = -1;
    int16_t m_Y = -1;
    EffectList* m_EffectList = nullptr;

    // Scripts reach few cells: the anchor and the view slot come into being on first use, so a
    // grid pays one pointer per cell for them.
    struct ScriptHold {
        explicit ScriptHold(CGameMapObj* cell) : Target(cell) {}
        ScriptTarget Target;
        ScriptViewSlot<ScriptViewBase> Interface;
    };
    ScriptHold& GetScriptHold() {
        if (!m_ScriptHold)
            m_ScriptHold = std::make_unique<ScriptHold>(this);
        return *m_ScriptHold;
    }
    std::unique_ptr<ScriptHold> m_ScriptHold;
};
