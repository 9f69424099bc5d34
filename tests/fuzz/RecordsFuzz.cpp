// Every generated server-side record reader (the records from the servers, the saved records and
// the outgoing ones) and both server packet parsers over arbitrary bytes. The first byte picks the
// road: below 250 a record, picked by the first two bytes as there are more than 250 of them;
// 250 and 251 the parsers with and without bound handlers; above them the login and mail-item
// helpers and the save body's walk. The rest is the packet.
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRecords.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/ChatNoticeRecords.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/FBFamilyWarRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "ShareDefine/Records/Outgoing/RegistrationRecords.h"
#include "ShareDefine/Records/PlayerSave.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ScriptBuilt.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/Records/ServerToMapViews.h"
#include "tests/fuzz/FuzzRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
using fuzz::Check;

#define READER(R) &fuzz::FuzzRecord<R>,
const fuzz::Reader kReaders[] = {
    SERVERTOMAP_RECORDS(READER) PLAYERSERVER_RECORDS(READER) LOGINREMAP_RECORDS(READER) DBPLAYER_RECORDS(READER)
        SCRIPTBUILT_RECORDS(READER) DATASERVERRECORDS_RECORDS(READER) LOGINVIEWRECORDS_RECORDS(READER)
            GAMESERVERPLAYERRECORDS_RECORDS(READER) CHATNOTICERECORDS_RECORDS(READER) ACTIONRECORDS_RECORDS(READER)
                ITEMPACKRECORDS_RECORDS(READER) QUESTEVENTRECORDS_RECORDS(READER) MAILFAMILYRECORDS_RECORDS(READER)
                    PETTRUCKRECORDS_RECORDS(READER) FBFAMILYWARRECORDS_RECORDS(READER)
                        REGISTRATIONRECORDS_RECORDS(READER) PLAYERSAVE_RECORDS(READER)};
#undef READER
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

struct Poster : IServerScriptPoster {
    bool IsPacketRegistered(uint8_t cmd, uint8_t) override { return cmd % 2 == 0; }
    void PostPacketAsk(int, int, uint8_t, uint8_t, std::string_view packet) override { Last = packet; }
    std::string Last;
};

void FuzzParsers(const char* data, int length, bool bind) {
    static Poster poster;
    ServerToServerPacketParse parse;
    parse.SetScriptPoster(&poster);
    if (bind) {
#define BIND(R, ON) parse.Closures.ON.Bind(&fuzz::Handler<R>, nullptr);
        SERVERPACKET_CLOSURES(BIND)
#undef BIND
    }
    parse.OnRecvPacket(1, 2, data, length);
    ServerPythonPacketParse python;
    python.OnRecvPacket(3, data, length);
    // The list getters with any index stay inside their lists.
    const int index = length > 2 ? static_cast<signed char>(data[2]) : 0;
    IPY_MFriendInfo().GetFriend(index)->GetFriendLV();
    IPY_GMFamilyTechInfo().GetTechInfoList(index)->GetTechLV();
    IPY_MInitFamilyWarFB().GetFamilyFB(index)->GetVSFamilyName();
    IPY_MActiveEvent().GetMapList(index);
    ServerPacketDump(data, length);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InstallNullSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* data = reinterpret_cast<const char*>(bytes) + 1;
    const int length = static_cast<int>(size - 1);
    const unsigned pick = bytes[0];
    if (pick < 250) {
        if (size < 2)
            return 0;
        kReaders[((pick << 8) | bytes[1]) % kReaderCount](data + 1, length - 1);
    } else if (pick < 252) {
        FuzzParsers(data, length, pick == 250);
    } else {
        if (length == 0)
            return 0;
        tagMapServerPlayerLogin login;
        tagDBPlayer player;
        if (login.ReadData(data, length))
            ReadLoginPlayer(login, player);
        tagMGPlayerRemap remap;
        if (remap.ReadData(data, length))
            ReadRemapPlayer(remap, player);
        std::vector<tagExpiation> items;
        ReadCountedRecords(std::string(data, static_cast<size_t>(length)), items);
        std::vector<tagDBMailItemList> attachments;
        ReadCountedRecords(std::string(data, static_cast<size_t>(length)), attachments);
        // A save body is walked within its bytes, and a body that walks lies wholly inside them.
        SaveBodyFrame frame;
        std::string reason;
        if (frame.Walk(data, length, reason)) {
            for (int i = 0; i < ssCount; ++i) {
                const tagSaveSectionSpan& span = frame.Section(static_cast<eSaveSection>(i));
                if (span.Offset < 0 || span.Length < 0 || span.Offset + span.Length > length)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
