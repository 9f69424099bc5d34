%module IPY_ServerDefine
%include "IPY_Common.swg"

%{
#include "GameLogic/ScriptBase/Constants/ServerDefineTable.h"
%}

/* The packet type numbers of the cluster's servers. The init walks the table the native code
   shares (GameLogic/ScriptBase/Constants/ServerDefine.tsv); the proxy offers the same names. */
%init %{
  if (!InstallScriptConstants(d, kServerDefineConstants)) {
    Py_DECREF(m);
    return NULL;
  }
%}
%pythoncode %{
globals().update((_k, _v) for _k, _v in vars(_IPY_ServerDefine).items() if not _k.startswith("_") and type(_v) in (int, str))
%}
