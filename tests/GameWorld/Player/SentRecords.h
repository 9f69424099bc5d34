#pragma once
// What a player's link sent, as the player tests compare it: one record, its routing kind and the
// GameServer indexes of its receivers.
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Player/PlayerKit.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace sent_records {
struct Sent {
    int Kind;
    std::string Payload;
    std::vector<int> To;
    bool operator==(const Sent&) const = default;
};

[[maybe_unused]] inline void PrintTo(const Sent& s, std::ostream* os) {
    *os << "kind " << s.Kind << " [" << HexDump(s.Payload.data(), s.Payload.size()) << "] to";
    for (int to : s.To)
        *os << ' ' << to;
}

// Envelopes in send order; the copies of one record sent to several players in a row are one send.
inline std::vector<Sent> Grouped(const std::vector<SentEnvelope>& envelopes) {
    std::vector<Sent> out;
    for (const SentEnvelope& e : envelopes) {
        if (!out.empty() && out.back().Kind == e.Kind && out.back().Payload == e.Payload) {
            out.back().To.push_back(e.PlayerIndex);
            std::sort(out.back().To.begin(), out.back().To.end());
            continue;
        }
        out.push_back({e.Kind, e.Payload, {e.PlayerIndex}});
    }
    return out;
}

// What was sent since the last take, grouped; the list starts empty again.
inline std::vector<Sent> TakeGrouped(std::vector<SentEnvelope>& envelopes) {
    std::vector<Sent> sent = Grouped(envelopes);
    envelopes.clear();
    return sent;
}
} // namespace sent_records
