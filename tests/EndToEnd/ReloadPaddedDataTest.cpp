// The GameServer's reload of the shared game data (system packet 19) with bytes after the end of its
// zlib stream: the stream is read and what follows it left alone, so a sender that pads its data
// still has every reload taken.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {
using namespace e2e;

std::string PaddedReload(uint32_t version, const std::string& padding) {
    std::string stream;
    const std::string data = Le(version, 4) + "item, store and shop bytes";
    EXPECT_TRUE(DataSaveWriter::Compress(data.data(), data.size(), stream));
    return Bytes({19, 0, 0, 0, 0, 0}) + stream + padding;
}
} // namespace

TEST(ReloadPaddedData, BytesAfterTheStreamAreLeftAndTheReloadIsTaken) {
    ServerHarness server{"harness", "Padded" + std::to_string(getpid()) + "_1"};
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    const struct {
        const char* Name;
        uint32_t Version;
        std::string Padding;
    } rows[] = {
        {"one zero byte", 21, std::string(1, '\0')},
        {"a block of zero bytes", 22, std::string(64, '\0')},
        {"bytes that are no stream", 23, "tail of the packet"},
        {"a second stream", 24, PaddedReload(99, "").substr(6)},
    };
    const std::string done = "MapID = 1001, gmReloadGameData OK!";
    const std::string refused = "gmReloadGameData: the data is refused";
    size_t n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ++n;
        ASSERT_TRUE(server.GameServer().SendServerRecord(PaddedReload(row.Version, row.Padding)));
        EXPECT_TRUE(server.WaitUntil([&] {
            const std::string log = server.Log();
            return CountText(log, done) + CountText(log, refused) >= n;
        })) << server.Log();
        EXPECT_EQ(CountText(server.Log(), refused), 0u) << server.Log();
        EXPECT_EQ(CountText(server.Log(), done), n);
        // A new version each time: the tables are read again, so the version in the stream was read.
        EXPECT_EQ(CountText(server.Log(), "MapID = 1001 ReInit Share Memory OK!"), n) << server.Log();
    }
}
