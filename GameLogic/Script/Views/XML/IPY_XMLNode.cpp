/*
 * Wraps one node of a shared XML document for scripts. Each node holds an XMLNodeRef. Target locks
 * that reference and checks that the document is still alive before any read or edit. Reads return
 * "" and builders return an empty node when there is no node. Child queries build a fresh children
 * list and delegate to it, and created or cloned nodes carry the same document pointer. DOM errors
 * are caught and logged, never passed to the script. Copying a node copies the reference, so the
 * copies all point at one underlying node.
 */
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"

#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNodeList.h"
#include "GameLogic/Script/Views/XML/XMLViewSupport.h"
#include "Platform/ServerLog.h"

using Kind = XMLNodeListRef::Kind;

IPY_XMLNode::IPY_XMLNode() {
    RecordScriptCall("IPY_XMLNode::IPY_XMLNode");
}

IPY_XMLNode::IPY_XMLNode(XMLNodeRef node) : m_Node(std::move(node)) {
    RecordScriptCall("IPY_XMLNode::IPY_XMLNode");
}

IPY_XMLNode::IPY_XMLNode(const IPY_XMLNode& other) : m_Node(other.m_Node) {
    RecordScriptCall("IPY_XMLNode::Copy");
}

IPY_XMLNode& IPY_XMLNode::operator=(const IPY_XMLNode& other) {
    RecordScriptCall("operator IPY_XMLNode::=");
    m_Node = other.m_Node;
    return *this;
}

IPY_XMLNode::~IPY_XMLNode() {
    RecordScriptCall("~IPY_XMLNode::IPY_XMLNode");
}

XMLNodeRef::Target IPY_XMLNode::Target() const {
    // Locking turns the stored reference into a document and node pair for this call; the check
    // reports a node whose document is already gone.
    XMLNodeRef::Target target = m_Node.Lock();
    const bool documentAlive = !target.Expired();
    IPY_CHECK(documentAlive);
    return target;
}

void IPY_XMLNode::Copy(const IPY_XMLNode& other) {
    RecordScriptCall("IPY_XMLNode::Copy");
    // Rebinds through the handle path, so this node then refers to the same underlying node as the
    // other one.
    SetInstance(XMLNodeHandle{other.m_Node});
}

XMLNodeHandle IPY_XMLNode::GetNodeData() {
    return XMLNodeHandle{m_Node};
}

void IPY_XMLNode::SetInstance(const XMLNodeHandle& handle) {
    RecordScriptCall("IPY_XMLNode::SetInstance");
    m_Node = handle.Node;
}

std::string IPY_XMLNode::GetXML() {
    RecordScriptCall("IPY_XMLNode::GetXML");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return "";
    try {
        return GameText(XMLDom::NodeXML(target.Node));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return "";
    }
}

std::string IPY_XMLNode::GetNodeName() {
    RecordScriptCall("IPY_XMLNode::GetNodeName");
    XMLNodeRef::Target target = Target();
    return target.Node ? GameText(XMLDom::NodeName(target.Node)) : "";
}

std::string IPY_XMLNode::GetAttribute(const char* name) {
    RecordScriptCall("IPY_XMLNode::GetAttribute");
    XMLNodeRef::Target target = Target();
    std::string value;
    // A missing attribute and an attribute with an empty value both come back as "".
    if (!target.Node || !XMLDom::GetAttribute(target.Node, DomText(name), value))
        return "";
    return GameText(value);
}

void IPY_XMLNode::SetAttribute(const char* name, const char* value) {
    RecordScriptCall("IPY_XMLNode::SetAttribute");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return;
    try {
        XMLDom::SetAttribute(*target.Document, target.Node, DomText(name), DomText(value));
    } catch (const XMLDomError& e) {
        // The failure is logged first, then the node's current XML, to show what the attribute was
        // being set on.
        LogDomFailure(e, true);
        LogWarning("%s", XMLDom::NodeXML(target.Node).c_str());
    }
}

void IPY_XMLNode::DelAttribute(const char* name) {
    RecordScriptCall("IPY_XMLNode::DelAttribute");
    XMLNodeRef::Target target = Target();
    if (target.Node)
        XMLDom::DelAttribute(*target.Document, target.Node, DomText(name));
}

std::string IPY_XMLNode::GetText() {
    RecordScriptCall("IPY_XMLNode::GetText");
    XMLNodeRef::Target target = Target();
    return target.Node ? GameText(XMLDom::GetText(target.Node)) : "";
}

void IPY_XMLNode::SetText(const char* text) {
    RecordScriptCall("IPY_XMLNode::SetText");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return;
    try {
        XMLDom::SetText(*target.Document, target.Node, DomText(text));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
    }
}

IPY_XMLNodeList IPY_XMLNode::GetAttributeNode() {
    RecordScriptCall("IPY_XMLNode::GetAttributeNode");
    XMLNodeRef::Target target = Target();
    // The list holds the node's attributes as list entries, tied to the same document.
    return IPY_XMLNodeList(XMLNodeListRef(target.Document, target.Node, Kind::Attributes));
}

void IPY_XMLNode::Clear() {
    RecordScriptCall("IPY_XMLNode::Clear");
    // Drops only this reference; the node stays in the document and other references to it are
    // untouched.
    m_Node.Clear();
}

bool IPY_XMLNode::IsEmpty() {
    RecordScriptCall("IPY_XMLNode::IsEmpty");
    return Target().Node == nullptr;
}

IPY_XMLNodeList IPY_XMLNode::ChildNodes() {
    RecordScriptCall("IPY_XMLNode::ChildNodes");
    XMLNodeRef::Target target = Target();
    return IPY_XMLNodeList(XMLNodeListRef(target.Document, target.Node, Kind::Children));
}

int IPY_XMLNode::GetChildCount() {
    RecordScriptCall("IPY_XMLNode::GetChildCount");
    // Each of these child helpers builds a new children list per call. A loop of GetChild(i) over
    // 10 children therefore builds 10 lists.
    return ChildNodes().GetCount();
}

IPY_XMLNode IPY_XMLNode::GetChild(int index) {
    RecordScriptCall("IPY_XMLNode::GetChild");
    return ChildNodes().Get(index);
}

IPY_XMLNode IPY_XMLNode::FindChildNode(const char* name) {
    RecordScriptCall("IPY_XMLNode::FindChildNode");
    return ChildNodes().FindNode(name);
}

bool IPY_XMLNode::ReplaceChildNode(const IPY_XMLNode& oldNode, const IPY_XMLNode& newNode) {
    RecordScriptCall("IPY_XMLNode::ReplaceChildNode");
    return ChildNodes().ReplaceNode(oldNode, newNode);
}

IPY_XMLNode IPY_XMLNode::AddChild(const char* name) {
    RecordScriptCall("IPY_XMLNode::AddChild");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return IPY_XMLNode();
    try {
        return IPY_XMLNode(
            XMLNodeRef(target.Document, XMLDom::AddChild(*target.Document, target.Node, DomText(name))));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return IPY_XMLNode();
    }
}

IPY_XMLNode IPY_XMLNode::CloneNode(bool deep) {
    RecordScriptCall("IPY_XMLNode::CloneNode");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return IPY_XMLNode();
    try {
        // The clone is made by the same document, and with deep set to false only the node itself
        // is copied.
        return IPY_XMLNode(XMLNodeRef(target.Document, target.Document->Clone(target.Node, deep)));
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return IPY_XMLNode();
    }
}

IPY_XMLNode IPY_XMLNode::GetParentNode() {
    RecordScriptCall("IPY_XMLNode::GetParentNode");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return IPY_XMLNode();
    // The parent is wrapped with this node's document pointer.
    return IPY_XMLNode(XMLNodeRef(target.Document, XMLDom::ParentNode(target.Node)));
}
