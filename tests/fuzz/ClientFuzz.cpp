// Every client record reader, the script-side reader, the handler table and the masked dump over
// arbitrary bytes. The first byte picks the reader (below 250 a record, chosen by it and the second
// byte; 250 and 251 the handler table with and without bound slots; above them the script-side
// reader and the dump); the rest is the packet.
#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/ClientRecords/ClientPacketDump.h"
#include "ShareDefine/ClientRecords/ClientPacketRecords.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "tests/fuzz/FuzzRecord.h"

#include <cstdint>
#include <string>

namespace {
using fuzz::Check;

#define READER(R, ON) &fuzz::FuzzRecord<R>,
const fuzz::Reader kReaders[] = {CLIENTPACKET_RECORDS(READER)};
#undef READER
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

void FuzzHandlerTable(const char* data, int length, bool bind) {
    ServerPacketParse parse;
    parse.SetScriptLoader(nullptr);
    if (bind) {
#define BIND(R, ON) parse.Closures.ON.Bind(&fuzz::Handler<R>, nullptr);
        CLIENTPACKET_RECORDS(BIND)
#undef BIND
    }
    const bool known = parse.OnRecvPacket(1, 2, data, length);
    Check(known ==
          (length >= 2 && FindClientPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]))));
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
        // There are more readers than one byte can pick.
        if (length < 1)
            return 0;
        const unsigned index = (pick << 8) | bytes[1];
        kReaders[index % kReaderCount](data + 1, length - 1);
    } else if (pick < 252) {
        FuzzHandlerTable(data, length, pick == 250);
    } else {
        PythonPacketParse parse;
        parse.OnRecvPacket(1, data, length);
        Check(ClientPacketDump(data, length).size() == static_cast<size_t>(length) * 3);
    }
    return 0;
}
