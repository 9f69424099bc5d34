/*
 * Builds the XML documents, node references and list operations on libxml2. An XMLDocument owns
 * its xmlDoc plus a set of nodes it created or took out of the tree; Keep adds to the set, Link
 * takes a node out of it when the node goes back in, and the destructor frees the kept nodes
 * before the document. Insertions into a child or attribute list go through Link, which checks the
 * move and splices pointers by hand, and removals go through Detach, so a node a view holds
 * outlives its place in the tree. Parsing, encoding lookup and serialising run under an
 * ErrorCapture, which sends libxml2's messages into the XMLDomError it throws. List operations
 * walk children or attributes with First and Next, so indices count text and comment nodes too.
 */
#include "GameLogic/Script/Views/XML/XMLDom.h"

#include "Platform/FileSystem.h"

#include <libxml/encoding.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// No entity substitution, no DTD loading, no network: a data file can only describe itself.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The pointer is valid only while `s` lives and is unchanged.
const xmlChar* X(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}
// Null becomes "", so a missing name or content reads as empty.
std::string S(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

void InitLibrary() {
    // A function-local static, so xmlInitParser runs once even when several threads get here
    // first.
    static const bool once = [] {
        xmlInitParser();
        return true;
    }();
    (void)once;
}

// Collects libxml2's first message while it lives (libxml2 would print it on standard error).
class ErrorCapture {
public:
    // Saves the handlers in place so the destructor puts them back; a capture nested in another
    // restores the outer one.
    ErrorCapture()
        : m_Structured(xmlStructuredError), m_StructuredContext(xmlStructuredErrorContext),
          m_Generic(xmlGenericError), m_GenericContext(xmlGenericErrorContext) {
        InitLibrary();
        xmlSetStructuredErrorFunc(this, &OnError);
        xmlSetGenericErrorFunc(this, &OnGeneric);
    }
    ~ErrorCapture() {
        xmlSetStructuredErrorFunc(m_StructuredContext, m_Structured);
        xmlSetGenericErrorFunc(m_GenericContext, m_Generic);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Throws the first captured message, or the fallback when libxml2 reported nothing.
    [[noreturn]] void Fail(const char* fallback) const {
        throw XMLDomError(m_First.empty() ? fallback : m_First);
    }
    // Feeds an error taken from a parser context through the same path as a reported one.
    void Note(xmlErrorPtr error) { OnError(this, error); }

private:
    static void OnError(void* self, xmlErrorPtr error) {
        auto* capture = static_cast<ErrorCapture*>(self);
        // Only the first message is kept; a null error or one without text is ignored.
        if (!capture->m_First.empty() || !error || !error->message)
            return;
        std::string text = error->message;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (error->line > 0)
            text += " (line " + std::to_string(error->line) + ")";
        capture->m_First = text;
    }
    static void OnGeneric(void* self, const char* format, ...) {
        auto* capture = static_cast<ErrorCapture*>(self);
        if (!capture->m_First.empty())
            return;
        char buffer[512];
        va_list args;
        va_start(args, format);
        // vsnprintf truncates to 511 characters plus the terminator.
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        capture->m_First = buffer;
        while (!capture->m_First.empty() && capture->m_First.back() == '\n')
            capture->m_First.pop_back();
    }

    xmlStructuredErrorFunc m_Structured;
    void* m_StructuredContext;
    xmlGenericErrorFunc m_Generic;
    void* m_GenericContext;
    std::string m_First;
};

xmlDocPtr Parse(const char* data, size_t size, const char* url, const char* encoding, ErrorCapture& errors) {
    // xmlCtxtReadMemory takes the size as an int, so anything above INT32_MAX is refused before
    // the cast.
    if (size > static_cast<size_t>(INT32_MAX))
        throw XMLDomError("the XML text is too large");
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        throw XMLDomError("out of memory");
    // `url` names the text in libxml2's messages; a null `encoding` leaves the choice to the
    // text's own declaration.
    xmlDocPtr doc = xmlCtxtReadMemory(context, data, static_cast<int>(size), url, encoding, kParseOptions);
    if (!doc)
        errors.Note(xmlCtxtGetLastError(context));
    xmlFreeParserCtxt(context);
    // Fail is called only after the context is freed, so a failed parse does not leak it. On
    // success the caller owns the returned document.
    if (!doc)
        errors.Fail("the XML text does not parse");
    return doc;
}

bool IsAttribute(xmlNodePtr node) {
    // libxml2's attribute struct starts with the same fields as a node, type included, so this
    // test works on either. AsAttribute and AsNode are valid only for a node that passes it.
    return node->type == XML_ATTRIBUTE_NODE;
}
bool IsDocument(xmlNodePtr node) {
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}
xmlAttrPtr AsAttribute(xmlNodePtr node) {
    return reinterpret_cast<xmlAttrPtr>(node);
}
xmlNodePtr AsNode(xmlAttrPtr attr) {
    return reinterpret_cast<xmlNodePtr>(attr);
}

// The nodes a list walks: only elements and documents show children that may change, and an
// attribute shows its value's nodes to be read. Other nodes (entity references share their
// entity's nodes, a DTD's children belong to its tables) show none.
xmlNodePtr FirstChild(xmlNodePtr owner) {
    if (owner->type == XML_ELEMENT_NODE || IsDocument(owner) || IsAttribute(owner))
        return owner->children;
    return nullptr;
}
xmlNodePtr First(xmlNodePtr owner, XMLNodeListRef::Kind kind) {
    // Only an element has attributes; they hang off `properties`, not `children`.
    if (kind == XMLNodeListRef::Kind::Attributes)
        return owner->type == XML_ELEMENT_NODE ? AsNode(owner->properties) : nullptr;
    return FirstChild(owner);
}
xmlNodePtr Next(xmlNodePtr node) {
    // An attribute's next is an attribute pointer, so it is converted back to a node pointer.
    return IsAttribute(node) ? AsNode(AsAttribute(node)->next) : node->next;
}

std::string QualifiedName(xmlNodePtr node) {
    std::string name = S(node->name);
    // A default namespace has no prefix, so such names stay bare; with prefix "xs", "element"
    // becomes "xs:element".
    if ((node->type == XML_ELEMENT_NODE || IsAttribute(node)) && node->ns && node->ns->prefix)
        name = S(node->ns->prefix) + ":" + name;
    return name;
}

xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name) {
    // A non-element has no attributes, so GetAttribute and DelAttribute answer "absent" for it.
    if (element->type != XML_ELEMENT_NODE)
        return nullptr;
    // The first match by qualified name wins, so "id" and "p:id" are different attributes.
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
        if (QualifiedName(AsNode(attr)) == name)
            return attr;
    return nullptr;
}

std::string Content(xmlNodePtr node) {
    // xmlNodeGetContent allocates a new string (possibly null), which is freed once it has been
    // copied.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = S(content);
    xmlFree(content);
    return text;
}

void CheckName(const std::string& name) {
    // The 0 refuses spaces in the name; any nonzero result means the name is invalid.
    if (xmlValidateName(X(name), 0) != 0)
        throw XMLDomError("'" + name + "' is not a valid XML name");
}

bool HasChildElements(xmlNodePtr node) {
    // Text, CDATA, entity references, comments and processing instructions do not count; any other
    // child does.
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE &&
            child->type != XML_ENTITY_REF_NODE && child->type != XML_COMMENT_NODE &&
            child->type != XML_PI_NODE)
            return true;
    return false;
}

int IndexOf(xmlNodePtr owner, XMLNodeListRef::Kind kind, xmlNodePtr node) {
    int index = 0;
    // Walks exactly like Count and Item, so the index returned here agrees with theirs; -1 when
    // the node is not in the list.
    for (xmlNodePtr item = First(owner, kind); item; item = Next(item), ++index)
        if (item == node)
            return index;
    return -1;
}

[[noreturn]] void OutOfBounds(int index) {
    throw XMLDomError("List index out of bounds (" + std::to_string(index) + ")");
}
} // namespace

// ---- documents ----

std::shared_ptr<XMLDocument> XMLDocument::Create() {
    // Unlike the parse paths, no ErrorCapture runs here, so the library is initialised directly.
    InitLibrary();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        throw XMLDomError("out of memory");
    // The constructor is private, so the shared_ptr is built from a plain new.
    return std::shared_ptr<XMLDocument>(new XMLDocument(doc));
}

std::shared_ptr<XMLDocument> XMLDocument::LoadFile(const std::string& path) {
    std::string data;
    if (!ReadWholeFile(path, data))
        throw XMLDomError("cannot read " + path + ": " + std::strerror(errno));
    ErrorCapture errors;
    auto document = std::shared_ptr<XMLDocument>(
        new XMLDocument(Parse(data.data(), data.size(), path.c_str(), nullptr, errors)));
    // The declared encoding is kept so SaveToFile writes the file back in it; with no declaration
    // m_Encoding stays empty and the save uses libxml2's default.
    if (document->m_Doc->encoding)
        document->m_Encoding = S(document->m_Doc->encoding);
    document->SetActive();
    return document;
}

XMLDocument::~XMLDocument() {
    // Every kept node is out of the tree (no parent); each goes with its own subtree. They still
    // name the document's dictionary, so they go first.
    for (xmlNodePtr node : m_Detached)
        xmlFreeNode(node);
    xmlFreeDoc(m_Doc);
}

xmlNodePtr XMLDocument::DocNode() const {
    return reinterpret_cast<xmlNodePtr>(m_Doc);
}

void XMLDocument::SetEncoding(const std::string& encoding) {
    ErrorCapture errors;
    // The capture keeps the lookup's messages off standard error.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler)
        throw XMLDomError("unknown encoding '" + encoding + "'");
    // The handler only proves the encoding can be converted, so it is closed at once.
    xmlCharEncCloseFunc(handler);
    m_Encoding = encoding;
    xmlFree(const_cast<xmlChar*>(m_Doc->encoding));
    m_Doc->encoding = xmlStrdup(X(encoding));
}

void XMLDocument::LoadXML(const std::string& utf8) {
    // A created node (kept in m_Detached) or any content means views may already point into m_Doc,
    // which this call frees.
    if (!m_Detached.empty() || m_Doc->children)
        throw XMLDomError("the document already has content");
    ErrorCapture errors;
    // The text is already UTF-8, whatever its declaration says.
    xmlDocPtr parsed = Parse(utf8.data(), utf8.size(), nullptr, "UTF-8", errors);
    // The old document is freed only after the parse has succeeded; a parse failure throws and
    // leaves the document as it was.
    xmlFreeDoc(m_Doc);
    m_Doc = parsed;
    xmlFree(const_cast<xmlChar*>(m_Doc->encoding));
    // The parsed text's declaration is discarded; the document keeps the encoding set through
    // SetEncoding, or none.
    m_Doc->encoding = m_Encoding.empty() ? nullptr : xmlStrdup(X(m_Encoding));
}

void XMLDocument::SaveToFile(const std::string& path) const {
    if (!m_Active)
        throw XMLDomError("the document is not active");
    ErrorCapture errors;
    xmlChar* text = nullptr;
    int size = 0;
    // The 0 turns off indentation, so the text is written as the tree holds it.
    xmlDocDumpFormatMemoryEnc(m_Doc, &text, &size, m_Encoding.empty() ? nullptr : m_Encoding.c_str(), 0);
    if (!text)
        errors.Fail("the document cannot be written");
    const bool written = WriteFileAtomic(path, text, static_cast<size_t>(size));
    // errno is saved before xmlFree can change it.
    const int error = errno;
    xmlFree(text);
    if (!written)
        throw XMLDomError("cannot write " + path + ": " + std::strerror(error));
}

xmlNodePtr XMLDocument::CreateElement(const std::string& name) {
    // The name is checked before anything is allocated, so a bad name leaks nothing.
    CheckName(name);
    xmlNodePtr node = xmlNewDocNode(m_Doc, nullptr, X(name), nullptr);
    if (!node)
        throw XMLDomError("out of memory");
    // Not yet in the tree, so the document keeps it until Link places it.
    Keep(node);
    return node;
}

xmlNodePtr XMLDocument::CreateAttribute(const std::string& name, const std::string& value) {
    CheckName(name);
    xmlAttrPtr attr = xmlNewDocProp(m_Doc, X(name), nullptr);
    if (!attr)
        throw XMLDomError("out of memory");
    // The attribute is kept before the text is made, so a throw on the next allocation still
    // leaves it owned by the document.
    Keep(AsNode(attr));
    // The value as a text node: given to xmlNewDocProp it would be read for entity references.
    xmlNodePtr text = xmlNewDocText(m_Doc, X(value));
    if (!text)
        throw XMLDomError("out of memory");
    // Linked by hand as the attribute's only child.
    text->parent = AsNode(attr);
    attr->children = attr->last = text;
    return AsNode(attr);
}

xmlNodePtr XMLDocument::Clone(xmlNodePtr node, bool deep) {
    // Documents and DTDs are refused before copying.
    if (IsDocument(node) || node->type == XML_DTD_NODE)
        throw XMLDomError("this node cannot be cloned");
    // 2: the node with its attributes and namespaces, without children.
    xmlNodePtr copy = xmlDocCopyNode(node, m_Doc, deep ? 1 : 2);
    if (!copy)
        throw XMLDomError("the node cannot be cloned");
    // A copy has no parent, so the document keeps it until it is linked.
    Keep(copy);
    return copy;
}

void XMLDocument::Detach(xmlNodePtr node) {
    // A node without a parent is not in the tree, so there is nothing to unlink.
    if (!node->parent)
        return;
    // xmlUnlinkNode also takes an attribute off its element's property chain.
    xmlUnlinkNode(node);
    Keep(node);
}

void XMLDocument::Link(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before, xmlNodePtr leaving) {
    // Checked first, so a foreign node never touches this tree.
    if (node->doc != m_Doc)
        throw XMLDomError("the node belongs to another document");
    // Inserting a node before itself leaves it where it is.
    if (node == before)
        return;
    if (before && IsAttribute(before) != IsAttribute(node))
        throw XMLDomError("attributes and nodes do not mix in one list");
    if (before && before->parent != parent)
        throw XMLDomError("the reference node is not in this list");
    if (IsAttribute(node)) {
        if (parent->type != XML_ELEMENT_NODE)
            throw XMLDomError("only an element holds attributes");
        // One attribute per name: an attribute of the same name gives way.
        xmlAttrPtr same = FindAttribute(parent, QualifiedName(node));
        if (same && AsNode(same) != node) {
            // With attributes a, b, c and a new "b" inserted before the old b, the insertion point
            // moves to c before the old b leaves, giving a, new b, c.
            if (AsNode(same) == before)
                before = AsNode(same->next);
            Detach(AsNode(same));
        }
        // The attribute may be moving from another element of this document.
        if (node->parent)
            xmlUnlinkNode(node);
        xmlAttrPtr attr = AsAttribute(node);
        xmlAttrPtr next = AsAttribute(before);
        xmlAttrPtr prev = nullptr;
        // An element keeps no pointer to its last attribute, so appending walks the chain to find
        // it.
        if (next) {
            prev = next->prev;
        } else {
            for (xmlAttrPtr a = parent->properties; a; a = a->next)
                prev = a;
        }
        attr->parent = parent;
        attr->prev = prev;
        attr->next = next;
        if (prev)
            prev->next = attr;
        else
            parent->properties = attr;
        if (next)
            next->prev = attr;
        // Back in the tree, so no longer kept; erase does nothing for a node that was not kept.
        m_Detached.erase(node);
        return;
    }
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
        // The document node cannot hold text, so text-like nodes go only into elements.
        if (parent->type != XML_ELEMENT_NODE)
            throw XMLDomError("text belongs in an element");
        break;
    // Documents, DTDs and other node types cannot be inserted.
    default:
        throw XMLDomError("this node cannot be inserted");
    }
    // Only an element or this document's own node has a child list that can change.
    if (parent->type != XML_ELEMENT_NODE && parent != DocNode())
        throw XMLDomError("this node has no child list to change");
    // Walks up from the parent, so a node cannot be put inside itself or its descendants.
    for (xmlNodePtr up = parent; up; up = up->parent)
        if (up == node)
            throw XMLDomError("a node cannot hold itself or its ancestor");
    // The node itself and `leaving` are skipped, so moving the root within the document or
    // replacing it passes the one-root check.
    if (parent == DocNode() && node->type == XML_ELEMENT_NODE) {
        for (xmlNodePtr child = parent->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE && child != node && child != leaving)
                throw XMLDomError("only one top level element is allowed");
    }
    // Unlinking comes before reading before->prev, so a move within the same parent splices
    // against the neighbours as they are after the node has left.
    if (node->parent)
        xmlUnlinkNode(node);
    // Linked by hand: libxml2's own insertions merge adjacent text nodes and free one of them,
    // which a script's view of it would not survive.
    node->parent = parent;
    node->next = before;
    // With no `before`, the node goes after the parent's current last child.
    node->prev = before ? before->prev : parent->last;
    if (node->prev)
        node->prev->next = node;
    else
        parent->children = node;
    if (before)
        before->prev = node;
    else
        parent->last = node;
    m_Detached.erase(node);
}

// ---- references ----

XMLNodeRef::XMLNodeRef(const std::shared_ptr<XMLDocument>& document, xmlNodePtr node)
    : m_Document(node ? document : nullptr), m_Node(node) {}

// The document is dropped when there is no owner, so an empty list reads as empty, not expired.
XMLNodeListRef::XMLNodeListRef(const std::shared_ptr<XMLDocument>& document, xmlNodePtr owner, Kind kind)
    : m_Document(owner ? document : nullptr), m_Owner(owner), m_Kind(kind) {}

// ---- node operations ----

namespace XMLDom {
std::string NodeName(xmlNodePtr node) {
    // Text, CDATA, comments and documents get the DOM's fixed names; elements, attributes,
    // processing instructions and the rest use QualifiedName.
    switch (node->type) {
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return "#document";
    default:
        return QualifiedName(node);
    }
}

std::string NodeXML(xmlNodePtr node) {
    ErrorCapture errors;
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        throw XMLDomError("out of memory");
    // Level 0 and format 0: no indentation is added.
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    // An attribute dumps as it stands in a tag, after a space, which is dropped: ` id="7"` becomes
    // `id="7"`.
    if (IsAttribute(node) && !text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return text;
}

bool GetAttribute(xmlNodePtr node, const std::string& name, std::string& value) {
    xmlAttrPtr attr = FindAttribute(node, name);
    if (!attr)
        return false;
    value = Content(AsNode(attr));
    return true;
}

void SetAttribute(XMLDocument& document, xmlNodePtr node, const std::string& name, const std::string& value) {
    if (node->type != XML_ELEMENT_NODE)
        throw XMLDomError("only an element holds attributes");
    xmlAttrPtr attr = FindAttribute(node, name);
    if (!attr)
        return document.Link(node, document.CreateAttribute(name, value), nullptr);
    // An existing attribute keeps its place; only its value nodes are replaced.
    SetText(document, AsNode(attr), value);
}

void DelAttribute(XMLDocument& document, xmlNodePtr node, const std::string& name) {
    // On a non-element FindAttribute gives null, so nothing happens.
    if (xmlAttrPtr attr = FindAttribute(node, name))
        document.Detach(AsNode(attr));
}

std::string GetText(xmlNodePtr node) {
    // Comments, processing instructions and text do not count as child elements, so an element
    // holding only those still answers its content.
    if (node->type == XML_ELEMENT_NODE && HasChildElements(node))
        return "";
    if (IsDocument(node))
        return "";
    return Content(node);
}

void SetText(XMLDocument& document, xmlNodePtr node, const std::string& text) {
    switch (node->type) {
    case XML_ELEMENT_NODE:
        // The element is left unchanged when it holds child elements.
        if (HasChildElements(node))
            throw XMLDomError("Element does not contain a single text node");
        [[fallthrough]];
    case XML_ATTRIBUTE_NODE: {
        // The old value's nodes leave the tree but stay with the document: a view may hold one.
        std::vector<xmlNodePtr> old;
        for (xmlNodePtr child = node->children; child; child = child->next)
            old.push_back(child);
        for (xmlNodePtr child : old)
            document.Detach(child);
        if (text.empty())
            return;
        // A fresh text node rather than xmlNodeSetContent, which would free the old children that
        // were just kept.
        xmlNodePtr value = xmlNewDocText(document.Doc(), X(text));
        if (!value)
            throw XMLDomError("out of memory");
        value->parent = node;
        node->children = node->last = value;
        return;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // The node itself stays; only its content is replaced.
        xmlNodeSetContent(node, X(text));
        return;
    default:
        throw XMLDomError("this node has no text to set");
    }
}

xmlNodePtr AddChild(XMLDocument& document, xmlNodePtr node, const std::string& name) {
    if (node->type != XML_ELEMENT_NODE)
        throw XMLDomError("only an element takes child elements");
    xmlNodePtr child = document.CreateElement(name);
    // The new element goes after the existing children.
    document.Link(node, child, nullptr);
    return child;
}

xmlNodePtr ParentNode(xmlNodePtr node) {
    // An attribute has a parent pointer to its element, but it is reported as having no parent,
    // like a top-level node.
    if (IsAttribute(node) || !node->parent || IsDocument(node->parent))
        return nullptr;
    return node->parent;
}

int Count(xmlNodePtr owner, XMLNodeListRef::Kind kind) {
    int count = 0;
    // A full walk each time, so Count grows with the list's length.
    for (xmlNodePtr item = First(owner, kind); item; item = Next(item))
        ++count;
    return count;
}

xmlNodePtr Item(xmlNodePtr owner, XMLNodeListRef::Kind kind, int index) {
    if (index < 0)
        return nullptr;
    xmlNodePtr item = First(owner, kind);
    // With three items, index 3 steps past the last and gives null, as does any negative index.
    for (; item && index > 0; --index)
        item = Next(item);
    return item;
}

xmlNodePtr Find(xmlNodePtr owner, XMLNodeListRef::Kind kind, const std::string& name) {
    for (xmlNodePtr item = First(owner, kind); item; item = Next(item))
        if (NodeName(item) == name)
            return item;
    return nullptr;
}

namespace {
void CheckKind(xmlNodePtr node, XMLNodeListRef::Kind kind) {
    // A list holds attributes or non-attributes, never a mix, in either direction.
    if ((kind == XMLNodeListRef::Kind::Attributes) != IsAttribute(node))
        throw XMLDomError(IsAttribute(node) ? "an attribute belongs in an attribute list"
                                            : "only attributes belong in an attribute list");
}
} // namespace

int Append(XMLDocument& document, xmlNodePtr owner, XMLNodeListRef::Kind kind, xmlNodePtr node) {
    CheckKind(node, kind);
    document.Link(owner, node, nullptr);
    // An attribute that displaced one of the same name is still last, since Link appended it.
    return IndexOf(owner, kind, node);
}

void Insert(XMLDocument& document, xmlNodePtr owner, XMLNodeListRef::Kind kind, int index, xmlNodePtr node) {
    CheckKind(node, kind);
    const int count = Count(owner, kind);
    // With three items, -1 or 3 appends, 1 goes before the second item, and 4 or -2 throws.
    if (index == -1 || index == count)
        return document.Link(owner, node, nullptr);
    if (index < 0 || index > count)
        OutOfBounds(index);
    document.Link(owner, node, Item(owner, kind, index));
}

void Delete(XMLDocument& document, xmlNodePtr owner, XMLNodeListRef::Kind kind, int index) {
    // The index is checked first, so an out-of-range index throws before the owner check.
    xmlNodePtr item = Item(owner, kind, index);
    if (!item)
        OutOfBounds(index);
    // An attribute's value nodes can be read through a children list but not removed.
    if (kind == XMLNodeListRef::Kind::Children && owner->type != XML_ELEMENT_NODE && !IsDocument(owner))
        throw XMLDomError("this node has no child list to change");
    // Kept by the document, so a view of the deleted node stays usable.
    document.Detach(item);
}

void Replace(XMLDocument& document, xmlNodePtr owner, XMLNodeListRef::Kind kind, xmlNodePtr oldNode,
             xmlNodePtr newNode) {
    CheckKind(newNode, kind);
    // Checked before the identity test, so replacing a node with itself still needs it to be in
    // the list.
    if (IndexOf(owner, kind, oldNode) < 0)
        throw XMLDomError("the node to replace is not in this list");
    if (oldNode == newNode)
        return;
    // Linked before the old node, and passed as `leaving` so a root element can be swapped for
    // another.
    document.Link(owner, newNode, oldNode, oldNode);
    // An attribute of the same name as the new one has already given way.
    if (oldNode->parent)
        document.Detach(oldNode);
}
} // namespace XMLDom
