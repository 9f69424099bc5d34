/*
 * Builds the game tables from tab-separated files in the data folder. GameTableSpecs lists each
 * file with its required columns and the function that applies its rows to a WorldTables. Each
 * apply function reads a row through TabRow, which tracks whether the row has failed. Range and
 * duplicate checks run only while the row is still good. The first bad row stops the file and
 * hands back its error text through Refuse. The file also defines the field-name tables, the value
 * widths and small accessors of the record types.
 */
#include "Platform/ZoneSharedTables/GameTables.h"

#include "Platform/TabText.h"
#include "Platform/ZoneSharedTables/TabFile.h"
#include "Platform/ZoneSharedTables/WorldTables.h"

#include <cstddef>
#include <cstring>

// Each int field name of the skill expands to its string literal, so FieldNames[i] names Values[i]
// in the same order that ApplySkills reads them.
#define VORN_SKILL_NAME(name) #name,
const char* const VornSkill::FieldNames[FieldCount] = {VORN_SKILL_INT_FIELDS(VORN_SKILL_NAME)};
#undef VORN_SKILL_NAME

#define VORN_ITEM_NAME(name) #name,
const char* const VornItem::FieldNames[FieldCount] = {VORN_ITEM_ALL_INT_FIELDS(VORN_ITEM_NAME)};
#undef VORN_ITEM_NAME

// A JobLimit of 0 lets every job use the item. Otherwise bit number job of the mask must be set:
// limit 0b101 allows jobs 0 and 2 and refuses job 1. Jobs outside 0..31 are refused before any
// shift.
int VornItem::JobCanUse(int job) {
    const auto limit = static_cast<uint32_t>(Values[kJobLimit]);
    if (limit == 0)
        return 1;
    return job >= 0 && job < 32 && ((limit >> job) & 1u) ? 1 : 0;
}

const char* const VornShopItem::ValueNames[ValueCount] = {
    "Value1",  "Value2",  "Value3",  "Value4",  "Value5",  "Value6",  "Value7",  "Value8",
    "Value9",  "Value10", "Value11", "Value12", "Value13", "Value14", "Value15", "Value16",
    "Value17", "Value18", "Value19", "Value20", "Value21", "Value22"};
// These are the byte widths of the Value columns, which bound each column's range through
// MaxOfWidth. Width 0 marks the one text column, Value14, which is read into Text and not into
// Values.
const int VornShopItem::ValueWidths[ValueCount] = {1, 2, 2, 1, 4, 1, 1, 2, 4, 1, 1, 2, 1, 0, 1, 4, 1, 2, 1, 2, 1, 2};
const int VornStoreItem::ValueWidths[ValueCount] = {4, 1, 2, 4, 4, 4, 4};

// Packs four byte keys into one number, highest first: StoreKey(1, 2, 3, 4) is 0x01020304. Only
// the low 8 bits of each argument are kept.
uint32_t GameTables::StoreKey(int a, int b, int c, int d) {
    return static_cast<uint32_t>(a & 0xFF) << 24 | static_cast<uint32_t>(b & 0xFF) << 16 |
           static_cast<uint32_t>(c & 0xFF) << 8 | static_cast<uint32_t>(d & 0xFF);
}

// Returns false and leaves x and y untouched when index is out of range.
bool VornRefreshPoint::GetPos(int index, int& x, int& y) {
    if (index < 0 || index >= static_cast<int>(Positions.size()))
        return false;
    x = Positions[static_cast<size_t>(index)].X;
    y = Positions[static_cast<size_t>(index)].Y;
    return true;
}

IPY_VrRefreshPos* VornRefreshPoint::GetRefreshPosAt(int index) {
    return index >= 0 && index < static_cast<int>(Positions.size()) ? &Positions[static_cast<size_t>(index)] : nullptr;
}

IPY_VrPatrolPos* VornRefreshPoint::GetPatrolPosAt(int index) {
    return index >= 0 && index < static_cast<int>(Patrol.size()) ? &Patrol[static_cast<size_t>(index)] : nullptr;
}

IPY_VornSkill* GameTables::FindSkill(uint32_t skillID) {
    auto it = Skills.find(skillID);
    return it == Skills.end() ? nullptr : &it->second;
}

IPY_VornSkill* GameTables::FindSkill(uint32_t skillTypeID, int lv) {
    // The key is the pair (skill type, level), and the mapped values point into Skills, as
    // ApplySkills fills them.
    auto it = SkillsByTypeAndLV.find({skillTypeID, lv});
    return it == SkillsByTypeAndLV.end() ? nullptr : it->second;
}

namespace {
constexpr int64_t U8Max = 0xFF;
constexpr int64_t U16Max = 0xFFFF;
constexpr int64_t U32Max = 0xFFFFFFFFll;
// The bounds are int64_t, so the full uint32_t range and the negative int32_t range can both be
// passed to TabRow::Int as one type.
constexpr int64_t I32Min = -0x80000000ll;
constexpr int64_t I32Max = 0x7FFFFFFFll;

// Copies the row's error text out and returns false, so an apply function can end with return
// Refuse(row, error).
bool Refuse(TabRow& row, std::string& error) {
    error = row.Error();
    return false;
}

// Zero-fills the fixed field and copies at most size - 1 bytes, so the field always ends with a
// terminator; longer text is cut.
void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// "1,2,3" (or empty) as numbers within [min, max].
bool ParseIdList(TabRow& row, const std::string& text, const char* column, std::vector<int64_t>& out) {
    // Clearing first means an empty cell gives an empty list and not the caller's old contents.
    out.clear();
    if (text.empty())
        return true;
    std::vector<std::string> parts;
    SplitCells(text, ',', parts);
    for (const std::string& p : parts) {
        char* end = nullptr;
        // strtoll clamps an overflowing number to its maximum, which exceeds U32Max and is refused
        // like any other value out of range.
        long long v = std::strtoll(p.c_str(), &end, 10);
        // Each part must be a whole decimal number from 0 to U32Max. "3a" fails on the trailing
        // character and "-1" fails as negative.
        if (p.empty() || *end || v < 0 || v > U32Max) {
            row.Fail(std::string(column) + " \"" + text + "\" is not a list of ids");
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// "x,y|x,y": the positions of a refresh point or the stops of its patrol.
bool ParsePositions(TabRow& row, const char* column, const std::string& text, std::vector<VornPos>& out) {
    out.clear();
    if (text.empty())
        return true;
    std::vector<std::string> pairs;
    SplitCells(text, '|', pairs);
    for (const std::string& p : pairs) {
        std::vector<std::string> xy;
        SplitCells(p, ',', xy);
        char* endX = nullptr;
        char* endY = nullptr;
        // Both coordinates are parsed only when the pair has exactly two parts. Otherwise x and y
        // are -1, and the size test, which comes first below, refuses the pair before the null end
        // pointers could be read.
        long x = xy.size() == 2 ? std::strtol(xy[0].c_str(), &endX, 10) : -1;
        long y = xy.size() == 2 ? std::strtol(xy[1].c_str(), &endY, 10) : -1;
        // Each coordinate must be in 0..65535. "10,20|30,40" gives two positions, while "10" or
        // "10,20,30" fails the row.
        if (xy.size() != 2 || xy[0].empty() || xy[1].empty() || *endX || *endY || x < 0 || y < 0 ||
            x > U16Max || y > U16Max) {
            row.Fail(std::string(column) + " \"" + text + "\" is not a list of x,y positions");
            return false;
        }
        out.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    return true;
}

bool ApplyEffects(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornEffect e;
        e.EffectID = static_cast<int>(row.Int("EffectID", 1, I32Max));
        // The insert is the duplicate test: emplace keeps the first row with an EffectID and
        // reports false for a repeat.
        if (row.Ok() && !t.Game.Effects.emplace(static_cast<uint32_t>(e.EffectID), e).second)
            row.Fail("EffectID " + std::to_string(e.EffectID) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
    }
    return true;
}

bool ApplySkills(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornSkill s;
        s.Name = row.Text("SkillName", 32);
        for (int i = 0; i < VornSkill::FieldCount; ++i)
            s.Values[i] = static_cast<int>(row.Int(VornSkill::FieldNames[i], I32Min, I32Max));
        // Buffs store the skill id in 16 bits.
        if (row.Ok() && (s.GetSkillID() <= 0 || s.GetSkillID() > U16Max))
            row.Fail("SkillID " + std::to_string(s.GetSkillID()) + " is out of range");
        std::vector<int64_t> effects;
        std::string effectText = row.Text("Effects", 256);
        if (row.Ok())
            ParseIdList(row, effectText, "Effects", effects);
        // Each effect id is resolved to a pointer into the effect table, so SkillEffect.txt must
        // be applied before this file. An unknown id fails the row.
        for (int64_t id : effects) {
            auto it = t.Game.Effects.find(static_cast<uint32_t>(id));
            if (it == t.Game.Effects.end()) {
                row.Fail("effect " + std::to_string(id) + " is not in the effect table");
                break;
            }
            s.Effects.push_back(&it->second);
        }
        uint32_t id = static_cast<uint32_t>(s.GetSkillID());
        std::pair<uint32_t, int> typeLV{static_cast<uint32_t>(s.GetSkillTypeID()), s.GetSkillLV()};
        // Both keys are checked before either map is touched, so a refused row leaves Skills and
        // SkillsByTypeAndLV unchanged.
        if (row.Ok() && t.Game.Skills.count(id))
            row.Fail("SkillID " + std::to_string(id) + " appears twice");
        if (row.Ok() && t.Game.SkillsByTypeAndLV.count(typeLV))
            row.Fail("SkillTypeID " + std::to_string(typeLV.first) + " at level " +
                     std::to_string(typeLV.second) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
        // SkillsByTypeAndLV stores the address of the element placed in Skills. For example, skill
        // 1001 of type 10 at level 2 is found by FindSkill(1001) and by FindSkill(10, 2) as the
        // same object.
        VornSkill& stored = t.Game.Skills.emplace(id, std::move(s)).first->second;
        t.Game.SkillsByTypeAndLV.emplace(typeLV, &stored);
    }
    return true;
}

// The NPC type columns and where each goes in the packed record.
struct NPCColumn {
    const char* Name;
    size_t Offset;
    int Width; // bytes
};

// Takes the column name, byte offset and byte size straight from the tagVornNPC field, so each
// entry follows the struct's layout.
#define NPC_COLUMN(field)                                                                                    \
    { #field, offsetof(tagVornNPC, field), static_cast < int>(sizeof(tagVornNPC::field)) }
// The eight Skill columns fill consecutive 2-byte slots of the Skill array: Skill1 at +0, Skill3
// at +4, Skill8 at +14.
const NPCColumn kNPCColumns[] = {
    NPC_COLUMN(NPCID),
    NPC_COLUMN(Type),
    NPC_COLUMN(FunctionType),
    NPC_COLUMN(LV),
    NPC_COLUMN(Country),
    NPC_COLUMN(BaseMinAtk),
    NPC_COLUMN(BaseMaxAtk),
    NPC_COLUMN(BaseDef),
    NPC_COLUMN(BaseMAtkMin),
    NPC_COLUMN(BaseMAtkMax),
    NPC_COLUMN(BaseMDef),
    NPC_COLUMN(BasePoisionAtk),
    NPC_COLUMN(BaseFireAtk),
    NPC_COLUMN(BaseIceAtk),
    NPC_COLUMN(BaseThunderAtk),
    NPC_COLUMN(BaseWindAtk),
    NPC_COLUMN(BasePoisionDef),
    NPC_COLUMN(BaseFireDef),
    NPC_COLUMN(BaseIceDef),
    NPC_COLUMN(BaseThunderDef),
    NPC_COLUMN(BaseWindDef),
    NPC_COLUMN(BaseAtkInterval),
    NPC_COLUMN(BaseHit),
    NPC_COLUMN(BaseMissRate),
    NPC_COLUMN(BaseSuperHiteRate),
    NPC_COLUMN(BaseOrgSpeed),
    NPC_COLUMN(MoveType),
    NPC_COLUMN(AtkDist),
    {"Skill1", offsetof(tagVornNPC, Skill) + 0, 2},
    {"Skill2", offsetof(tagVornNPC, Skill) + 2, 2},
    {"Skill3", offsetof(tagVornNPC, Skill) + 4, 2},
    {"Skill4", offsetof(tagVornNPC, Skill) + 6, 2},
    {"Skill5", offsetof(tagVornNPC, Skill) + 8, 2},
    {"Skill6", offsetof(tagVornNPC, Skill) + 10, 2},
    {"Skill7", offsetof(tagVornNPC, Skill) + 12, 2},
    {"Skill8", offsetof(tagVornNPC, Skill) + 14, 2},
    NPC_COLUMN(AtkType),
    NPC_COLUMN(Sight),
    NPC_COLUMN(MoveArea),
    NPC_COLUMN(BaseMaxHP),
    NPC_COLUMN(BaseMaxHPEx),
    NPC_COLUMN(BaseHPRestore),
    NPC_COLUMN(AttentionRefreshID),
    NPC_COLUMN(EventArea),
    NPC_COLUMN(IsBoss),
    NPC_COLUMN(Exp),
    NPC_COLUMN(SP),
    NPC_COLUMN(AIType),
    NPC_COLUMN(CanAttack),
    NPC_COLUMN(HurtType),
};
#undef NPC_COLUMN

// Width 1 allows 0..255 and width 2 allows 0..65535; any other width allows 0..U32Max.
int64_t MaxOfWidth(int width) {
    return width == 1 ? U8Max : width == 2 ? U16Max : U32Max;
}

bool ApplyNPCTypes(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornNPCType n;
        n.Name = row.Text("Name", 32);
        // The record is filled through its bytes, column by column, at the offsets in kNPCColumns.
        auto* bytes = reinterpret_cast<uint8_t*>(&n.Record);
        for (const NPCColumn& c : kNPCColumns) {
            uint32_t v = static_cast<uint32_t>(row.Int(c.Name, 0, MaxOfWidth(c.Width)));
            // Writes the value low byte first into Width bytes at the column's offset. For
            // example, 0x1234 in a 2-byte field becomes bytes 0x34, 0x12.
            for (int b = 0; b < c.Width; ++b)
                bytes[c.Offset + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
        }
        // NPCID 0 is refused; the NPCID is the key under which the type is stored.
        if (row.Ok() && n.Record.NPCID == 0)
            row.Fail("NPCID 0 is not an NPC type");
        if (row.Ok() && t.Game.NPCTypes.count(n.Record.NPCID))
            row.Fail("NPCID " + std::to_string(n.Record.NPCID) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
        t.Game.NPCTypes.emplace(n.Record.NPCID, std::move(n));
    }
    return true;
}

bool ApplyRefreshPoints(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        // Each refresh point is allocated on its own, so the raw pointers that
        // GameData::SelectRefreshPoints keeps from p.get() stay valid when RefreshPoints grows.
        auto p = std::make_unique<VornRefreshPoint>();
        tagVornRefreshPoint& rec = p->Record;
        rec.MapID = static_cast<uint16_t>(row.Int("MapID", 0, U16Max));
        rec.RefreshID = static_cast<uint32_t>(row.Int("RefreshID", 0, U32Max));
        rec.NPCTypeID = static_cast<uint32_t>(row.Int("NPCTypeID", 0, U32Max));
        rec.RefreshType = static_cast<uint8_t>(row.Int("RefreshType", 0, U8Max));
        // The length passed leaves room for the terminator in the fixed field that CopyText fills
        // below.
        std::string pos = row.Text("RefreshPos", sizeof(rec.RefreshPos) - 1);
        rec.RefreshTotal = static_cast<uint16_t>(row.Int("RefreshTotal", 0, U16Max));
        rec.RefreshCount = static_cast<uint16_t>(row.Int("RefreshCount", 0, U16Max));
        rec.RefreshTimeType = static_cast<uint8_t>(row.Int("RefreshTimeType", 0, U8Max));
        rec.RefreshTime = static_cast<uint32_t>(row.Int("RefreshTime", 0, U32Max));
        rec.StartTime = static_cast<uint32_t>(row.Int("StartTime", 0, U32Max));
        rec.EndTime = static_cast<uint32_t>(row.Int("EndTime", 0, U32Max));
        std::string patrol = row.Text("PatrolPos", sizeof(rec.PatrolPos) - 1);
        rec.MinStopTime = static_cast<uint16_t>(row.Int("MinStopTime", 0, U16Max));
        rec.MaxStopTime = static_cast<uint16_t>(row.Int("MaxStopTime", 0, U16Max));
        rec.Flag = static_cast<uint8_t>(row.Int("Flag", 0, U8Max));
        rec.CustomMark = static_cast<uint32_t>(row.Int("CustomMark", 0, U32Max));
        // Positions are parsed only if every column read well, and PatrolPos only if RefreshPos
        // parsed, so the error names the first bad column.
        if (row.Ok())
            ParsePositions(row, "RefreshPos", pos, p->Positions);
        if (row.Ok())
            ParsePositions(row, "PatrolPos", patrol, p->Patrol);
        if (!row.Ok())
            return Refuse(row, error);
        // The raw text is kept in the record alongside the parsed Positions and Patrol lists.
        CopyText(rec.RefreshPos, sizeof(rec.RefreshPos), pos);
        CopyText(rec.PatrolPos, sizeof(rec.PatrolPos), patrol);
        // DataMapID is the value GameData::SelectRefreshPoints filters on, which gives each data
        // map its own list of points.
        p->DataMapID = rec.MapID;
        t.Game.RefreshPoints.push_back(std::move(p));
    }
    return true;
}

bool ApplyItems(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornItem item;
        item.Name = row.Text("Name", 32);
        for (int i = 0; i < VornItem::FieldCount; ++i)
            item.Values[i] = static_cast<int>(row.Int(VornItem::FieldNames[i], I32Min, I32Max));
        // BothHands accepts only 0 or 1.
        item.BothHands = row.Int("BothHands", 0, 1) != 0;
        std::string effectText = row.Text("Effects", 256);
        std::string skillText = row.Text("AddSkills", 256);
        std::vector<int64_t> effects, skills;
        if (row.Ok() && item.GetItemTypeID() <= 0)
            row.Fail("ItemTypeID " + std::to_string(item.GetItemTypeID()) + " is out of range");
        // AddSkills is parsed only if Effects parsed. AddSkills ids are kept as plain numbers and
        // not looked up in the skill table, while effect ids are resolved below.
        if (row.Ok() && ParseIdList(row, effectText, "Effects", effects))
            ParseIdList(row, skillText, "AddSkills", skills);
        for (int64_t id : effects) {
            auto it = t.Game.Effects.find(static_cast<uint32_t>(id));
            if (it == t.Game.Effects.end()) {
                row.Fail("effect " + std::to_string(id) + " is not in the effect table");
                break;
            }
            item.Effects.push_back(&it->second);
        }
        for (int64_t id : skills)
            item.AddSkills.push_back(static_cast<int>(id));
        uint32_t id = static_cast<uint32_t>(item.GetItemTypeID());
        if (row.Ok() && t.Game.Items.count(id))
            row.Fail("ItemTypeID " + std::to_string(id) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
        t.Game.Items.emplace(id, std::move(item));
    }
    return true;
}

bool ApplyShops(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        auto item = std::make_unique<VornShopItem>();
        // The range starts at 1, so NPCID 0 fails the row.
        uint32_t npcID = static_cast<uint32_t>(row.Int("NPCID", 1, U32Max));
        for (int i = 0; i < VornShopItem::ValueCount; ++i) {
            // Width 0 selects the single text column; every other column is a number bounded by
            // its width.
            if (VornShopItem::ValueWidths[i] == 0)
                item->Text = row.Text(VornShopItem::ValueNames[i], 255);
            else
                item->Values[i] = static_cast<uint32_t>(
                    row.Int(VornShopItem::ValueNames[i], 0, MaxOfWidth(VornShopItem::ValueWidths[i])));
        }
        if (!row.Ok())
            return Refuse(row, error);
        // operator[] creates an empty shop the first time an NPCID appears. Rows for one NPC may
        // be anywhere in the file and are appended in file order.
        std::vector<std::unique_ptr<VornShopItem>>& shop = t.Game.Shops[npcID];
        // The shop record counts its items in 16 bits.
        if (shop.size() >= 0xFFFF) {
            row.Fail("the shop of NPC " + std::to_string(npcID) + " has more than 65535 items");
            return Refuse(row, error);
        }
        shop.push_back(std::move(item));
    }
    return true;
}

bool ApplyStoreItems(const TabFile& file, WorldTables& t, std::string& error) {
    static const char* const keys[] = {"Key1", "Key2", "Key3", "Key4"};
    static const char* const values[] = {"Value1", "Value2", "Value3", "Value4", "Value5", "Value6", "Value7"};
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        int k[4];
        // Each key must fit in a byte; StoreKey then combines the four into the list's key.
        for (int i = 0; i < 4; ++i)
            k[i] = static_cast<int>(row.Int(keys[i], 0, U8Max));
        auto storeValue = static_cast<uint8_t>(row.Int("StoreValue", 0, U8Max));
        auto item = std::make_unique<VornStoreItem>();
        for (int i = 0; i < VornStoreItem::ValueCount; ++i)
            item->Values[i] = static_cast<uint32_t>(row.Int(values[i], 0, MaxOfWidth(VornStoreItem::ValueWidths[i])));
        if (!row.Ok())
            return Refuse(row, error);
        // try_emplace creates the list on the first row with this key, and only that row sets its
        // StoreValue. For example, rows keyed 1,0,0,0 with StoreValue 3 and then 4 make the second
        // row fail.
        auto [it, isNew] = t.Game.StoreLists.try_emplace(GameTables::StoreKey(k[0], k[1], k[2], k[3]));
        VornStoreList& list = it->second;
        if (isNew)
            list.StoreValue = storeValue;
        // One value per list, and the record counts a list's items in one byte.
        if (list.StoreValue != storeValue)
            row.Fail("StoreValue differs from the list's earlier rows");
        else if (list.Items.size() >= 0xFF)
            row.Fail("the store list has more than 255 items");
        if (!row.Ok())
            return Refuse(row, error);
        list.Items.push_back(std::move(item));
    }
    return true;
}

bool ApplyFlyObjTypes(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornFlyObjType f;
        // The range starts at 1, so TypeID 0 fails the row.
        f.TypeID = static_cast<uint32_t>(row.Int("TypeID", 1, U32Max));
        f.Size = static_cast<uint16_t>(row.Int("Size", 0, U16Max));
        f.Speed = static_cast<uint16_t>(row.Int("Speed", 0, U16Max));
        f.BombOnArrive = row.Int("BombOnArrive", 0, 1) != 0;
        f.DisappearOnHit = row.Int("DisappearOnHit", 0, 1) != 0;
        if (row.Ok() && !t.Game.FlyObjTypes.emplace(f.TypeID, f).second)
            row.Fail("TypeID " + std::to_string(f.TypeID) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
    }
    return true;
}

bool ApplyRepeatEvents(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        VornRepeatEvent e;
        e.EventID = static_cast<uint32_t>(row.Int("EventID", 1, U32Max));
        e.EventName = row.Text("EventName", 64);
        // ClearType accepts any int32 value.
        e.ClearType = static_cast<int>(row.Int("ClearType", I32Min, I32Max));
        e.RepeatTime = row.Text("RepeatTime", 64);
        if (row.Ok() && !t.Game.RepeatEvents.emplace(e.EventID, e).second)
            row.Fail("EventID " + std::to_string(e.EventID) + " appears twice");
        if (!row.Ok())
            return Refuse(row, error);
    }
    return true;
}

// The columns Skill.txt must have are the two named ones plus every int field name.
std::vector<std::string> SkillColumns() {
    std::vector<std::string> c{"SkillName", "Effects"};
    c.insert(c.end(), VornSkill::FieldNames, VornSkill::FieldNames + VornSkill::FieldCount);
    return c;
}

std::vector<std::string> NPCTypeColumns() {
    std::vector<std::string> c{"Name"};
    for (const NPCColumn& col : kNPCColumns)
        c.push_back(col.Name);
    return c;
}
std::vector<std::string> ItemColumns() {
    std::vector<std::string> c{"Name", "Effects", "AddSkills", "BothHands"};
    c.insert(c.end(), VornItem::FieldNames, VornItem::FieldNames + VornItem::FieldCount);
    return c;
}

std::vector<std::string> ShopColumns() {
    std::vector<std::string> c{"NPCID"};
    c.insert(c.end(), VornShopItem::ValueNames, VornShopItem::ValueNames + VornShopItem::ValueCount);
    return c;
}
} // namespace

// The specs are listed in apply order: SkillEffect.txt comes before Skill.txt and Item.txt because
// both resolve effect ids against the effect table.
std::vector<TableSpec> GameTableSpecs() {
    // The relative folder resolves against the process's working directory.
    const std::string folder = "../GameData/";
    return {
        {folder + "SkillEffect.txt", false, {"EffectID"}, &ApplyEffects},
        {folder + "Skill.txt", false, SkillColumns(), &ApplySkills},
        {folder + "NPCType.txt", false, NPCTypeColumns(), &ApplyNPCTypes},
        {folder + "RefreshPoint.txt",
         false,
         {"MapID", "RefreshID", "NPCTypeID", "RefreshType", "RefreshPos", "RefreshTotal", "RefreshCount",
          "RefreshTimeType", "RefreshTime", "StartTime", "EndTime", "PatrolPos", "MinStopTime", "MaxStopTime",
          "Flag", "CustomMark"},
         &ApplyRefreshPoints},
        {folder + "Item.txt", false, ItemColumns(), &ApplyItems},
        {folder + "NPCShop.txt", false, ShopColumns(), &ApplyShops},
        {folder + "StoreItem.txt", false,
         {"Key1", "Key2", "Key3", "Key4", "StoreValue", "Value1", "Value2", "Value3", "Value4", "Value5", "Value6",
          "Value7"},
         &ApplyStoreItems},
        {folder + "FlyObjType.txt",
         false,
         {"TypeID", "Size", "Speed", "BombOnArrive", "DisappearOnHit"},
         &ApplyFlyObjTypes},
        {folder + "RepeatEvent.txt",
         false,
         {"EventID", "EventName", "ClearType", "RepeatTime"},
         &ApplyRepeatEvents},
    };
}
