// The scripts' XML loader over arbitrary documents, from a file or from a script's text, and the
// node and list operations a script may run on what it loaded. The input:
//   byte 0   flags: bit 0 from a file (else from text), bits 1-2 the text's encoding name, bit 3
//            save the document and load the saved file again at the end
//   byte 1   the number of operations (at most 31)
//   then     two bytes per operation (what, argument), then the document's bytes.
// The views are driven as the script module drives them: a failed check throws the script error
// (caught here as the binding catches it); anything else escaping is a fault. Every run ends with a
// walk over the whole tree and an empty cache.
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/XML/IPY_XMLLoader.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNodeList.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
#include "Platform/FileSystem.h"
#include "tests/fuzz/FuzzRecord.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int kWalkBudget = 200;

// Names and texts as scripts hand them over (GB18030 bytes), well and badly formed.
const char* const kNames[] = {"a", "b", "item", "x:y", "", "1bad", "\xC3\xFB\xD7\xD6", "#text"};
const char* const kTexts[] = {"",         "v",     "&<>\"'",           "\xC4\xFA\xBA\xC3",
                              "\x80\xFF", "]]>--", "\x81\x30\x81\x30", "a\x01z"};
const char* const kEncodings[] = {"gbk", "utf-8", "gb2312", "no-such-encoding"};

const char* Name(uint8_t arg) {
    return kNames[arg % (sizeof(kNames) / sizeof(kNames[0]))];
}
const char* Text(uint8_t arg) {
    return kTexts[arg % (sizeof(kTexts) / sizeof(kTexts[0]))];
}

// The documents' folder, in memory where the system has such a folder: a save's flush then costs
// little, so the runs go to the reader rather than to the disk. Removed at exit.
TempDir& Folder() {
    static TempDir folder = [] {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error))
            setenv("TMPDIR", "/dev/shm", 1);
        return TempDir();
    }();
    return folder;
}

// Reads every node below the top-level list within a budget, as a script walking a file does.
void Walk(IPY_XMLNodeList list, int depth, int& budget) {
    const int count = list.GetCount();
    FUZZ_CHECK(count >= 0);
    for (int i = 0; i < count && budget > 0; ++i, --budget) {
        IPY_XMLNode node = list.Get(i);
        FUZZ_CHECK(!node.IsEmpty());
        const std::string name = node.GetNodeName();
        node.GetText();
        node.GetAttribute(name.c_str());
        if (depth == 0)
            node.GetXML();
        IPY_XMLNodeList attributes = node.GetAttributeNode();
        for (int a = 0; a < attributes.GetCount() && budget > 0; ++a, --budget) {
            IPY_XMLNode attribute = attributes.Get(a);
            const std::string attributeName = attribute.GetNodeName();
            attribute.GetText();
            attribute.GetXML();
            node.GetAttribute(attributeName.c_str());
        }
        FUZZ_CHECK(node.GetChildCount() >= 0);
        node.FindChildNode(name.c_str());
        node.GetParentNode().GetNodeName();
        if (depth < 64)
            Walk(node.ChildNodes(), depth + 1, budget);
    }
    FUZZ_CHECK(list.Get(count).IsEmpty());
    FUZZ_CHECK(list.Get(-1).IsEmpty());
}

void WalkDocument(IPY_XMLLoader& loader) {
    int budget = kWalkBudget;
    Walk(loader.GetNodeList(), 0, budget);
}

// One operation on the views a script holds: the current node, another node, the loader.
struct Ops {
    IPY_XMLLoader& Loader;
    IPY_XMLNode Current;
    IPY_XMLNode Other;

    void Run(uint8_t what, uint8_t arg) {
        switch (what % 24) {
        case 0:
            Current = Loader.GetNodeList().Get(arg % 4);
            break;
        case 1:
            Current = Current.GetChild(arg % 8);
            break;
        case 2:
            Current = Current.GetParentNode();
            break;
        case 3:
            Current.SetAttribute(Name(arg), Text(arg >> 4));
            break;
        case 4:
            Current.DelAttribute(Name(arg));
            break;
        case 5:
            Current.SetText(Text(arg));
            break;
        case 6:
            Current = Current.AddChild(Name(arg));
            break;
        case 7:
            Other = Current.CloneNode((arg & 1) != 0);
            break;
        case 8:
            std::swap(Current, Other);
            break;
        case 9:
            Current.ChildNodes().Add(Other);
            break;
        case 10:
            Current.ChildNodes().Insert(arg % 6 - 1, Other);
            break;
        case 11:
            Current.ChildNodes().Delete(arg % 6 - 1);
            break;
        case 12:
            Current.ReplaceChildNode(Current.GetChild(arg % 4), Other);
            break;
        case 13:
            Other = Current.GetAttributeNode().Get(arg % 4);
            break;
        case 14: {
            IPY_XMLNodeList attributes = Current.GetAttributeNode();
            switch (arg % 4) {
            case 0:
                attributes.Add(Other);
                break;
            case 1:
                attributes.Insert(arg / 4 % 4 - 1, Other);
                break;
            case 2:
                attributes.Delete(arg / 4 % 4);
                break;
            default:
                attributes.ReplaceNode(attributes.Get(arg / 4 % 4), Other);
                break;
            }
            break;
        }
        case 15:
            Other = Loader.CreateNode(Name(arg));
            break;
        case 16:
            Current = Current.FindChildNode(Name(arg));
            break;
        case 17:
            Current.GetXML();
            Current.GetText();
            Current.GetAttribute(Name(arg));
            break;
        case 18: {
            // A node of another document never enters this one.
            IPY_XMLLoader other;
            if (other.CreateEmptyXML("fuzz-other", kEncodings[arg % 4]))
                Other = other.CreateNode(Name(arg >> 2));
            break;
        }
        case 20:
            // Back to the file it came from (a document loaded from text has none).
            Loader.Save();
            break;
        case 21:
            Other.SetInstance(Current.GetNodeData());
            if (arg & 1)
                Current.Clear();
            break;
        case 22: {
            // The same key again: the cached document, shared.
            IPY_XMLLoader again;
            if (again.LoadFromXML("fuzz", "<ignored/>", "gbk"))
                Other = again.GetNodeList().Get(arg % 4);
            break;
        }
        default:
            // The cache goes and, with the loader let go too, the document: the views kept fail
            // their check from now on, and nothing they touch is freed memory.
            ClearXML();
            if (arg & 1)
                Loader = IPY_XMLLoader();
            break;
        }
    }
};

// Runs one operation; a failed view check is the script error the binding reports.
void RunGuarded(Ops& ops, uint8_t what, uint8_t arg) {
    try {
        ops.Run(what, arg);
    } catch (const tagPythonExceptionType&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InstallNullSink();
    Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const size_t opCount = data[1] % 32;
    if (size < 2 + 2 * opCount)
        return 0;
    const uint8_t* ops = data + 2;
    const char* text = reinterpret_cast<const char*>(ops + 2 * opCount);
    const size_t textLength = size - 2 - 2 * opCount;

    IPY_XMLLoader loader;
    bool loaded = false;
    if (flags & 1) {
        const std::string path = Folder().Write("in.xml", std::string(text, textLength));
        loaded = loader.LoadFromFile(path.c_str());
    } else {
        // A script's text ends at its first zero byte, as the binding passes it.
        const std::string xml(text, strnlen(text, textLength));
        loaded = loader.LoadFromXML("fuzz", xml.c_str(), kEncodings[(flags >> 1) & 3]);
    }
    if (!loaded) {
        FUZZ_CHECK(loader.GetNodeList().IsEmpty());
        ClearXML();
        return 0;
    }
    try {
        WalkDocument(loader);
    } catch (const tagPythonExceptionType&) {
        std::abort(); // the document is held: no check may fail
    }

    Ops state{loader, IPY_XMLNode(), IPY_XMLNode()};
    for (size_t i = 0; i < opCount; ++i)
        RunGuarded(state, ops[2 * i], ops[2 * i + 1]);
    try {
        WalkDocument(loader);
        if (flags & 8) {
            const std::string saved = PathAppend(Folder().Path(), "saved.xml");
            std::remove(saved.c_str());
            loader.SaveToFile(saved.c_str());
            ClearXML();
            IPY_XMLLoader again;
            if (again.LoadFromFile(saved.c_str()))
                WalkDocument(again);
        }
    } catch (const tagPythonExceptionType&) {
        std::abort();
    }
    ClearXML();
    return 0;
}
