#pragma once
#include "GameLogic/Script/Views/XML/XMLDom.h"

class IPY_XMLNode;

// The scripts' opaque handle of one DOM node list (`_di_IXMLNodeList`).
struct XMLNodeListHandle {
    XMLNodeListRef List;
};

// The children or the attributes of a node, owned by the script that holds it. Same rules as
// IPY_XMLNode: an empty list answers neutral values, a list of a document gone since fails its
// "documentAlive" check.
class IPY_XMLNodeList {
public:
    IPY_XMLNodeList();
    explicit IPY_XMLNodeList(XMLNodeListRef list);
    IPY_XMLNodeList(const IPY_XMLNodeList& other);
    IPY_XMLNodeList& operator=(const IPY_XMLNodeList& other);
    ~IPY_XMLNodeList();

    void SetInstance(const XMLNodeListHandle& handle);
    int GetCount();
    IPY_XMLNode Get(int index);
    IPY_XMLNode FindNode(const char* name);
    bool IsEmpty();
    void Clear();
    void Delete(int index);
    int Add(const IPY_XMLNode& node);
    void Insert(int index, const IPY_XMLNode& node);
    bool ReplaceNode(const IPY_XMLNode& oldNode, const IPY_XMLNode& newNode);

private:
    XMLNodeRef::Target Target() const;

    XMLNodeListRef m_List;
};
