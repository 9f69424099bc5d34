// Passwords and tokens of client packets never reach a log line or a dump.
#include "ShareDefine/ClientRecords/ClientPacketDump.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <ostream>

#include <string>

namespace {
// The secret and its hex form as HexDump writes it. The tests search dumps and log lines for that
// form.
const std::string kSecret = "S3cr3tPw";
const std::string kSecretHex = HexDump(kSecret.data(), kSecret.size());

// An empty Shown means the case checks no visible bytes.
struct SecretCase {
    const char* Name;
    std::string Packet;
    std::string Shown; // bytes of the same packet that the dump keeps
};
// Test names come from the case name; the default printer would dump the struct's bytes, pointers included.
void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.Name; }

// The full 176-byte login with the secret as password and ExtraLen 0. Any extraBytes 0x07 bytes
// appended leave bytes over, so the read fails.
std::string LoginPacket(int extraBytes) {
    std::string p = ByteWriter()
                        .U8(1)
                        .U8(1)
                        .U8(2)
                        .Chars("visible-account", 65)
                        .Chars(kSecret, 33)
                        .U32(1)
                        .U8(1)
                        .Chars("mac", 18)
                        .Chars("app", 20)
                        .U32(1)
                        .Chars("t", 20)
                        .U8(0)
                        .U32(1)
                        .U8(0)
                        .U16(0)
                        .Bytes();
    return p + std::string(static_cast<size_t>(extraBytes), '\x07');
}

// Each packet either ends one byte past its record or is cut inside it, so every read here answers
// 0 and takes the read-error path with the secret in its bytes.
const SecretCase kCases[] = {
    {"login read to its end", LoginPacket(1), "visible-account"},
    {"login cut inside the password", LoginPacket(0).substr(0, 80), "visible-account"},
    {"role deletion", ByteWriter().U8(1).U8(9).Chars(kSecret, 33).U8(0).Bytes(), ""},
    {"card password", ByteWriter().U8(1).U8(19).U8(1).U8(7).Text("card-no").U8(8).Text(kSecret).U8(0).Bytes(),
     "card-no"},
    {"password change, old", ByteWriter().U8(1).U8(20).U8(8).Text(kSecret).U8(0).U8(0).U8(9).Bytes(), ""},
    {"password change, new", ByteWriter().U8(1).U8(20).U8(0).U8(8).Text(kSecret).U8(0).U8(9).Bytes(), ""},
    {"password change, second level", ByteWriter().U8(1).U8(20).U8(0).U8(0).U8(8).Text(kSecret).U8(9).Bytes(),
     ""},
    {"password change cut inside", ByteWriter().U8(1).U8(20).U8(20).Text(kSecret).Bytes(), ""},
    {"access token",
     ByteWriter().U8(1).U8(36).Chars(kSecret, 256).Chars("visible-mac", 18).U32(1).U8(1).U8(0).Bytes(),
     "visible-mac"},
    {"warehouse password change",
     ByteWriter().U8(12).U8(5).Chars(kSecret, 15).Chars(kSecret, 15).U8(0).Bytes(), ""},
    {"warehouse password", ByteWriter().U8(12).U8(7).Chars(kSecret, 15).U8(0).Bytes(), ""},
    {"warehouse first password", ByteWriter().U8(12).U8(8).Chars(kSecret, 15).U8(0).Bytes(), ""},
};

class ClientSecrets : public ::testing::TestWithParam<SecretCase> {};

TEST_P(ClientSecrets, AreHiddenInTheDumpAndTheReadErrorLine) {
    const SecretCase& c = GetParam();
    const int length = static_cast<int>(c.Packet.size());
    const std::string dump = ClientPacketDump(c.Packet.data(), length);
    // Three characters per byte, so masked bytes keep their width as "** " and the offsets of the
    // rest stay as in the packet.
    EXPECT_EQ(dump.size(), c.Packet.size() * 3);
    EXPECT_EQ(dump.find(kSecretHex), std::string::npos) << dump;
    EXPECT_NE(dump.find("** "), std::string::npos);
    EXPECT_EQ(dump.rfind(HexDump(c.Packet.data(), 2), 0), 0u) << "the header stays readable";
    if (!c.Shown.empty()) {
        EXPECT_NE(dump.find(HexDump(c.Shown.data(), c.Shown.size())), std::string::npos) << dump;
    }

    // Lines logged by the failed read are captured; none may hold the secret's hex form.
    LogCapture log;
    PythonPacketParse parse;
    EXPECT_EQ(parse.OnRecvPacket(1, c.Packet.data(), length), 0);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.Text.find(kSecretHex), std::string::npos) << line.Text;
}

// Test names may hold only letters, digits and underscores, so every other character of a case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Packets, ClientSecrets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SecretCase>& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ClientSecrets, OtherPacketsKeepTheirWholeDump) {
    // A move record one byte too long and an unknown Cmd 0x1C packet holding the secret both dump
    // byte for byte as plain HexDump, with no masking.
    const std::string move = ByteWriter().U8(5).U8(1).U16(1).U16(2).U16(3).U16(4).U32(5).U8(6).Bytes();
    EXPECT_EQ(ClientPacketDump(move.data(), static_cast<int>(move.size())),
              HexDump(move.data(), move.size()));
    const std::string unknown = "\x1C\x01" + kSecret;
    EXPECT_EQ(ClientPacketDump(unknown.data(), static_cast<int>(unknown.size())),
              HexDump(unknown.data(), unknown.size()));
}
} // namespace
