/*
 * Gives a script one XML document, held as a shared pointer, that it can load, create, save and
 * walk. The three load routes share a process-wide cache keyed by name: LoadFromFile and
 * LoadFromXML reuse a cached document, while CreateEmptyXML refuses a name already cached. Only
 * LoadFromFile sets the file name that Save writes to. Node lists and SaveToFile require the
 * document to be active, which LoadFromXML and CreateEmptyXML set explicitly. DOM errors are
 * caught and logged, and the failing call then returns false or an empty node.
 */
#include "GameLogic/Script/Views/XML/IPY_XMLLoader.h"

#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNodeList.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
#include "GameLogic/Script/Views/XML/XMLViewSupport.h"
#include "Platform/ServerLog.h"

#include <filesystem>

namespace {
// A null pointer becomes the empty string, so every null name maps to one and the same cache key.
std::string Key(const char* text) {
    return text ? text : "";
}
} // namespace

IPY_XMLLoader::IPY_XMLLoader() {
    RecordScriptCall("IPY_XMLLoader::IPY_XMLLoader");
}

IPY_XMLLoader::IPY_XMLLoader(const IPY_XMLLoader& other)
    : m_Document(other.m_Document), m_FileName(other.m_FileName) {
    RecordScriptCall("IPY_XMLLoader::Copy");
}

IPY_XMLLoader& IPY_XMLLoader::operator=(const IPY_XMLLoader& other) {
    RecordScriptCall("IPY_XMLLoader::Copy");
    m_Document = other.m_Document;
    m_FileName = other.m_FileName;
    return *this;
}

IPY_XMLLoader::~IPY_XMLLoader() {
    RecordScriptCall("~IPY_XMLLoader::IPY_XMLLoader");
}

IPY_XMLNode IPY_XMLLoader::CreateNode(const char* name) {
    RecordScriptCall("IPY_XMLLoader::CreateNode");
    if (!m_Document)
        return IPY_XMLNode();
    try {
        // The node reference carries the document pointer along with the new element.
        return IPY_XMLNode(XMLNodeRef(m_Document, m_Document->CreateElement(DomText(name))));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return IPY_XMLNode();
    }
}

bool IPY_XMLLoader::LoadFromFile(const char* path) {
    RecordScriptCall("IPY_XMLLoader::LoadFromFile");
    const std::string file = Key(path);
    // Asked at every call: a cached document is never read again, but its file must still be there.
    std::error_code error;
    // The error_code overload does not throw. A missing path, a directory or an unreadable path
    // all give false here.
    if (!std::filesystem::is_regular_file(file, error)) {
        LogWarning("QuestData  can't find file : fileName = %s", file.c_str());
        return false;
    }
    // Set before the load is tried, so after a failed parse the name stays while the document is
    // dropped, and Save then does nothing.
    m_FileName = file;
    XMLLoaderFactory& cache = GetXMLLoaderFactory();
    if (std::shared_ptr<XMLDocument> cached = cache.Find(file)) {
        m_Document = std::move(cached);
        return true;
    }
    try {
        m_Document = XMLDocument::LoadFile(file);
    } catch (const XMLDomError& e) {
        LogError("%s", e.what());
        m_Document.reset();
        return false;
    }
    // Only a document that parsed is cached. A failed load leaves the cache untouched.
    cache.Add(file, m_Document);
    return true;
}

bool IPY_XMLLoader::LoadFromXML(const char* name, const char* xml, const char* encoding) {
    RecordScriptCall("IPY_XMLLoader::LoadFromXML");
    const std::string key = Key(name);
    XMLLoaderFactory& cache = GetXMLLoaderFactory();
    // A cached name wins: the xml text and encoding passed with it are then ignored. m_FileName is
    // left unchanged on this route, so Save still writes to any file loaded earlier.
    if (std::shared_ptr<XMLDocument> cached = cache.Find(key)) {
        m_Document = std::move(cached);
        return true;
    }
    try {
        std::shared_ptr<XMLDocument> document = XMLDocument::Create();
        document->SetEncoding(Key(encoding));
        document->LoadXML(DomText(xml));
        // Marks the document active, which GetNodeList and SaveToFile check before they touch it.
        document->SetActive();
        m_Document = std::move(document);
    } catch (const XMLDomError& e) {
        LogWarning("%s", e.what());
        m_Document.reset();
        return false;
    }
    cache.Add(key, m_Document);
    return true;
}

bool IPY_XMLLoader::CreateEmptyXML(const char* name, const char* encoding) {
    RecordScriptCall("IPY_XMLLoader::CreateEmptyXML");
    const std::string key = Key(name);
    XMLLoaderFactory& cache = GetXMLLoaderFactory();
    // An existing name is refused, and the loader also drops whatever document it held before.
    if (cache.Find(key)) {
        m_Document.reset();
        return false;
    }
    try {
        m_Document = XMLDocument::Create();
    } catch (const XMLDomError& e) {
        LogWarning("%s", e.what());
        m_Document.reset();
        return false;
    }
    // Cached as far as it was made: an encoding the system does not know leaves it inactive.
    try {
        m_Document->SetEncoding(Key(encoding));
        m_Document->SetActive();
    } catch (const XMLDomError& e) {
        LogWarning("%s", e.what());
    }
    // Cached even when the encoding step threw, so a later call with the same name gets this
    // inactive document.
    cache.Add(key, m_Document);
    return true;
}

void IPY_XMLLoader::Save() {
    RecordScriptCall("IPY_XMLLoader::Save");
    // Needs both a document and a file name. Only LoadFromFile sets the name, so documents from
    // text or made empty must use SaveToFile.
    if (!m_Document || m_FileName.empty())
        return;
    try {
        m_Document->SaveToFile(m_FileName);
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
    }
}

void IPY_XMLLoader::SaveToFile(const char* path) {
    RecordScriptCall("IPY_XMLLoader::SaveToFile");
    if (!m_Document)
        return;
    if (!m_Document->IsActive()) {
        LogWarning("Empty XML!(didn't use CreateEmptyXML?)");
        return;
    }
    try {
        m_Document->SaveToFile(Key(path));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
    }
}

void IPY_XMLLoader::ClearLoader() {
    RecordScriptCall("IPY_XMLLoader::ClearLoader");
}

IPY_XMLNodeList IPY_XMLLoader::GetNodeList() {
    RecordScriptCall("IPY_XMLLoader::GetNodeList");
    // The list covers the children of the document node and is empty while there is no active
    // document.
    if (!m_Document || !m_Document->IsActive())
        return IPY_XMLNodeList();
    return IPY_XMLNodeList(XMLNodeListRef(m_Document, m_Document->DocNode(), XMLNodeListRef::Kind::Children));
}
