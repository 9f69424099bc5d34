/*
 * Keeps one shared document per exact key in a process-wide map. Find answers null for an unknown
 * key, and a second Add under the same key replaces the document the cache held.
 */
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"

#include "GameLogic/Script/Views/XML/XMLDom.h"

std::shared_ptr<XMLDocument> XMLLoaderFactory::Find(const std::string& key) const {
    auto found = m_Documents.find(key);
    return found == m_Documents.end() ? nullptr : found->second;
}

void XMLLoaderFactory::Add(const std::string& key, std::shared_ptr<XMLDocument> document) {
    m_Documents[key] = std::move(document);
}

XMLLoaderFactory& GetXMLLoaderFactory() {
    static XMLLoaderFactory factory;
    return factory;
}

void PyCoInitialize() {}

void ClearXML() {
    GetXMLLoaderFactory().Clear();
}

int CatchXMLCount() {
    return GetXMLLoaderFactory().GetCount();
}

void PyCoUninitialize() {}
