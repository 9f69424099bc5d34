// The server's own files on arbitrary text, read by the real readers as start-up reads them: the
// settings table ("MapServerSetting.txt"), the pack configuration ("MapServerConfig.ini") and the
// script registration files ("Script.ini", "ServerScript.ini").
#include "GameLogic/GameWorld/Manager/MemConfig.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/ConfigEx.h"
#include "tests/fuzz/QuietLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const bool g_Quiet = fuzz::InstallNullSink();

// The readers take a path: one scratch folder per fuzzing process.
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/fuzz-config-XXXXXX";
        return std::string(mkdtemp(name) != nullptr ? name : "/tmp");
    }();
    return folder;
}

const char* const kSettingKeys[] = {"edt_port", "edt_ip", "edtDataStreamSaveInterval", "edtKeepPlayerCount",
                                    "labProcessFPS", "EventShellEnable", "edtPlayerTick"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = PathAppend(Folder(), "input");
    // A plain write: the atomic writer's flush to disk would cost more than the readers.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !whole)
        return 0;
    switch (data[0] % 3) {
    case 0: {
        CConfigEx settings;
        if (settings.LoadFromFile(path) && settings.SelectConfig("SampleMap_1"))
            for (const char* key : kSettingKeys) {
                settings.GetString(key, "");
                settings.GetInt(key, 0);
                settings.GetInt2(key, 0);
                settings.GetBool(key, false);
            }
        break;
    }
    case 1: {
        // As the world manager checks the pack counts (a bounded number of them here).
        MemConfig packs;
        if (packs.LoadFromFile(path)) {
            packs.SelectSection("RolePackConfig");
            const int count = packs.ReadInt("PackTypeCnt");
            for (int i = 0; i < count && i < 256; ++i)
                packs.ReadInt(FormatText("PackCnt%02d", i));
        }
        break;
    }
    default: {
        static ScriptLoader loader(0);
        loader.LoadScriptConfig(std::string(), path, Folder() + "/");
        for (int cmd = 0; cmd < 256; cmd += 17)
            loader.GetPacketEntry(static_cast<uint8_t>(cmd), static_cast<uint8_t>(cmd / 2));
        break;
    }
    }
    return 0;
}
