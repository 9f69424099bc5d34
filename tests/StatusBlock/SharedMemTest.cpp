/*
 * Checks CSharedMem, the server's named shared-memory block, against ManagerView, which opens the
 * same block by name with plain POSIX calls. Each test writes through one side and reads the
 * other, so a passing case shows both map the same bytes. The cases cover a fresh block, an
 * existing one, refused names or modes, and AShareStructObj.
 */
#include "Platform/SharedMem.h"
#include "tests/StatusBlock/ManagerView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A block name of this test process alone, removed before and after each test.
class SharedMemTest : public ::testing::Test {
protected:
    void SetUp() override { CSharedMem::Remove(m_Name); }
    void TearDown() override { CSharedMem::Remove(m_Name); }
    // The process id keeps parallel test processes from sharing a block, and SetUp and TearDown
    // remove it so no case sees a block left by another.
    std::string m_Name = "SharedMemTest" + std::to_string(getpid()) + "_Config";
};

TEST_F(SharedMemTest, ANewBlockIsZeroFilledOwnerOnlyAndSharedByName) {
    CSharedMem block(m_Name, 2200);
    ASSERT_TRUE(block.IsValid()) << block.GetErrorText();
    EXPECT_TRUE(block.GetErrorText().empty());
    const auto* bytes = static_cast<const unsigned char*>(block.GetData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2200), std::string(2200, '\0'));
    struct stat info {};
    // On Linux, POSIX shared memory shows up as a file under /dev/shm, so stat reads the block's
    // mode and size.
    ASSERT_EQ(stat(("/dev/shm/" + m_Name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 2200);

    ManagerView manager(m_Name);
    ASSERT_TRUE(manager.IsOpen());
    // A write at offset 68 through the manager's own mapping shows in the server's view at the
    // same offset.
    manager.SetU32(68, 7);
    uint32_t seen = 0;
    std::memcpy(&seen, bytes + 68, 4);
    EXPECT_EQ(seen, 7u);
}

TEST_F(SharedMemTest, AnExistingBlockKeepsItsContentsAndGrowsWithZeros) {
    struct Case {
        size_t madeSize;
        const char* what;
    };
    // The blocks are made smaller than, equal to and larger than 2200 bytes. In each, the first
    // 100 bytes are filled and the next 2100 must read as zeros.
    for (Case c : std::vector<Case>{{2200, "full size"}, {100, "made smaller"}, {4096, "made larger"}}) {
        CSharedMem::Remove(m_Name);
        ManagerView manager(m_Name, true, 0600, c.madeSize);
        ASSERT_TRUE(manager.IsOpen()) << c.what;
        manager.Fill(0, 100, 0xAB);
        CSharedMem block(m_Name, 2200);
        ASSERT_TRUE(block.IsValid()) << c.what << ": " << block.GetErrorText();
        const auto* bytes = static_cast<const char*>(block.GetData());
        EXPECT_EQ(std::string(bytes, 100), std::string(100, '\xAB')) << c.what;
        EXPECT_EQ(std::string(bytes + 100, 2100), std::string(2100, '\0')) << c.what;
    }
}

TEST_F(SharedMemTest, ABlockThatCannotBeMadeOrIsOpenToOthersHasNoView) {
    // A block other users may write would let them have the scripts run their commands.
    ManagerView loose(m_Name, true, 0644);
    ASSERT_TRUE(loose.IsOpen());
    loose.Fill(80, 4, 'x');
    struct Case {
        std::string name;
        std::string error;
    };
    const std::string fail = "CSharedMem::CSharedMem CreateFileMapping fail,name=";
    // There are three refusals: the owner's block made with mode 0644, a name holding a slash, and
    // an empty name. Each error text carries the name and the errno with its message.
    for (const Case& c : std::vector<Case>{{m_Name, fail + m_Name + ",errorno=13 errorInfo=Permission denied"},
                                           {"Map/A_1_Config", fail + "Map/A_1_Config,errorno=22 errorInfo=Invalid argument"},
                                           {"", fail + ",errorno=22 errorInfo=Invalid argument"}}) {
        CSharedMem block(c.name, 2200);
        EXPECT_FALSE(block.IsValid()) << c.name;
        EXPECT_EQ(block.GetData(), nullptr) << c.name;
        EXPECT_EQ(block.GetErrorText(), c.error);
        AShareStructObj<uint32_t> record(c.name);
        EXPECT_EQ(record.GetData(), nullptr) << c.name;
    }
    // The refused block is left as its maker made it.
    EXPECT_EQ(loose.Bytes(80, 4), "xxxx");
    EXPECT_EQ(loose.Size(), 2200u);
}

TEST_F(SharedMemTest, ARecordObjectAnswersItsRecordInTheBlock) {
    struct Pair {
        uint32_t First;
        uint32_t Second;
    };
    AShareStructObj<Pair> record(m_Name);
    ASSERT_NE(record.GetData(), nullptr);
    // The record object sizes the block to its type, so two uint32_t fields make 8 bytes, and
    // Second is read at offset 4.
    EXPECT_EQ(record.GetSharedMem().GetSize(), 8u);
    record.GetData()->Second = 0x01020304;
    ManagerView manager(m_Name);
    ASSERT_TRUE(manager.IsOpen());
    EXPECT_EQ(manager.U32(4), 0x01020304u);
}
} // namespace
