#pragma once
#include <map>
#include <memory>
#include <string>

class XMLDocument;

// The process-wide cache of parsed documents, keyed by file path or by a name the script chose
// (one key space, exact bytes). Every loader of a key shares the one document until ClearXML.
class XMLLoaderFactory {
public:
    std::shared_ptr<XMLDocument> Find(const std::string& key) const;
    void Add(const std::string& key, std::shared_ptr<XMLDocument> document);
    // Drops every entry; documents a loader still holds stay alive with their changes.
    void Clear() { m_Documents.clear(); }
    int GetCount() const { return static_cast<int>(m_Documents.size()); }

private:
    std::map<std::string, std::shared_ptr<XMLDocument>> m_Documents;
};

// Created on first use, kept for the life of the process.
XMLLoaderFactory& GetXMLLoaderFactory();

// The module functions of _IPY_XMLLoader. The COM pair has nothing to do here.
void PyCoInitialize();
void ClearXML();
// Entries in the cache; the status block for the map manager carries this count too.
int CatchXMLCount();
void PyCoUninitialize();
