/*
 * Checks the records a Player builds while logging in and changing maps. That means the
 * fixed-layout login view taken from its tagDBPlayer record, the use-type getters, the records
 * sent to the client and the balance server during init, removal back to the pool, script events
 * stamped with the world tick, and placement on arrival. LoginViewCase writes a distinct value
 * into every field the view shows and builds the expected bytes alongside. A wrong offset or width
 * then shows up as a mismatch at one byte index.
 */
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
// The login view's whole payload length in bytes.
constexpr int kViewLength = 549;

// Little-endian bytes of the low `width` bytes of value at offset.
void Put(std::string& bytes, int offset, int width, uint32_t value) {
    // For example, Put(b, 110, 2, 0x0203) writes 0x03 at 110 and 0x02 at 111.
    for (int i = 0; i < width; ++i)
        bytes[static_cast<size_t>(offset + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutText(std::string& bytes, int offset, const std::string& text) {
    // No terminator is written; the expected buffer starts zeroed, so bytes after the text stay
    // zero.
    bytes.replace(static_cast<size_t>(offset), text.size(), text);
}

template <size_t N> void SetText(char (&field)[N], const std::string& text) {
    // The field is zeroed first, so a shorter text is zero-terminated. A text as long as the field
    // or longer fills it with no terminating zero, which is the case the 65-character account
    // exercises.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// One number of the login view: where it stands, its width there, and the record field it comes from
// (Stored: the field's own width when it is narrower than the view's).
struct ViewNumber {
    int Offset;
    int Width;
    std::function<void(tagDBPlayer&, uint32_t)> Set;
    // Only the LuckValue row narrows this: the view gives it 4 bytes but the record field keeps 2,
    // so only 2 bytes of its row value reach the view and the other two stay zero.
    int Stored = 4;
};

// Each row's setter casts the 32-bit value to the field's own type, so a 1- or 2-byte field keeps
// only its low bytes, as Put's width does for the expected view.
#define FIELD(name) [](tagDBPlayer& d, uint32_t v) { d.name = static_cast<decltype(d.name)>(v); }
const std::vector<ViewNumber>& ViewNumbers() {
    // A row's position in this list is the index RowValue uses for it.
    static const std::vector<ViewNumber> rows = {
        {67, 4, FIELD(PlayerID)},         {104, 1, FIELD(AccState)},      {105, 1, FIELD(GMLevel)},
        {106, 1, FIELD(Sex)},             {107, 1, FIELD(Job)},           {108, 2, FIELD(ReincarnationLv)},
        {110, 2, FIELD(LV)},              {112, 2, FIELD(LVEx)},          {114, 2, FIELD(LV2)},
        {116, 4, FIELD(ExpPoint)},        {120, 4, FIELD(TotalExp)},      {161, 4, FIELD(TeamHornor)},
        {165, 4, FIELD(FamilyHornor)},    {169, 4, FIELD(FamilyActiveValue)},
        {177, 4, FIELD(CountryHornor)},   {181, 4, FIELD(CountryLastWeekHornor)},
        {185, 4, FIELD(Mate)},            {189, 4, FIELD(Gold)},          {193, 4, FIELD(GoldPaper)},
        {197, 4, FIELD(Silver)},          {201, 4, FIELD(SilverPaper)},   {205, 4, FIELD(FightPoint)},
        {209, 4, FIELD(HappyPoint)},      {216, 2, FIELD(PosX)},          {218, 2, FIELD(PosY)},
        {220, 2, FIELD(RebornMapID)},     {222, 2, FIELD(RebornPosX)},    {224, 2, FIELD(RebornPosY)},
        {226, 1, FIELD(State)},           {227, 4, FIELD(HP)},            {231, 4, FIELD(XP)},
        {235, 2, FIELD(HPRestoreSetting)}, {237, 2, FIELD(MPRestoreSetting)},
        {239, 4, FIELD(FreePoint)},       {243, 4, FIELD(FreeSkillPoint)}, {247, 4, FIELD(BaseSTR)},
        {251, 4, FIELD(BasePNE)},         {255, 4, FIELD(BasePHY)},       {259, 4, FIELD(BaseCON)},
        {379, 2, FIELD(PKValue)},         {381, 2, FIELD(LoginViewWord)}, {383, 1, FIELD(BackpackLV)},
        {384, 1, FIELD(WarehouseLV)},     {385, 4, FIELD(TeamID)},        {389, 1, FIELD(UseGoldType)},
        {391, 1, FIELD(AttackMode)},      {392, 4, FIELD(LastWeekOnlineTime)},
        {398, 4, FIELD(FriendFavor)},     {402, 4, FIELD(Energy)},        {406, 4, FIELD(EquipShowSwitch)},
        {410, 4, FIELD(LuckValue), 2},    {414, 4, FIELD(ExAttr1)},       {418, 4, FIELD(ExAttr2)},
        {422, 4, FIELD(ExAttr3)},         {426, 4, FIELD(ExAttr4)},       {430, 4, FIELD(ExAttr5)},
        {434, 1, FIELD(Faction)},         {435, 4, FIELD(InfamyValue)},   {439, 1, FIELD(OfficialRank)},
        {440, 4, FIELD(ChangeCoinPointTotal)}, {444, 1, FIELD(VIPLv)},    {445, 1, FIELD(VIPLvForPhone)},
        {446, 4, FIELD(ExAttr6)},         {450, 4, FIELD(ExAttr7)},       {454, 4, FIELD(ExAttr8)},
        {458, 4, FIELD(ExAttr9)},         {462, 4, FIELD(ExAttr10)},      {466, 4, FIELD(ModelMark)},
        {470, 4, FIELD(ExAttr11)},        {474, 4, FIELD(ExAttr12)},      {478, 4, FIELD(ExAttr13)},
        {482, 4, FIELD(ExAttr14)},        {486, 4, FIELD(OperateInfo)},   {505, 4, FIELD(ServerID)},
        {509, 4, FIELD(ExAttr15)},        {513, 4, FIELD(ExAttr16)},      {517, 4, FIELD(ExAttr17)},
        {521, 4, FIELD(ExAttr18)},        {525, 4, FIELD(ExAttr19)},      {529, 4, FIELD(ExAttr20)},
        {533, 4, FIELD(HPEx)},            {537, 4, FIELD(Face)},          {541, 4, FIELD(FacePic)},
        {545, 4, FIELD(RoleType)},
    };
    return rows;
}
#undef FIELD

// Four different bytes per row, different from row to row.
uint32_t RowValue(size_t row) {
    const auto k = static_cast<uint32_t>(4 * row + 1);
    // For example, row 0 gives k = 1 and 0x04030201, and row 1 gives k = 5 and 0x08070605.
    return (k + 3) << 24 | (k + 2) << 16 | (k + 1) << 8 | k;
}

// A player whose record holds a distinct value in every field the login view shows, and the view
// this record must give.
struct LoginViewCase {
    explicit LoginViewCase(bool withFamily) {
        // The line id and data map id come from the environment, not the record; they land at byte
        // 213 and bytes 214–215.
        scene.Env.LineID = 7;
        scene.Env.DataMapID = 0x0A0B;
        player = scene.Login(1, 10, 10);
        tagDBPlayer& d = *player->GetDBPlayer();
        expected.assign(kViewLength, '\0');
        // The view opens with these two fixed bytes.
        expected[0] = 1;
        expected[1] = 2;
        const auto& rows = ViewNumbers();
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].Set(d, RowValue(i));
            // The expected bytes are written at the view's width, cut to the stored width,
            // matching what the narrower field can hold.
            Put(expected, rows[i].Offset, std::min(rows[i].Width, rows[i].Stored), RowValue(i));
        }
        // The row value for PlayerID is replaced with the logged-in id 1, and its expected bytes
        // are rewritten to match.
        d.PlayerID = 1;
        Put(expected, 67, 4, 1);
        // A 32-bit level travels cut to 16 bits.
        d.LV = 0x00070203;
        Put(expected, 110, 2, 0x0203);
        // The use types: silver always goes as 3, and the record keeps it.
        d.UseSilverType = 1;
        // The record is given 1 but the view carries 3; the test then checks the record itself now
        // holds 3.
        expected[390] = 3;
        d.MapID = 1001;
        d.CopyMapID = 2;
        // The line number is looked up by the pair of map id and copy map id, and 9 appears at
        // byte 396.
        scene.Env.MapLineNos[{1001, 2}] = 9;
        expected[396] = 9;
        expected[213] = 7;
        Put(expected, 214, 2, 0x0A0B);

        // Texts: a full field without terminator travels cut to its width minus one.
        SetText(d.AccID, std::string(65, 'a'));
        // The account text starts at byte 2. Its 65 characters fill the field with no terminator,
        // and only 64 travel.
        PutText(expected, 2, std::string(64, 'a'));
        SetText(d.PlayerName, "Hero");
        PutText(expected, 71, "Hero");
        SetText(d.Setting, std::string(100, 's'));
        // 100 characters of setting travel as 99.
        PutText(expected, 279, std::string(99, 's'));
        SetText(d.Operate, "op");
        PutText(expected, 490, "op");
        SetText(d.FamilyName, "Clan");
        // The family id goes to bytes 124–127 in both cases (all zero without a family). The
        // family name at 128 appears only when the id is nonzero.
        d.FamilyID = withFamily ? 0x31323334 : 0;
        Put(expected, 124, 4, d.FamilyID);
        if (withFamily)
            PutText(expected, 128, "Clan");
    }
    // Members are built before the constructor body runs, so the scene exists when the body logs
    // in.
    PlayerScene scene;
    Player* player = nullptr;
    std::string expected;
};
} // namespace

TEST(PlayerLogin, LoginViewCarriesTheRecordAtItsOffsets) {
    for (bool withFamily : {true, false}) {
        SCOPED_TRACE(withFamily ? "with family" : "without family");
        LoginViewCase c(withFamily);
        c.player->Sync_ClientPlayerLogin();
        ASSERT_EQ(c.scene.Net.Sent.size(), 1u);
        const SentEnvelope& sent = c.scene.Net.Sent[0];
        EXPECT_EQ(sent.Kind, pskClient);
        EXPECT_EQ(sent.SendFlag, 0);
        ASSERT_EQ(sent.Payload.size(), static_cast<size_t>(kViewLength));
        for (size_t i = 0; i < c.expected.size(); ++i)
            ASSERT_EQ(static_cast<uint8_t>(sent.Payload[i]), static_cast<uint8_t>(c.expected[i])) << "at " << i;
        if (!withFamily) {
            // Without a family the name area of 33 bytes stays all zero even though the record
            // holds a family name.
            EXPECT_EQ(sent.Payload.substr(128, 33), std::string(33, '\0'));
        }
        EXPECT_EQ(c.player->GetDBPlayer()->UseSilverType, 3);
    }
}

TEST(PlayerLogin, UseTypes) {
    PlayerScene scene;
    Player* player = scene.Login(1, 10, 10);
    player->SetUseGoldType(2);
    player->SetUseSilverType(1);
    // The setter stores 1 as given; only the getter below turns it into 3 and writes 3 back into
    // the record.
    EXPECT_EQ(player->GetDBPlayer()->UseSilverType, 1);
    EXPECT_EQ(player->GetUseGoldType(), 2);
    EXPECT_EQ(player->GetUseSilverType(), 3);
    EXPECT_EQ(player->GetDBPlayer()->UseSilverType, 3);
    EXPECT_EQ(player->GetDBPlayer()->UseGoldType, 2);
}

TEST(PlayerLogin, ClientRecordsAndInitNotices) {
    // Builds a payload from a list of byte values.
    const auto bytes = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values)
            out += static_cast<char>(v);
        return out;
    };
    const struct {
        const char* Name;
        std::function<void(Player*)> Call;
        std::vector<std::pair<uint8_t, std::string>> Sent; // kind, payload
        const char* Log;
    } rows[] = {
        {"end of map load", [](Player* p) { p->EndLoadMap(); }, {{pskClient, bytes({4, 3, 0})}}, nullptr},
        {"double exp time",
         [](Player* p) { p->Sync_DoubleExpTime(0x01020304, 5, 0xA0B0C0D0); },
         {{pskClient, bytes({3, 43, 4, 3, 2, 1, 5, 0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0})}},
         nullptr},
        {"login init OK",
         [](Player* p) { p->BalanceServer_PlayerLoginInitOK(); },
         {{pskBalanceServer, bytes({25, 4, 3, 2, 1})},
          {pskBalanceServer, bytes({28, 0x05, 0x01, 0x07, 0})},
          {pskBalanceServer, bytes({6, 3, 0, 0, 0})}},
         "77 登录成功, 回发给GameServer自己的ID信息"},
        {"change-map init OK",
         [](Player* p) { p->BalanceServer_PlayerChangeMapInitOK(); },
         {{pskBalanceServer, bytes({25, 4, 3, 2, 1})}, {pskBalanceServer, bytes({5, 3, 0, 0, 0})}},
         "77 最后一步: 回发给GameServer自己的ID信息"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        // Three earlier logins put player 77 at pool index 3, the value the last balance-server
        // record ends with as four bytes (3 0 0 0).
        for (int id = 1; id <= 3; ++id)
            scene.Login(id, 10, 10);
        Player* player = scene.Login(77, 10, 10);
        ASSERT_EQ(player->GetIndex(), 3);
        // Values with distinct bytes make byte order visible: Country goes out as 4 3 2 1, and LV
        // 0x00070105 goes out as 05 01 07 00.
        player->GetDBPlayer()->Country = 0x01020304;
        player->GetDBPlayer()->LV = 0x00070105;
        LogCapture log;
        row.Call(player);
        ASSERT_EQ(scene.Net.Sent.size(), row.Sent.size());
        for (size_t i = 0; i < row.Sent.size(); ++i) {
            EXPECT_EQ(scene.Net.Sent[i].Kind, row.Sent[i].first) << i;
            EXPECT_EQ(scene.Net.Sent[i].SendFlag, 0) << i;
            EXPECT_EQ(scene.Net.Sent[i].Payload, row.Sent[i].second) << i;
        }
        if (row.Log) {
            // The log line must appear exactly once per call.
            EXPECT_EQ(log.Count(row.Log), 1);
        }
    }
}

TEST(PlayerLogin, RemovalReturnsThePlayerToThePool) {
    const struct {
        const char* Name;
        std::function<void(Player*)> Call;
        uint8_t Kind;
        std::string Payload;
        const char* Log;
    } rows[] = {
        {"push and remove", [](Player* p) { p->PushSendAndRemove("\x00\x50\x01", 3, pskDisconnect); },
         pskDisconnect, std::string("\x00\x50\x01", 3), nullptr},
        {"logout without save", [](Player* p) { p->SendToBalanceServerPlayerLogoutNoSaveOKAndClear(); },
         pskBalanceServer, std::string("\x0B", 1), "77 SendToBalanceServerPlayerLogoutNoSaveOKAndClear"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        // One earlier login puts player 77 at pool index 1, so its envelope carries GameServer
        // index 501.
        scene.Login(5, 10, 10);
        Player* player = scene.Login(77, 10, 10);
        LogCapture log;
        row.Call(player);
        ASSERT_EQ(scene.Net.Sent.size(), 1u);
        EXPECT_EQ(scene.Net.Sent[0].Kind, row.Kind);
        // Both removal paths send with flag 1, unlike ordinary sends at 0.
        EXPECT_EQ(scene.Net.Sent[0].SendFlag, 1);
        EXPECT_EQ(scene.Net.Sent[0].PlayerIndex, 501);
        EXPECT_EQ(scene.Net.Sent[0].Payload, row.Payload);
        if (row.Log) {
            EXPECT_EQ(log.Count(row.Log), 1);
        }
        EXPECT_EQ(scene.Env.DeletedPlayers, std::vector<int>{1});
        EXPECT_TRUE(player->IsEmpty());
        // The removed object is the pool's next empty one, ready for reuse.
        EXPECT_EQ(scene.Pool.GetEmpty(), player);
        // Nothing more leaves on the old link until the object is reused.
        player->PushSend("\x01\x02", 2, pskClient, 0);
        player->EndLoadMap();
        EXPECT_EQ(scene.Net.Sent.size(), 1u);
    }
}

TEST(PlayerLogin, ScriptEventsGoWithTheWorldTick) {
    PlayerScene scene;
    scene.Login(5, 10, 10);
    Player* player = scene.Login(77, 10, 10);
    LogCapture log;
    // The tick is set before each call, so each event must carry the tick current at its own call.
    scene.Env.Tick = 500;
    player->StartInit();
    scene.Env.Tick = 600;
    player->QueueDisconnectEvent();
    using Event = KitEnv::QueuedEvent;
    // The first field of each event matches the player's pool index, 1 here and 0 in the
    // change-map test.
    const std::vector<Event> expected = {{1, "PlayerLogin", 500}, {1, "PlayerDisconnect", 600}};
    EXPECT_EQ(scene.Env.PlayerEvents, expected);
    EXPECT_EQ(log.Count("77 StartInit()"), 1);
}

TEST(PlayerLogin, ChangeMapInitPlacesThePlayerAtTheArrival) {
    PlayerScene scene;
    Player* player = scene.Login(77, 10, 10);
    // An arrival stands on no grid until its scripts place it.
    player->LeaveMap();
    // With no world copy and no grid place, ChangeMapInit must place the player itself.
    player->SetCurrentGameWorld(static_cast<IWorldCopy*>(nullptr));
    tagMGPlayerRemap remap;
    remap.DestPosX = 33;
    remap.DestPosY = 44;
    player->SetChangeMapData(remap);
    player->SetChangeMapInitPending(true);
    tagDBPlayer& d = *player->GetDBPlayer();
    // The From fields only show up in the log line; they do not affect the position.
    d.FromMapID = 1002;
    d.FromPosX = 7;
    d.FromPosY = 8;
    scene.Env.Tick = 900;
    LogCapture log;
    player->ChangeMapInit();
    // The position comes from the change-map data's destination (33, 44), not from the From
    // fields.
    EXPECT_EQ(d.PosX, 33);
    EXPECT_EQ(d.PosY, 44);
    EXPECT_FALSE(player->GetChangeMapInitPending());
    using Event = KitEnv::QueuedEvent;
    EXPECT_EQ(scene.Env.PlayerEvents, (std::vector<Event>{{0, "ChangeMapInit", 900}}));
    EXPECT_EQ(log.Count("玩家77切换地图登录, 初始化自己FromMapID = 1002, FromPosX = 7, FromPosY = 8"), 1);

    // An arrival that its copy already placed moves on the grid with its position.
    Player* placed = scene.Login(78, 10, 10);
    placed->SetChangeMapData(remap);
    placed->ChangeMapInit();
    CGameMap& grid = *scene.World->GetGameMap();
    // The old cell is empty and the destination cell holds the player, so the object moved between
    // cells instead of being added twice.
    EXPECT_EQ(grid.GetPosObj(10, 10)->GetObjCount(), 0);
    EXPECT_EQ(grid.GetPosObj(33, 44)->GetObjCount(), 1);
    EXPECT_EQ(placed->GetZone(), grid.GetZoneObj(8, 11));
}

TEST(PlayerLogin, InitOKStampsTheMapIdsAndLinesComeFromTheMapList) {
    PlayerScene scene;
    scene.Env.RealMapID = 1001;
    scene.Env.DataMapID = 101;
    Player* player = scene.Login(77, 10, 10);
    // Either value of the flag stamps the environment's real and data map ids into the record;
    // both are reset to 0 before each pass.
    for (bool flag : {false, true}) {
        player->GetDBPlayer()->MapID = 0;
        player->GetDBPlayer()->DataMapID = 0;
        player->SetInitOK(flag);
        EXPECT_EQ(player->GetInitOK(), flag);
        EXPECT_EQ(player->GetDBPlayer()->MapID, 1001u);
        EXPECT_EQ(player->GetDBPlayer()->DataMapID, 101u);
    }
    player->SetCopyMapID(3);
    scene.Env.MapLineNos[{1001, 3}] = 12;
    EXPECT_EQ(player->GetClientLineID(), 12);
    player->SetCopyMapID(4);
    // A copy id that has no entry in the map list gives -1.
    EXPECT_EQ(player->GetClientLineID(), -1);
}
