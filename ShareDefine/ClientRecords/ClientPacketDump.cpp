/*
 * Dumps a client packet through its catalogue entry, chosen by its first two bytes.
 */
#include "ShareDefine/ClientRecords/ClientPacketDump.h"

#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/Records/RecordCodec.h"

std::string ClientPacketDump(const char* data, int length) {
    if (data && length >= 2)
        if (const ClientPacketEntry* entry =
                FindClientPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1])))
            return entry->Dump(data, length);
    // Null data, fewer than two bytes or an unlisted pair fall back to a plain dump.
    return RecordDump(data, length, nullptr, 0);
}
