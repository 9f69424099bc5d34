#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>

// The XML document, node and node-list operations the scripts' XML loader needs, over libxml2.
// Texts here are UTF-8, the DOM's own; the views convert game texts at their edge.
//
// Lifetime: the cache and the loaders own documents (shared_ptr); node and list references only
// watch theirs (weak_ptr). No operation frees a node while its document lives: a node taken out
// of the tree, created and never attached, or replaced is kept by the document until it goes. So a
// reference is either usable or, once its document is gone, known to be expired, never dangling.

struct _xmlDoc;
struct _xmlNode;

// A failure of the DOM; what() is the message the scripts' error lines carry.
class XMLDomError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XMLDocument {
public:
    // A new document, version "1.0", not active until SetActive.
    static std::shared_ptr<XMLDocument> Create();
    // Parses a file (external entities, DTD loading and network access off); active.
    static std::shared_ptr<XMLDocument> LoadFile(const std::string& path);

    ~XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    bool IsActive() const { return m_Active; }
    void SetActive() { m_Active = true; }
    // The encoding the document is saved in; an encoding the system cannot convert is refused.
    void SetEncoding(const std::string& encoding);
    // Replaces the content of a document nobody has looked into yet by the parsed text.
    void LoadXML(const std::string& utf8);
    // Writes the document in its encoding (write-temp, rename). Refused for an inactive document.
    void SaveToFile(const std::string& path) const;

    _xmlDoc* Doc() const { return m_Doc; }
    _xmlNode* DocNode() const;

    // A new element named `name`, not in the tree.
    _xmlNode* CreateElement(const std::string& name);
    // A new attribute holding `value`, not on any element.
    _xmlNode* CreateAttribute(const std::string& name, const std::string& value);
    // A copy of `node` (with its descendants when deep), not in the tree.
    _xmlNode* Clone(_xmlNode* node, bool deep);
    // Takes a node out of the tree and keeps it.
    void Detach(_xmlNode* node);
    // Puts `node` into `parent`'s children before `before` (null: at the end), or into an
    // element's attributes when both are attributes. Checks that the move is sound first;
    // `leaving` is a node about to leave the list (a replaced one), which the checks disregard.
    void Link(_xmlNode* parent, _xmlNode* node, _xmlNode* before, _xmlNode* leaving = nullptr);

private:
    explicit XMLDocument(_xmlDoc* doc) : m_Doc(doc) {}
    void Keep(_xmlNode* node) { m_Detached.insert(node); }

    _xmlDoc* m_Doc;
    bool m_Active = false;
    std::string m_Encoding;
    std::unordered_set<_xmlNode*> m_Detached; // out of the tree, freed with the document
};

// A node of a document, or nothing.
class XMLNodeRef {
public:
    XMLNodeRef() = default;
    XMLNodeRef(const std::shared_ptr<XMLDocument>& document, _xmlNode* node);

    bool IsEmpty() const { return m_Node == nullptr; }
    void Clear() { *this = XMLNodeRef(); }

    // The node with its document held for the call; Node is null for an empty reference, and
    // Document is null while Node is not when the document has gone (the reference expired).
    struct Target {
        std::shared_ptr<XMLDocument> Document;
        _xmlNode* Node = nullptr;
        bool Expired() const { return Node && !Document; }
    };
    Target Lock() const { return {m_Document.lock(), m_Node}; }

private:
    std::weak_ptr<XMLDocument> m_Document;
    _xmlNode* m_Node = nullptr;
};

// The children or the attributes of a node (the top-level nodes: the children of the document).
class XMLNodeListRef {
public:
    enum class Kind { Children, Attributes };
    XMLNodeListRef() = default;
    XMLNodeListRef(const std::shared_ptr<XMLDocument>& document, _xmlNode* owner, Kind kind);

    bool IsEmpty() const { return m_Owner == nullptr; }
    void Clear() { *this = XMLNodeListRef(); }
    Kind GetKind() const { return m_Kind; }
    XMLNodeRef::Target Lock() const { return {m_Document.lock(), m_Owner}; }

private:
    std::weak_ptr<XMLDocument> m_Document;
    _xmlNode* m_Owner = nullptr;
    Kind m_Kind = Kind::Children;
};

// Node operations. Names are the DOM's ("#text", "#comment", "prefix:name").
namespace XMLDom {
std::string NodeName(_xmlNode* node);
std::string NodeXML(_xmlNode* node);
// False when the node is no element or has no such attribute.
bool GetAttribute(_xmlNode* node, const std::string& name, std::string& value);
void SetAttribute(XMLDocument& document, _xmlNode* node, const std::string& name, const std::string& value);
// Removes the first attribute of that name; nothing when there is none.
void DelAttribute(XMLDocument& document, _xmlNode* node, const std::string& name);
// An element's text when it holds no child elements ("" when it does); any other node's value.
std::string GetText(_xmlNode* node);
void SetText(XMLDocument& document, _xmlNode* node, const std::string& text);
_xmlNode* AddChild(XMLDocument& document, _xmlNode* node, const std::string& name);
// The parent element, or null (top-level nodes and attributes have none).
_xmlNode* ParentNode(_xmlNode* node);

int Count(_xmlNode* owner, XMLNodeListRef::Kind kind);
// Null when index is outside the list.
_xmlNode* Item(_xmlNode* owner, XMLNodeListRef::Kind kind, int index);
_xmlNode* Find(_xmlNode* owner, XMLNodeListRef::Kind kind, const std::string& name);
// Appends and returns the node's index.
int Append(XMLDocument& document, _xmlNode* owner, XMLNodeListRef::Kind kind, _xmlNode* node);
// Before the node at index; -1 or the count appends.
void Insert(XMLDocument& document, _xmlNode* owner, XMLNodeListRef::Kind kind, int index, _xmlNode* node);
void Delete(XMLDocument& document, _xmlNode* owner, XMLNodeListRef::Kind kind, int index);
void Replace(XMLDocument& document, _xmlNode* owner, XMLNodeListRef::Kind kind, _xmlNode* oldNode,
             _xmlNode* newNode);
} // namespace XMLDom
