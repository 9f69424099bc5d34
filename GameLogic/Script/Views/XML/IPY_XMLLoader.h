#pragma once
#include "GameLogic/Script/Views/XML/XMLDom.h"

#include <memory>
#include <string>

class IPY_XMLNode;
class IPY_XMLNodeList;

// One XML document as a script holds it: loaded from a file, from XML text or made empty, through
// the process-wide cache (XMLLoaderFactory). The file name is where Save writes.
class IPY_XMLLoader {
public:
    IPY_XMLLoader();
    IPY_XMLLoader(const IPY_XMLLoader& other);
    IPY_XMLLoader& operator=(const IPY_XMLLoader& other);
    ~IPY_XMLLoader();

    IPY_XMLNode CreateNode(const char* name);
    bool LoadFromFile(const char* path);
    bool LoadFromXML(const char* name, const char* xml, const char* encoding = "gbk");
    bool CreateEmptyXML(const char* name, const char* encoding = "gbk");
    void Save();
    void SaveToFile(const char* path);
    void ClearLoader();
    IPY_XMLNodeList GetNodeList();

private:
    std::shared_ptr<XMLDocument> m_Document;
    std::string m_FileName;
};
