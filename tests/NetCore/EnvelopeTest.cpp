#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using MMORPG::MMORPGPacket;
using MMORPG::MMORPGPacket_Stack;

TEST(MMORPGPacket, FreshEnvelopeIsEmpty) {
    MMORPGPacket_Stack p;
    EXPECT_FALSE(p.IsHeapPacket());
    EXPECT_EQ(p.SessionID(), 0u);
    EXPECT_EQ(p.PlayerIndex(), 0);
    EXPECT_EQ(p.Type(), 0);
    EXPECT_EQ(p.GetRouteA(), 0);
    EXPECT_EQ(p.GetRouteB(), 0);
    EXPECT_EQ(p.Length(), 0);
    EXPECT_EQ(p.GetSendFlag(), 0);
    MMORPGPacket* heap = new MMORPGPacket;
    EXPECT_TRUE(heap->IsHeapPacket());
    delete heap;
}

TEST(MMORPGPacket, ReadDataLengths) {
    MMORPGPacket_Stack p;
    EXPECT_EQ(p.ReadData("hello", 5), 5);
    EXPECT_EQ(std::string(p.Data(), p.Length()), "hello");
    {
        LogCapture log;
        EXPECT_EQ(p.ReadData("x", -1), -1);
        EXPECT_TRUE(log.Has(LogLevel::Error, "MMORPGPacket::ReadData(char *lpData, int Len), Len = -1"));
    }
    EXPECT_EQ(std::string(p.Data(), p.Length()), "hello");
    EXPECT_EQ(p.ReadData(nullptr, 0), 0);
    EXPECT_EQ(p.Length(), 0);
}

TEST(MMORPGPacket, ResetKeepsTheHeader) {
    MMORPGPacket_Stack p;
    p.SetSessionID(9);
    p.SetPlayerIndex(0xFFFF);
    p.SetType(6);
    p.SetRouteA(9);
    p.SetRouteB(6);
    p.SetSendFlag(1);
    p.ReadData("ab", 2);
    p.Reset();
    EXPECT_EQ(p.Length(), 0);
    EXPECT_EQ(p.GetSendFlag(), 0);
    EXPECT_EQ(p.SessionID(), 9u);
    EXPECT_EQ(p.PlayerIndex(), 0xFFFF);
    EXPECT_EQ(p.Type(), 6);
    EXPECT_EQ(p.GetRouteA(), 9);
    EXPECT_EQ(p.GetRouteB(), 6);
}
