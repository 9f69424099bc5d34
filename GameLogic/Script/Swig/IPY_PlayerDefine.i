%module IPY_PlayerDefine
%include "IPY_Common.swg"

%{
#include "GameLogic/ScriptBase/Constants/PlayerDefineTable.h"
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
%}

/* The pet, pack, item and job arithmetic the game classes share (ShareDefineMath.h), declared with
   the argument types the scripts see: the binding checks the ranges, the shared routines compute. */
unsigned int MakePetID(DWORD ownerID, int petIndex);
int ExtractPetIndex(DWORD petID, DWORD ownerID);
int MakeRolePetPackIndex(int petIndex);
int GetItemUserDataType(int key);
int JobCanUseItem(int job, int jobMask);

String gErrorStr;

/* The player and item side's constants. The init walks the table the native code shares
   (GameLogic/ScriptBase/Constants/PlayerDefine.tsv); the proxy offers the same names. */
%init %{
  if (!InstallScriptConstants(d, kPlayerDefineConstants)) {
    Py_DECREF(m);
    return NULL;
  }
%}
%pythoncode %{
globals().update((_k, _v) for _k, _v in vars(_IPY_PlayerDefine).items() if not _k.startswith("_") and type(_v) in (int, str))
%}
