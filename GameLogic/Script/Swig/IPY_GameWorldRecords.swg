/* The world manager's record views and the notice parameter list, in the world module. */

%{
#include "GameLogic/GameWorld/Manager/BMChangeMapAsk.h"
#include "GameLogic/GameWorld/Manager/DBMapServerInfo.h"
#include "GameLogic/GameWorld/Manager/DBMissionPub.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/Script/Views/World/IPY_WorldRecords.h"
%}

class DBMapServerInfoManager;
IPY_HANDLE(DBMapServerInfoManager)
class DBMapServerInfo;
IPY_HANDLE(DBMapServerInfo)
class BMChangeMapAsk;
IPY_HANDLE(BMChangeMapAsk)
class DBMissionPub;
IPY_HANDLE(DBMissionPub)
class DBMissionPubManager;
IPY_HANDLE(DBMissionPubManager)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_DBMapServerInfo)
IPY_VIEW(IPY_DBMapServerInfoManager)
IPY_VIEW(IPY_BMChangeMapAsk)
IPY_VIEW(IPY_DBMissionPub)
IPY_VIEW(IPY_DBMissionPubManager)

class IPY_DBMapServerInfo {
public:
  IPY_DBMapServerInfo();
  virtual ~IPY_DBMapServerInfo();
%include "GameLogic/Script/Views/World/IPY_DBMapServerInfo_methods.i"
};

class IPY_DBMapServerInfoManager {
public:
  IPY_DBMapServerInfoManager();
  virtual ~IPY_DBMapServerInfoManager();
%include "GameLogic/Script/Views/World/IPY_DBMapServerInfoManager_methods.i"
};

class IPY_BMChangeMapAsk {
public:
  IPY_BMChangeMapAsk();
  virtual ~IPY_BMChangeMapAsk();
%include "GameLogic/Script/Views/World/IPY_BMChangeMapAsk_methods.i"
};

class IPY_DBMissionPub {
public:
  IPY_DBMissionPub();
  virtual ~IPY_DBMissionPub();
%include "GameLogic/Script/Views/World/IPY_DBMissionPub_methods.i"
};

class IPY_DBMissionPubManager {
public:
  IPY_DBMissionPubManager();
  virtual ~IPY_DBMissionPubManager();
%include "GameLogic/Script/Views/World/IPY_DBMissionPubManager_methods.i"
};

/* The parameter entries as the notice records carry them; scripts read what AssignData copied. */
%naturalvar tagNotifyStr::Text;
%naturalvar tagMsgParStr::Text;
%immutable;
struct tagNotifyStr {
  int Value;
  unsigned char TextLen;
  std::string Text;
};
struct tagMsgParStr {
  int Value;
  unsigned char TextLen;
  std::string Text;
};
%mutable;

/* The vector machinery came in with the containers' import, whose header code stays in their home
   module; the one macro of it the slice methods use is given here. */
%{
#define SWIGPY_SLICE_ARG(obj) ((PyObject*)(obj))
%}
IPY_SEQUENCE(std::vector<tagNotifyStr>)
IPY_SEQUENCE(std::vector<tagMsgParStr>)
%template(NotifyStrVector) std::vector<tagNotifyStr>;
%template(MsgParStrVector) std::vector<tagMsgParStr>;
/* None picks the first AssignData, whose conversion refuses it as a null reference (ValueError). */
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) std::vector<tagNotifyStr> & {
  void *vptr = 0;
  $1 = ($input == Py_None || SWIG_CheckState(SWIG_ConvertPtr($input, &vptr, $descriptor, SWIG_POINTER_NO_NULL)));
}

class IPY_NotifyCodeList {
public:
  IPY_NotifyCodeList();
  ~IPY_NotifyCodeList();
  void AssignData(std::vector<tagNotifyStr>& vec);
  void AssignData(std::vector<tagMsgParStr>& vec);
  void AddInt(int value);
  void AddStr(char* text);
  void Clear();
};
