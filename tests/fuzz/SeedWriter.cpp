// Writes the committed seeds of the save-list, system-packet and XML-loader targets from the player
// tests' save bodies and the records' own writers:
//   fuzz_seed_writer <tests/fuzz folder>
// Each seed is small and valid: it passes the header checks (CRC-32, lengths, the map) so the
// fuzzer starts past them.
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace saveblob;

namespace {
std::filesystem::path g_Root;

void Write(const char* folder, const char* name, const std::string& bytes) {
    const std::filesystem::path dir = g_Root / folder;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "cannot write %s/%s\n", folder, name);
}

std::string U8(uint32_t v) {
    return std::string(1, static_cast<char>(v & 0xFF));
}
std::string U16(uint32_t v) {
    return U8(v) + U8(v >> 8);
}
std::string U32(uint32_t v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}
uint32_t Crc(const std::string& bytes) {
    return Crc32Update(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- the save lists: the body is the input ----

void SaveListSeeds() {
    Write("save_lists_corpus", "minimal", MinimalBody());
    Write("save_lists_corpus", "rich", RichBody());
    // Every list filled but the items, and the items alone with user data of several lengths.
    Lists noItems = RichLists();
    noItems[ssItems] = List(0);
    Write("save_lists_corpus", "rich_no_items", Body(PlayerRecord(), noItems));
    Lists items = EmptyLists();
    items[ssItems] =
        List(3, Item(kPlayerID, 5001, 1, 0, "{'3':['10','20']}") + Item(kPlayerID, 5003, 0, 1, "") +
                    Item(kPlayerID, 5002, 3, 5, "{'9':['1','2','3','4']}"));
    Write("save_lists_corpus", "items", Body(PlayerRecord(), items));
}

// ---- the system packets: a map byte, then [kind] [flags] [length] [payload] per envelope ----

constexpr uint8_t kFixCRC = 1;
constexpr uint8_t kOwnSession = 2;
constexpr uint8_t kIndex0 = 0 << 2;
constexpr uint8_t kIndex77 = 2 << 2;
constexpr uint8_t kNoIndex = 3 << 2;

std::string Envelope(uint8_t kind, uint8_t flags, const std::string& payload) {
    return U8(kind) + U8(flags) + U16(static_cast<uint32_t>(payload.size())) + payload;
}

std::string Account() {
    std::string account(381, '\0');
    account.replace(0, 7, "acc4242");
    return account;
}

std::string Login(const std::string& body) {
    tagMapServerPlayerLogin login;
    login.Index = 77;
    login.SessionID = 0x5001;
    std::strcpy(login.IP, "10.1.2.3");
    login.SetData(U32(Crc(body)) + U8(0) + body);
    login.SetAcc(Account());
    return std::string(login.GetBuffer(), static_cast<size_t>(login.GetLength()));
}

std::string Remap(const std::string& body) {
    tagMGPlayerRemap remap;
    remap.Type = tagMGPlayerRemap::TYPE;
    remap.PlayerID = kPlayerID;
    remap.SessionID = 0x5001;
    remap.Index = 77;
    remap.DestMapID = kRealMapID;
    remap.DestPosX = 11;
    remap.DestPosY = 12;
    remap.FromMapID = 102;
    remap.FromMapValue = 202;
    remap.FromLineID = 3;
    remap.SetData(body);
    remap.SetAcc(Account());
    tagMGCreateNPC npc;
    npc.NPCID = 501;
    npc.Count = 2;
    remap.NPCs = {npc};
    remap.CRC = Crc(body);
    remap.SetTransferData("transfer");
    return std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()));
}

template <class R> std::string Bytes(R& record) {
    return std::string(record.GetBuffer(), static_cast<size_t>(record.GetLength()));
}

// A typed system packet whose data lies behind the type byte and five skipped bytes.
std::string Typed(uint8_t type, const std::string& data) {
    return U8(type) + std::string(5, '\0') + data;
}

void SystemSeeds() {
    const char* folder = "system_packets_corpus";
    Write(folder, "login", U8(0) + Envelope(4, kFixCRC | kIndex77, Login(MinimalBody())));
    tagMFamilyWarEnd end;
    end.FamilyID = 7;
    end.VSFamilyID = 9;
    Write(folder, "login_rich_then_server_packet",
          U8(0) + Envelope(4, kFixCRC | kIndex77, Login(RichBody())) +
              Envelope(6, kOwnSession | kIndex0, Bytes(end)));
    // A login into an instance map that keeps no copy for the player, which sends it back.
    Write(folder, "login_instance",
          U8(2) +
              Envelope(4, kFixCRC | kIndex77, Login(Body(PlayerRecord({.FromMapID = 102}), EmptyLists()))));
    Write(folder, "remap", U8(0) + Envelope(2, kFixCRC | kIndex77, Remap(RichBody())));
    Write(folder, "remap_team_instance",
          U8(2 | 0x10) + Envelope(2, kFixCRC | kIndex77, Remap(MinimalBody())));
    // The registration answer with its line number, a change-of-map ask, the server version.
    tagBMSendLineNo line;
    line.Type = tagBMSendLineNo::TYPE;
    line.LineNo = 4;
    tagBMChangeMapAsk ask;
    ask.Type = tagBMChangeMapAsk::TYPE;
    ask.PlayerID = kPlayerID;
    ask.MapID = kRealMapID;
    ask.PosX = 10;
    ask.PosY = 11;
    tagDServerValueType version;
    version.Type = 15;
    version.Value = 1234;
    Write(folder, "register_ask_version",
          U8(0) + Envelope(2, kNoIndex, Bytes(line)) + Envelope(2, kNoIndex, Bytes(ask)) +
              Envelope(2, kNoIndex, Bytes(version)));
    // The game data blocks, the reload, the crash data notice and the ignored kind.
    Write(folder, "game_data",
          U8(0) + Envelope(2, kNoIndex, Typed(96, "sysdata")) + Envelope(2, kNoIndex, Typed(97, "pydata")) +
              Envelope(2, kNoIndex, Typed(19, "")) + Envelope(2, kNoIndex, Typed(81, "")) +
              Envelope(7, kNoIndex, "x"));
    // A packet for a player that logged in, passed on to its queue.
    Write(folder, "login_then_forward",
          U8(0) + Envelope(4, kFixCRC | kIndex77, Login(MinimalBody())) +
              Envelope(2, kOwnSession | kIndex0, Typed(3, "logout")));
}

// ---- the XML loader: flags, operation count, operations, the document ----

std::string XML(uint8_t flags, const std::string& ops, const std::string& text) {
    return U8(flags) + U8(static_cast<uint32_t>(ops.size() / 2)) + ops + text;
}

void XMLSeeds() {
    const char* folder = "xml_loader_corpus";
    // A quest table as the scripts keep them, in GBK with a declaration, read from a file and saved.
    const std::string quests = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                               "<Quests><Quest ID=\"7\" Name=\"\xC8\xCE\xCE\xF1\"><Step>1</Step>"
                               "<Step>2</Step></Quest><!-- note --></Quests>\n";
    Write(folder, "file_gb2312", XML(1 | 8, std::string("\x00\x00\x01\x00\x11\x03", 6), quests));
    // Text from a script: attributes, CDATA, a processing instruction; then edits of every kind.
    const std::string text = "<root a=\"1\" b=\"two\"><item>x<![CDATA[<y>]]></item><?pi data?><item/>"
                             "<x:y xmlns:x=\"urn:x\"/></root>";
    const std::string edits = std::string("\x00\x00"  // the root
                                          "\x03\x21"  // set an attribute
                                          "\x06\x02"  // add a child and go to it
                                          "\x05\x03"  // set its text
                                          "\x02\x00"  // back to the root
                                          "\x07\x01"  // clone it deep
                                          "\x01\x00"  // its first child
                                          "\x0A\x02"  // insert the clone before the second child
                                          "\x0D\x00"  // an attribute
                                          "\x0E\x00"  // appended to an element
                                          "\x0B\x01"  // a child deleted
                                          "\x0C\x00", // a child replaced
                                          24);
    Write(folder, "text_edits", XML(8, edits, text));
    // Text whose encoding is refused, and a document that outlives its cache and loader.
    Write(folder, "text_utf8_entities",
          XML(2, std::string("\x00\x00\x13\x01\x11\x00", 6),
              "<!DOCTYPE d [<!ENTITY e \"v\">]><d k=\"&amp;\">&e;<e/></d>"));
    Write(folder, "text_other_document", XML(0, std::string("\x00\x00\x12\x05\x09\x00", 6), "<a><b/></a>"));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <tests/fuzz folder>\n", argv[0]);
        return 2;
    }
    g_Root = argv[1];
    SaveListSeeds();
    SystemSeeds();
    XMLSeeds();
    return 0;
}
