/*
 * Gives scripts a view of one node's children or attributes, recording each call with
 * RecordScriptCall. Each call locks the list's document through Target and passes the owner node
 * and the list kind to the XMLDom functions. An empty list answers 0, an empty node, -1 or false
 * without touching the DOM. An XMLDomError thrown by a changing call is logged through
 * LogDomFailure and turned into that call's neutral result instead of reaching the script.
 */
#include "GameLogic/Script/Views/XML/IPY_XMLNodeList.h"

#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"
#include "GameLogic/Script/Views/XML/XMLViewSupport.h"

IPY_XMLNodeList::IPY_XMLNodeList() {
    RecordScriptCall("IPY_XMLNodeList::IPY_XMLNodeList");
}

IPY_XMLNodeList::IPY_XMLNodeList(XMLNodeListRef list) : m_List(std::move(list)) {
    RecordScriptCall("IPY_XMLNodeList::IPY_XMLNodeList");
}

IPY_XMLNodeList::IPY_XMLNodeList(const IPY_XMLNodeList& other) : m_List(other.m_List) {
    RecordScriptCall("IPY_XMLNodeList::Copy");
}

IPY_XMLNodeList& IPY_XMLNodeList::operator=(const IPY_XMLNodeList& other) {
    RecordScriptCall("operator IPY_XMLNodeList::=");
    m_List = other.m_List;
    return *this;
}

IPY_XMLNodeList::~IPY_XMLNodeList() {
    RecordScriptCall("~IPY_XMLNodeList::IPY_XMLNodeList");
}

XMLNodeRef::Target IPY_XMLNodeList::Target() const {
    // The locked shared_ptr keeps the document alive until the caller's copy of the target goes.
    // Expired means an owner is set but its document has gone.
    XMLNodeRef::Target target = m_List.Lock();
    const bool documentAlive = !target.Expired();
    IPY_CHECK(documentAlive);
    return target;
}

void IPY_XMLNodeList::SetInstance(const XMLNodeListHandle& handle) {
    RecordScriptCall("IPY_XMLNodeList::SetInstance");
    m_List = handle.List;
}

int IPY_XMLNodeList::GetCount() {
    RecordScriptCall("IPY_XMLNodeList::GetCount");
    XMLNodeRef::Target target = Target();
    // An empty list has no owner, so it counts 0 without walking anything.
    return target.Node ? XMLDom::Count(target.Node, m_List.GetKind()) : 0;
}

IPY_XMLNode IPY_XMLNodeList::Get(int index) {
    RecordScriptCall("IPY_XMLNodeList::Get");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return IPY_XMLNode();
    // When the index is outside the list, Item gives null, and the XMLNodeRef constructor then
    // drops the document too, so the script gets an empty node.
    return IPY_XMLNode(XMLNodeRef(target.Document, XMLDom::Item(target.Node, m_List.GetKind(), index)));
}

IPY_XMLNode IPY_XMLNodeList::FindNode(const char* name) {
    // Matches by XMLDom::NodeName, so "#text" finds the first text node and "p:a" a prefixed
    // element or attribute.
    RecordScriptCall("IPY_XMLNodeList::FindNode");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return IPY_XMLNode();
    return IPY_XMLNode(
        XMLNodeRef(target.Document, XMLDom::Find(target.Node, m_List.GetKind(), DomText(name))));
}

bool IPY_XMLNodeList::IsEmpty() {
    RecordScriptCall("IPY_XMLNodeList::IsEmpty");
    return Target().Node == nullptr;
}

void IPY_XMLNodeList::Clear() {
    RecordScriptCall("IPY_XMLNodeList::Clear");
    // Only this view lets go of its reference; the document and its nodes stay as they are.
    m_List.Clear();
}

void IPY_XMLNodeList::Delete(int index) {
    RecordScriptCall("IPY_XMLNodeList::Delete");
    XMLNodeRef::Target target = Target();
    if (!target.Node)
        return;
    try {
        XMLDom::Delete(*target.Document, target.Node, m_List.GetKind(), index);
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
    }
}

int IPY_XMLNodeList::Add(const IPY_XMLNode& node) {
    RecordScriptCall("IPY_XMLNodeList::Add");
    XMLNodeRef::Target target = Target();
    // The item's document is not compared here; Link refuses a node whose document differs from
    // the list's.
    XMLNodeRef::Target item = node.Target();
    if (!target.Node || !item.Node)
        return -1;
    try {
        // The index comes from walking the list after the link, so an attribute that displaced one
        // of the same name reports where it ended up.
        return XMLDom::Append(*target.Document, target.Node, m_List.GetKind(), item.Node);
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return -1;
    }
}

void IPY_XMLNodeList::Insert(int index, const IPY_XMLNode& node) {
    RecordScriptCall("IPY_XMLNodeList::Insert");
    XMLNodeRef::Target target = Target();
    XMLNodeRef::Target item = node.Target();
    if (!target.Node || !item.Node)
        return;
    try {
        XMLDom::Insert(*target.Document, target.Node, m_List.GetKind(), index, item.Node);
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
    }
}

bool IPY_XMLNodeList::ReplaceNode(const IPY_XMLNode& oldNode, const IPY_XMLNode& newNode) {
    RecordScriptCall("IPY_XMLNodeList::ReplaceNode");
    XMLNodeRef::Target target = Target();
    XMLNodeRef::Target oldItem = oldNode.Target();
    XMLNodeRef::Target newItem = newNode.Target();
    if (!target.Node || !oldItem.Node || !newItem.Node)
        return false;
    try {
        // Replace throws when oldNode is not in this list, and that becomes false here.
        XMLDom::Replace(*target.Document, target.Node, m_List.GetKind(), oldItem.Node, newItem.Node);
        return true;
    } catch (const XMLDomError& e) {
        LogDomFailure(e);
        return false;
    }
}
