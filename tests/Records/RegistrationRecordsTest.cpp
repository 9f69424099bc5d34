/*
 * Compares the exact bytes of three outgoing registration records with their fields set by hand;
 * fields the test leaves alone must come out zero.
 */
#include "ShareDefine/Records/Outgoing/RegistrationRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The length given to std::string keeps zero bytes that a C-string copy would cut off.
template <class R> std::string Bytes(R& record) { return std::string(record.GetBuffer(), record.GetLength()); }
} // namespace

TEST(RegistrationRecords, BytesOfTheRegistrationRecords) {
    tagGMapServerState state;
    state.MapID = 1001;
    state.State = 2;
    // The first two bytes are not set by the test; after them come MapID, low byte first, and the
    // one-byte State, 8 bytes in all.
    EXPECT_EQ(Bytes(state), std::string("\x08\x07\x00\xe9\x03\x00\x00\x02", 8));

    tagMGRegDefaultMap none;
    none.Type = 84;
    // An empty list writes only Type and a two-byte zero count.
    EXPECT_EQ(Bytes(none), std::string("\x54\x00\x00", 3));

    tagMGRegDefaultMap one;
    one.Type = 84;
    tagDefaultMap map{};
    map.MapID = 1001;
    map.Value1 = 2;
    map.SubMapID = 1002;
    map.FBType = 3;
    map.Value2 = 4;
    map.Value3 = 5;
    one.Maps.push_back(map);
    // This one has no header bytes: Type, then a count of 1, then a single 25-byte element, for 3
    // + 25 = 28 bytes.
    EXPECT_EQ(Bytes(one), std::string("\x54\x01\x00"
                                      "\xe9\x03\x00\x00"
                                      "\x02\x00\x00\x00"
                                      "\x00\x00\x00\x00"
                                      "\xea\x03\x00\x00"
                                      "\x03"
                                      "\x04\x00\x00\x00"
                                      "\x05\x00\x00\x00",
                                      28));

    tagMGMapRegister reg;
    reg.Type = 2;
    reg.MapID = 1001;
    reg.FBType = 5;
    // Unset fields stay zero bytes, so 11 set bytes plus 12 zero bytes give the full 23.
    std::string expected("\x02\xe9\x03\x00\x00" "\x00\x00\x00\x00" "\x00\x05", 11);
    expected.append(12, '\0');
    EXPECT_EQ(Bytes(reg), expected);
}
