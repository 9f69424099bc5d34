%module IPY_XMLLoader
%include "IPY_Common.swg"

%{
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/Script/Views/XML/IPY_XMLLoader.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNodeList.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
%}

/* The classes are values the scripts own: every node or list a method returns is a new script
   object holding its own reference. Cache keys are file paths and names in one key space, so
   both cross as file-system names (str through the file-system codec, bytes as they are). */
%typemap(in, noblock=1) const char* FilePath (std::string temp) {
  if (PyBytes_Check($input)) {
    temp.assign(PyBytes_AS_STRING($input), (size_t)PyBytes_GET_SIZE($input));
  } else if (!PyUnicode_Check($input)) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  } else if (!ReadPyPath($input, temp)) {
    SWIG_fail;
  }
  $1 = ($1_ltype)temp.c_str();
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1) const char* FilePath {
  $1 = (PyUnicode_Check($input) || PyBytes_Check($input)) ? 1 : 0;
}
%typemap(freearg) const char* FilePath ""
%apply const char* FilePath { const char* DocumentName };

%rename(_di_IXMLNode) XMLNodeHandle;
%rename(_di_IXMLNodeList) XMLNodeListHandle;
%nodefaultctor XMLNodeHandle;
%nodefaultctor XMLNodeListHandle;
class XMLNodeHandle {};
class XMLNodeListHandle {};

class IPY_XMLNodeList;

class IPY_XMLNode {
public:
  IPY_XMLNode();
  IPY_XMLNode(const IPY_XMLNode& other);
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
};

class IPY_XMLNodeList {
public:
  IPY_XMLNodeList();
  IPY_XMLNodeList(const IPY_XMLNodeList& other);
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
};

class IPY_XMLLoader {
public:
  IPY_XMLLoader();
  IPY_XMLLoader(const IPY_XMLLoader& other);
  ~IPY_XMLLoader();
  IPY_XMLNode CreateNode(const char* name);
  bool LoadFromFile(const char* FilePath);
  bool LoadFromXML(const char* DocumentName, const char* xml, const char* encoding = "gbk");
  bool CreateEmptyXML(const char* DocumentName, const char* encoding = "gbk");
  void Save();
  void SaveToFile(const char* FilePath);
  void ClearLoader();
  IPY_XMLNodeList GetNodeList();
};

void PyCoInitialize();
void ClearXML();
int CatchXMLCount();
void PyCoUninitialize();
