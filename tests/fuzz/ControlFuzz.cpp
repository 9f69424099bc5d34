// The control socket's byte stream from the map manager, split into reads as a socket would; every
// message cut from it encodes back to the bytes it came from.
#include "GameLogic/Control/ControlDecoder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t step = 1 + data[0] % 13;
    ControlDecoder decoder;
    std::vector<ControlMessage> messages;
    std::string taken;
    for (size_t pos = 1; pos < size; pos += step) {
        const size_t n = std::min(step, size - pos);
        const size_t before = messages.size();
        if (!decoder.Feed(reinterpret_cast<const char*>(data) + pos, n, messages))
            return 0;
        for (size_t i = before; i < messages.size(); ++i) {
            if (messages[i].Bytes.size() > ControlDecoder::kMaxCopyDataBytes)
                __builtin_trap();
            taken += ControlDecoder::Encode(messages[i]);
        }
    }
    const std::string fed(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (taken.size() + decoder.Pending() != fed.size() || fed.compare(0, taken.size(), taken) != 0)
        __builtin_trap();
    return 0;
}
