#pragma once
#include "GameLogic/Script/Views/XML/XMLDom.h"

#include <string>

class IPY_XMLNodeList;

// The scripts' opaque handle of one DOM node (`_di_IXMLNode`): GetNodeData gives one,
// SetInstance takes one.
struct XMLNodeHandle {
    XMLNodeRef Node;
};

// One node of an XML document, owned by the script that holds it. An empty view answers neutral
// values without a log line. A view whose document has gone since (cleared from the cache with no
// loader left, as on a reload) fails its "documentAlive" check.
class IPY_XMLNode {
public:
    IPY_XMLNode();
    explicit IPY_XMLNode(XMLNodeRef node);
    IPY_XMLNode(const IPY_XMLNode& other);
    IPY_XMLNode& operator=(const IPY_XMLNode& other);
    ~IPY_XMLNode();

    void Copy(const IPY_XMLNode& other);
    XMLNodeHandle GetNodeData();
    void SetInstance(const XMLNodeHandle& handle);
    std::string GetXML();
    std::string GetNodeName();
    std::string GetAttribute(const char* name);
    void SetAttribute(const char* name, const char* value);
    void DelAttribute(const char* name);
    std::string GetText();
    void SetText(const char* text);
    IPY_XMLNodeList GetAttributeNode();
    void Clear();
    bool IsEmpty();
    IPY_XMLNodeList ChildNodes();
    int GetChildCount();
    IPY_XMLNode GetChild(int index);
    IPY_XMLNode FindChildNode(const char* name);
    bool ReplaceChildNode(const IPY_XMLNode& oldNode, const IPY_XMLNode& newNode);
    IPY_XMLNode AddChild(const char* name);
    IPY_XMLNode CloneNode(bool deep);
    IPY_XMLNode GetParentNode();

    // The node for a DOM operation (Node null for an empty view); fails the check when the
    // view's document has gone. Lists use it for the nodes they are handed.
    XMLNodeRef::Target Target() const;

private:
    XMLNodeRef m_Node;
};
