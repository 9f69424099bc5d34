%module ScriptProbe
%include "IPY_Common.swg"

%{
#include "tests/Script/Probe/ProbePool.h"
%}

class ProbeObject;
IPY_HANDLE(ProbeObject)

IPY_VIEW(IPY_Probe)
class IPY_Probe {
public:
  IPY_Probe();
  virtual ~IPY_Probe();
  void SetInstance(ProbeObject* handle, ScriptAnchor* anchor);
  ProbeObject* GetInstance();
  int GetValue();
};

int ProbePool_Alloc(int value);
void ProbePool_Free(int index);
IPY_Probe* ProbePool_GetInterface(int index);
ProbeObject* ProbePool_GetHandle(int index);
int ProbePool_ValueOf(ProbeObject* object);
void ProbePool_Destroy();

%import "IPY_Team.i"
IPY_Team* ProbeTeam_GetInterface(int teamID);
void ProbeTeam_Replace();
void ProbeTeam_Destroy();

%apply (const char *BINARY, DWORD BINARY_LENGTH) { (const char* data, DWORD length) };

int Probe_Bool(bool value);
DWORD Probe_DWord(DWORD value);
WORD Probe_Word(WORD value);
BYTE Probe_Byte(BYTE value);
double Probe_Double(double value);
const char* Probe_Text(const char* text);
std::string Probe_TextLength(const char* text);
BinaryData Probe_Binary(const char* data, DWORD length);
int Probe_Sum(std::vector<int>& values);
std::vector<int> Probe_Reverse(const std::vector<int>& values);
int Probe_Throw(int kind);
int Probe_LevelFlag(int level, bool flag = true);
