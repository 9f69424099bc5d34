// Every generated record reader and both server packet parsers over arbitrary bytes. The first byte
// picks the reader (below 250 a record, 250 and 251 the parsers with and without bound handlers,
// above them the login and mail-item helpers), the rest is the packet.
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRecords.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ScriptBuilt.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/Records/ServerToMapViews.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
struct NullSink : ILogSink {
    void WriteLine(LogLevel, const std::string& line) override {
        // A dump must never show more than the bytes it was given.
        if (line.size() > (1u << 28))
            std::abort();
    }
};

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// A record that reads writes itself back to bytes that read again to the same bytes.
template <class R> void FuzzRecord(const char* data, int length) {
    if (length == 0)
        return; // a length of 0 is the caller vouching for the buffer, which a fuzzer cannot do
    R record;
    const int used = record.ReadData(data, length);
    Check(used >= 0 && used <= length);
    if (used > 0) {
        const int size = record.GetLength();
        std::string wire(record.GetBuffer(), static_cast<size_t>(size));
        R again;
        Check(again.ReadData(wire.data(), size) == size);
        Check(std::string(again.GetBuffer(), static_cast<size_t>(again.GetLength())) == wire);
    }
    R prefix;
    Check(prefix.ReadFrom(data, length) <= length);
    Check(R::Dump(data, length).size() == static_cast<size_t>(length) * 3);
}

using Reader = void (*)(const char*, int);
#define READER(R) &FuzzRecord<R>,
const Reader kReaders[] = {
    SERVERTOMAP_RECORDS(READER) PLAYERSERVER_RECORDS(READER) LOGINREMAP_RECORDS(READER) DBPLAYER_RECORDS(READER)
        SCRIPTBUILT_RECORDS(READER)};
#undef READER
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

template <class R> bool Handler(void*, int, const R&) { return true; }

struct Poster : IServerScriptPoster {
    bool IsPacketRegistered(uint8_t cmd, uint8_t) override { return cmd % 2 == 0; }
    void PostPacketAsk(int, int, uint8_t, uint8_t, const std::string& packet) override { Last = packet; }
    std::string Last;
};

void FuzzParsers(const char* data, int length, bool bind) {
    static Poster poster;
    ServerToServerPacketParse parse;
    parse.SetScriptPoster(&poster);
    if (bind) {
#define BIND(R, ON) parse.Closures.ON.Bind(&Handler<R>, nullptr);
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
    static NullSink sink;
    SetLogSink(&sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* data = reinterpret_cast<const char*>(bytes) + 1;
    const int length = static_cast<int>(size - 1);
    const unsigned pick = bytes[0];
    if (pick < 250) {
        kReaders[pick % kReaderCount](data, length);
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
    }
    return 0;
}
