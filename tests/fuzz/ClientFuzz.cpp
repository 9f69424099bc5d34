// Every client record reader, the script-side reader, the handler table and the masked dump over
// arbitrary bytes. The first byte picks the reader (below 250 a record, 250 and 251 the handler
// table with and without bound slots, above them the script-side reader and the dump); the rest is
// the packet.
#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/ClientRecords/ClientPacketDump.h"
#include "ShareDefine/ClientRecords/ClientPacketRecords.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "ShareDefine/ServerLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
struct NullSink : ILogSink {
    void WriteLine(LogLevel, const std::string&) override {}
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
    }
    R prefix;
    Check(prefix.ReadFrom(data, length) <= length);
    Check(R::Dump(data, length).size() == static_cast<size_t>(length) * 3);
}

using Reader = void (*)(const char*, int);
#define READER(R, ON) &FuzzRecord<R>,
const Reader kReaders[] = {CLIENTPACKET_RECORDS(READER)};
#undef READER
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

template <class R> bool Handler(void*, int, const R&) {
    return true;
}

void FuzzHandlerTable(const char* data, int length, bool bind) {
    ServerPacketParse parse;
    parse.SetScriptLoader(nullptr);
    if (bind) {
#define BIND(R, ON) parse.Closures.ON.Bind(&Handler<R>, nullptr);
        CLIENTPACKET_RECORDS(BIND)
#undef BIND
    }
    const bool known = parse.OnRecvPacket(1, 2, data, length);
    Check(known ==
          (length >= 2 && FindClientPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]))));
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
        FuzzHandlerTable(data, length, pick == 250);
    } else {
        PythonPacketParse parse;
        parse.OnRecvPacket(1, data, length);
        Check(ClientPacketDump(data, length).size() == static_cast<size_t>(length) * 3);
    }
    return 0;
}
