// The sight lists: scans of the grid around an object, the admission rules, and the comparison
// of one refresh with the one before that tells a viewing player what appeared, moved and left.
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "ShareDefine/ConfigEx.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <utility>

namespace {
// A setting as the table last gave it: the table is read again only once any settings table was
// loaded, selected, cleared or replaced since, so a refresh costs no text lookups.
template <class T> struct CachedSetting {
    uint64_t Generation = 0;
    CConfigEx* From = nullptr;
    T Value{};
};

bool ReadSettingBool(const char* key, CachedSetting<bool>& cache) {
    CConfigEx* config = GetGameObjEnv().GetConfig();
    const uint64_t generation = CConfigEx::Generation();
    if (cache.Generation != generation || cache.From != config) {
        cache.Value = config ? config->GetBool(key, false) : false;
        cache.Generation = generation;
        cache.From = config;
    }
    return cache.Value;
}

int ReadSettingInt(const char* key, CachedSetting<int>& cache) {
    CConfigEx* config = GetGameObjEnv().GetConfig();
    const uint64_t generation = CConfigEx::Generation();
    if (cache.Generation != generation || cache.From != config) {
        cache.Value = config ? config->GetInt2(key, 0) : 0;
        cache.Generation = generation;
        cache.From = config;
    }
    return cache.Value;
}

bool NewViewRefresh() {
    static CachedSetting<bool> cache;
    return ReadSettingBool("cbNewViewRefresh", cache);
}
bool SpreadView() {
    static CachedSetting<bool> cache;
    return ReadSettingBool("chkSpreadView", cache);
}
bool VisionFix() {
    static CachedSetting<bool> cache;
    return ReadSettingBool("chkVisionFix", cache);
}
int ViewListMax() {
    static CachedSetting<int> cache;
    return ReadSettingInt("edtViewListMax", cache);
}

bool IsPlayer(GameObj* obj) {
    return obj->GetGameObjType() == gotPlayer;
}

// Beyond the sight radius of the scan centre, or at a position no map can have.
bool OutOfVision(GameObj* centre, GameObj* obj) {
    int cx = centre->GetPosX();
    int cy = centre->GetPosY();
    int ox = obj->GetPosX();
    int oy = obj->GetPosY();
    if (cx >= 65535 || cy >= 65535 || ox >= 65535 || oy >= 65535)
        return true;
    return PointDistanceF(cx, cy, ox, oy) > static_cast<float>(centre->GetSight());
}

int Clamp(int64_t value, int size) {
    int64_t last = size - 1;
    return static_cast<int>(value < 0 ? 0 : (value > last ? last : value));
}

// Numbers the refreshes: an object admitted by the refresh in progress carries its number, which
// is the test "already in the list being filled" without a set to search. Refreshes run on the
// game thread and are never re-entered.
uint64_t g_RefreshSerial = 0;
} // namespace

struct GameObj::ScanState {
    bool VisionFix = false;
    int ViewListMax = 0;
    uint64_t Serial = 0;
    // The viewer in the player pool, looked up once per refresh; null for an object that is no
    // player or a player the pool does not hold (it registers as nobody's watcher).
    IPlayerObj* Self = nullptr;
    // What the admission test asks of the viewer, which no scan changes.
    bool ViewerIsPlayer = false;
    bool ViewerIsNPC = false;
    int ViewerViewKind = 0;
    IWorldCopy* World = nullptr;
};

void GameObj::RefreshView() {
    if (NewViewRefresh())
        RefreshView_set();
    else
        RefreshView_org();
}

void GameObj::ClearSight() {
    if (IsPlayer(this) && GetGameObjEnv().FindPlayerByIndex(GetIndex()))
        ReleaseWatchers();
    m_CurSight->Clear();
    m_PlayersAdmitted = 0;
}

// This player stops watching what its current list holds.
void GameObj::ReleaseWatchers() {
    int id = GetID();
    for (int i = 0; i < m_CurSight->Count(); ++i) {
        GameObj* obj = m_CurSight->GetAt(i)->Obj;
        if (!IsPlayer(obj))
            obj->GetWatchers().Delete(static_cast<uint32_t>(id));
    }
}

void GameObj::ScanAround(GameObj* centre, bool spread, ScanKind kind, ScanState& state) {
    if (!centre->GetViewRefreshEnabled() || centre->GetSight() == 0)
        return;
    if (spread)
        SpreadScan(centre, kind, state);
    else
        ZoneScan(centre, kind, state);
}

// Tile by tile in a square spiral from the centre outwards, so a player limit keeps the nearest.
void GameObj::SpreadScan(GameObj* centre, ScanKind kind, ScanState& state) {
    IWorldCopy* world = GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    if (!map)
        return;
    state.ViewListMax = ViewListMax();
    state.VisionFix = VisionFix();
    int x = map->ClampMapPosX(centre->GetPosX());
    int y = map->ClampMapPosY(centre->GetPosY());
    // Tiles of a zone that lists nothing list nothing either: no cell lookup for them.
    auto visit = [&]() {
        if (map->ZoneMayHoldObjs(CGameMap::GetZonePosX(x), CGameMap::GetZonePosY(y)))
            ScanCell(map->GetPosObj(x, y), centre, x, y, true, kind, state);
    };
    visit();
    int64_t side = 2 * static_cast<int64_t>(centre->GetSight()) + 1;
    int64_t remaining = side * side - 1;
    int64_t step = 1;
    auto walk = [&](int dx, int dy) {
        for (int64_t i = 0; i < step && remaining > 0; ++i, --remaining) {
            x += dx;
            y += dy;
            visit();
        }
    };
    while (remaining > 0) {
        walk(1, 0);
        walk(0, 1);
        ++step;
        walk(-1, 0);
        walk(0, -1);
        ++step;
    }
}

// Whole 4 x 4 zones: without the vision fix it admits up to 3 tiles beyond the radius.
void GameObj::ZoneScan(GameObj* centre, ScanKind kind, ScanState& state) {
    IWorldCopy* world = GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    if (!map)
        return;
    state.VisionFix = VisionFix();
    int64_t r = centre->GetSight();
    int width = map->GetWidth();
    int height = map->GetHeight();
    int zx0 = CGameMap::GetZonePosX(Clamp(centre->GetPosX() - r, width));
    int zy0 = CGameMap::GetZonePosY(Clamp(centre->GetPosY() - r, height));
    int zx1 = CGameMap::GetZonePosX(Clamp(centre->GetPosX() + r, width));
    int zy1 = CGameMap::GetZonePosY(Clamp(centre->GetPosY() + r, height));
    // Only the zones that list something: at the usual densities most of the square is empty.
    map->ForEachLoadedZone(zx0, zy0, zx1, zy1, [&](int zx, int zy) {
        ScanCell(map->GetLoadedZone(zx, zy), centre, zx, zy, false, kind, state);
    });
}

void GameObj::ScanCell(CGameMapObj* cell, GameObj* centre, int cellX, int cellY, bool spread, ScanKind kind,
                       ScanState& state) {
    if (!cell)
        return;
    const int count = cell->GetObjCount();
    for (int i = 0; i < count; ++i) {
        GameObj* obj = cell->GetObjByIndex(i);
        if (state.VisionFix && OutOfVision(centre, obj))
            continue;
        if (CanAdmit(obj, kind, state))
            AddToSight(obj, spread, cellX, cellY, i, state);
    }
}

bool GameObj::CanAdmit(GameObj* obj, ScanKind kind, ScanState& state) {
    if (!obj || obj == this)
        return false;
    int type = obj->GetGameObjType();
    if (!obj->GetVisible() && type != gotPlayer)
        return false;
    if (type == gotItem && (!state.ViewerIsPlayer || state.ViewerViewKind == ViewKindNarrow))
        return false;
    if (kind == ScanKind::OrgZone && m_SightLevel != obj->GetSightLevel() && m_SightLevel != 1 &&
        obj->GetSightLevel() != 1)
        return false;
    IWorldCopy* world = state.World;
    if (type == gotNPC) {
        if (!world) {
            if (kind == ScanKind::OrgSpread)
                LogError("Spread_CheckAddObjToSight!curGameWorld is null!");
            else if (kind == ScanKind::OrgZone)
                LogError("CheckAddObjToSight!curGameWorld is null!");
            return false;
        }
        INPCObj* npc = world->FindNPCByIndex(obj->GetIndex());
        if (!npc)
            return false;
        int npcKind = npc->GetGameNPCObjType();
        if (state.ViewerViewKind == ViewKindNarrow && npcKind == gnotNormal)
            return false;
        if (state.ViewerIsNPC && npc->GetType() == 0)
            return false;
        if (state.ViewerIsNPC && npcKind == gnotPet && kind == ScanKind::OrgZone)
            return false;
    }
    if (obj->IsEmpty())
        return false;
    if (type == gotNPC && !obj->IsAlive()) {
        if (kind != ScanKind::Set && GetGameObjEnv().IsDebugMarkerPresent())
            LogWarning(kind == ScanKind::OrgSpread
                           ? "GameObj::Spread_CheckAddObjToSight target->GetVisible()==%d"
                           : "GameObj::CheckAddObjToSight target->GetVisible()==%d",
                       obj->GetVisible());
        return false;
    }
    if (obj->GetViewKind() == ViewKindOwnerOnly && world) {
        ISummonObj* summon = world->FindSummonNPCByID(obj->GetID());
        if (summon && summon->GetOwner() != this)
            return false;
    }
    // The list being filled holds exactly what this refresh admitted.
    return obj->m_AdmittedBy != state.Serial;
}

void GameObj::AddToSight(GameObj* obj, bool spread, int cellX, int cellY, int cellIndex, ScanState& state) {
    bool objIsPlayer = IsPlayer(obj);
    if (objIsPlayer && spread) {
        if (m_PlayersAdmitted >= state.ViewListMax)
            return;
        ++m_PlayersAdmitted;
    }
    tagInSightObj* entry = m_CurSight->Append(obj->GetUID());
    entry->Init(obj);
    if (m_IsDefVisible)
        entry->Shown = 1;
    entry->ScanX = static_cast<int16_t>(cellX);
    entry->ScanY = static_cast<int16_t>(cellY);
    entry->ScanIndex = static_cast<int16_t>(cellIndex);
    obj->m_AdmittedBy = state.Serial;
    if (state.Self && !objIsPlayer)
        obj->GetWatchers().AddEx(static_cast<uint32_t>(GetID()), state.Self);
}

GameObj::ScanState GameObj::BeginScan() {
    ScanState state;
    state.Serial = ++g_RefreshSerial;
    const int type = GetGameObjType();
    state.ViewerIsPlayer = type == gotPlayer;
    state.ViewerIsNPC = type == gotNPC;
    state.ViewerViewKind = GetViewKind();
    state.World = GetCurrentGameWorld();
    state.Self = state.ViewerIsPlayer ? GetGameObjEnv().FindPlayerByIndex(GetIndex()) : nullptr;
    return state;
}

void GameObj::RefreshView_org() {
    if (!m_ViewRefreshEnabled || GetSight() == 0)
        return;
    std::swap(m_CurSight, m_OldSight);
    // The list to fill held the sight before last: this also ends that sight's watching.
    ClearSight();
    ScanState state = BeginScan();
    bool viewerIsPlayer = IsPlayer(this);
    bool spread = SpreadView();
    if (spread)
        SpreadScan(this, ScanKind::OrgSpread, state);
    else
        ZoneScan(this, ScanKind::OrgZone, state);
    // One sort for the whole scan: what follows sees the list in UID order.
    m_CurSight->Sort();
    if (spread || viewerIsPlayer)
        AppearStep();
    if (viewerIsPlayer)
        NotifyObjState();
}

namespace {
// The entry of a sorted list under a key, looked for from position `from` on, for keys asked in
// ascending order: a walk beside the other list instead of a search per entry. An entry whose UID
// is not its key (a script changed it) is searched for.
tagInSightObj* FindFrom(SightList& list, int& from, uint32_t uid, bool ascending) {
    if (!ascending)
        return list.Find(uid);
    while (from < list.Count() && list.KeyAt(from) < uid)
        ++from;
    return from < list.Count() && list.KeyAt(from) == uid ? list.GetAt(from) : nullptr;
}
} // namespace

// An entry's type is its object's: a pooled object keeps its class for life.
void GameObj::AppearStep() {
    if (m_OldSight->SortPending())
        m_OldSight->Sort();
    int from = 0;
    for (int i = 0; i < m_CurSight->Count(); ++i) {
        tagInSightObj* entry = m_CurSight->GetAt(i);
        if (!entry->Shown)
            continue;
        GameObj* obj = entry->Obj;
        tagInSightObj* before = FindFrom(*m_OldSight, from, entry->UID, entry->UID == m_CurSight->KeyAt(i));
        if (!before) {
            if (!obj->IsEmpty())
                NotifyObjAppear(this, obj);
        } else if (!before->Shown && entry->Type == gotPlayer) {
            before->Shown = entry->Shown;
            NotifyObjAppear(this, obj);
        }
    }
}

void GameObj::NotifyObjState() {
    m_DisappearScratch.clear();
    if (m_CurSight->SortPending())
        m_CurSight->Sort();
    int from = 0;
    for (int i = 0; i < m_OldSight->Count(); ++i) {
        tagInSightObj* before = m_OldSight->GetAt(i);
        if (!before->Shown)
            continue;
        tagInSightObj* now = FindFrom(*m_CurSight, from, before->UID, before->UID == m_OldSight->KeyAt(i));
        if (!now || before->Obj->IsEmpty()) {
            m_DisappearScratch.push_back(before);
        } else if (before->Type == gotPlayer) {
            if (!now->Shown) {
                before->Shown = 0;
                m_DisappearScratch.push_back(before);
            } else {
                *now = *before; // a player's move is its own record, not the viewer's
            }
        } else {
            NotifyObjMove(this, before);
            // The current entry keeps the last position and destination the client was told.
            *now = *before;
        }
    }
    if (!m_DisappearScratch.empty())
        NotifyObjDisappear(this, m_DisappearScratch);
    m_DisappearScratch.clear();
}

void GameObj::RefreshView_set() {
    if (!m_ViewRefreshEnabled || GetSight() == 0)
        return;
    std::swap(m_CurSight, m_OldSight);
    ClearSight();
    ScanState state = BeginScan();
    bool spread = SpreadView();
    ScanKind kind = ScanKind::Set;
    ScanAround(this, spread, kind, state);
    for (int i = 0; i < m_AllianceSight.Count(); ++i)
        if (GameObj* ally = m_AllianceSight.GetAt(i))
            ScanAround(ally, spread, kind, state);
    m_CurSight->Sort();
    if (m_OldSight->SortPending())
        m_OldSight->Sort();

    // Both lists in UID order, walked side by side.
    SightList& before = *m_OldSight;
    SightList& now = *m_CurSight;

    bool viewerIsPlayer = IsPlayer(this);
    m_DisappearScratch.clear();
    // Kept: shown or hidden players, moves of the rest.
    int b = 0, n = 0;
    while (b < before.Count() && n < now.Count()) {
        if (before.GetAt(b)->UID < now.GetAt(n)->UID) {
            ++b;
        } else if (now.GetAt(n)->UID < before.GetAt(b)->UID) {
            ++n;
        } else {
            tagInSightObj* entry = before.GetAt(b);
            GameObj* obj = entry->Obj;
            if (!entry->Shown && obj->GetVisible()) {
                if (IsPlayer(obj))
                    NotifyObjAppear(this, obj);
            } else if (entry->Shown && !obj->GetVisible()) {
                if (IsPlayer(obj))
                    m_DisappearScratch.push_back(entry);
            } else if (viewerIsPlayer) {
                NotifyObjMove(this, entry);
            }
            ++b;
            ++n;
        }
    }
    // New.
    for (b = 0, n = 0; n < now.Count(); ++n) {
        while (b < before.Count() && before.GetAt(b)->UID < now.GetAt(n)->UID)
            ++b;
        if (b < before.Count() && before.GetAt(b)->UID == now.GetAt(n)->UID)
            continue;
        GameObj* obj = now.GetAt(n)->Obj;
        if (!obj->IsEmpty() && obj->GetVisible())
            NotifyObjAppear(this, obj);
    }
    // Gone.
    for (b = 0, n = 0; b < before.Count(); ++b) {
        while (n < now.Count() && now.GetAt(n)->UID < before.GetAt(b)->UID)
            ++n;
        if (n < now.Count() && now.GetAt(n)->UID == before.GetAt(b)->UID)
            continue;
        if (before.GetAt(b)->Shown)
            m_DisappearScratch.push_back(before.GetAt(b));
    }
    if (!m_DisappearScratch.empty())
        NotifyObjDisappear(this, m_DisappearScratch);
    m_DisappearScratch.clear();
}

void GameObj::RefreshView_NPCReborn() {
    if (m_ViewRefreshEnabled != 1 || GetSight() == 0 || GetGameObjType() != gotNPC)
        return;
    IWorldCopy* world = GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    if (!map)
        return;
    int64_t r = GetSight();
    int width = map->GetWidth();
    int height = map->GetHeight();
    int zx0 = CGameMap::GetZonePosX(Clamp(GetPosX() - r, width));
    int zy0 = CGameMap::GetZonePosY(Clamp(GetPosY() - r, height));
    int zx1 = CGameMap::GetZonePosX(Clamp(GetPosX() + r, width));
    int zy1 = CGameMap::GetZonePosY(Clamp(GetPosY() + r, height));
    for (int zx = zx0; zx <= zx1; ++zx)
        for (int zy = zy0; zy <= zy1; ++zy) {
            CGameMapObj* zone = map->GetZoneObj(zx, zy);
            for (int i = 0; zone && i < zone->GetObjCount(); ++i) {
                GameObj* obj = zone->GetObjByIndex(i);
                if (!IsPlayer(obj) || obj->IsEmpty())
                    continue;
                IPlayerObj* player = GetGameObjEnv().FindPlayerByIndex(obj->GetIndex());
                if (!player)
                    continue;
                m_Watchers.AddEx(static_cast<uint32_t>(obj->GetID()), player);
                if (obj->m_CurSight->Find(GetUID()))
                    continue;
                tagInSightObj* entry = obj->m_CurSight->Append(GetUID());
                entry->Init(this);
                if (obj->GetIsDefVisible())
                    entry->Shown = 1;
                entry->ScanX = static_cast<int16_t>(GetPosX());
                entry->ScanY = static_cast<int16_t>(GetPosY());
            }
        }
}

void GameObj::SetSight(int radius) {
    m_Sight = radius;
    if (radius != 0)
        return;
    if (IsPlayer(this))
        DisappearAllSight();
    ClearSight();
}

void GameObj::DisappearAllSight() {
    m_DisappearScratch.clear();
    for (int i = 0; i < m_CurSight->Count(); ++i)
        if (m_CurSight->GetAt(i)->Shown)
            m_DisappearScratch.push_back(m_CurSight->GetAt(i));
    if (!m_DisappearScratch.empty())
        NotifyObjDisappear(this, m_DisappearScratch);
    m_DisappearScratch.clear();
}

void GameObj::DropFromSight(uint32_t uid) {
    m_CurSight->Delete(uid);
    m_OldSight->Delete(uid);
}

void GameObj::DropTypeFromSight(int type) {
    for (SightList* list : {m_CurSight, m_OldSight})
        for (int i = list->Count() - 1; i >= 0; --i)
            if (list->GetAt(i)->Type == type)
                list->DeleteByIndex(i);
}

bool GameObj::CanSeeOther(GameObj* obj) {
    return obj && m_CurSight->Find(obj->GetUID());
}

GameObj* GameObj::GetInSightObjByIndex(int i) {
    tagInSightObj* entry = m_CurSight->GetAt(i);
    if (!entry || entry->Obj->GetUID() != entry->UID)
        return nullptr;
    return entry->Obj;
}
