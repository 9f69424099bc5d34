/* The pet records scripts build and own: plain values, copied in and out of pets. Included by
   IPY_GameObj.i. */

/* A pet's name: a text of at most 24 bytes, stored zero-padded, read back without the padding. */
%typemap(in, noblock=1) char Name[24] (std::string text, char padded[24]) {
  if (!PyUnicode_Check($input) && !PyBytes_Check($input)) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  if (!ReadPyText($input, text)) SWIG_fail;
  if (text.size() > sizeof(padded)) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  std::memset(padded, 0, sizeof(padded));
  std::memcpy(padded, text.data(), text.size());
  $1 = padded;
}
%typemap(memberin, noblock=1) char Name[24] {
  std::memcpy($1, $input, 24);
}
%typemap(out, noblock=1) char Name[24] {
  {
    size_t used = 24;
    while (used > 0 && $1[used - 1] == 0) --used;
    $result = MakePyText($1, used);
    if (!$result) SWIG_fail;
  }
}

struct tagIPY_RolePet {
  int PetID;
  int PlayerID;
  int NPCID;
  char Name[24];
  int Friendliness;
  int Exp;
  int HPTalent;
  int MPTalent;
  int PhysicAtkTalent;
  int MagicAtkTalent;
  int PhysicDefTalent;
  int MagicDefTalent;
  int BindType;
  int STR;
  int PNE;
  int PHY;
  int CON;
  int Pos;
  int DailyTrainCnt;
  int RemainTrainTime;
  int UseCreatorDrugCnt;
  int LeftPoints;
  BYTE AIMode;
  BYTE IsBattle;
  DWORD BattlePower;
  int IncreateSkillCnt;
  int TrainType;
  BYTE PetIndex;
  tagIPY_RolePet();
  void Clear();
};

/* The native text object the battle record's GetBuffer hands out: the script owns each one, and its
   proxy frees it. */
%nodefaultctor String;
class String {
public:
  ~String();
};

/* ReadData's data comes with its own size, so no length a script gives reads past it. */
%apply (const char *BINARY, int BINARY_LENGTH) { (const char* data, int dataSize) };

struct tagIPY_PetBattleProp {
  int STR;
  int PNE;
  int PHY;
  int CON;
  tagIPY_PetBattleProp();
  void Clear();
  int GetLength();
  %extend {
    int ReadData(const char* data, int dataSize, int length = 0, int reserved = 0) {
      (void)reserved;
      return ReadScriptPetBattleProp(*$self, data, dataSize, length);
    }
    String GetBuffer(int reserved = 0) {
      return String($self->GetBuffer(reserved), tagIPY_PetBattleProp::LENGTH);
    }
  }
};
