%module IPY_GameDefine
%include "IPY_Common.swg"

%{
#include "GameLogic/ScriptBase/Constants/GameDefineTable.h"
%}

/* Game states and kinds. The init walks the table the native code shares
   (GameLogic/ScriptBase/Constants/GameDefine.tsv); the proxy offers the same names. */
%init %{
  if (!InstallScriptConstants(d, kGameDefineConstants)) {
    Py_DECREF(m);
    return NULL;
  }
%}
%pythoncode %{
globals().update((_k, _v) for _k, _v in vars(_IPY_GameDefine).items() if not _k.startswith("_") and type(_v) in (int, str))
%}
