/* The player view's methods, from each of its method tables. SWIG takes a %include in a class body
   only as the body's last member, so the class includes this one file, which includes every table's
   share in declaration order. */
%include "GameLogic/Script/Views/GameObj/IPY_Player_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Attributes_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Road_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Moves_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_State_methods.i"
%include "GameLogic/Script/Views/Belongings/IPY_Player_Belongings_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Items_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Summons_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Truck_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Battle_methods.i"
%include "GameLogic/Script/Views/Mail/IPY_Player_Mail_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Horse_methods.i"
