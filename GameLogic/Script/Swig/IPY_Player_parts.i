// The player view's methods, one method table after another. SWIG 4.1 refuses a second %include
// inside one class body, so the class includes this file once and the tables are listed here.
%include "GameLogic/Script/Views/GameObj/IPY_Player_methods.i"
%include "GameLogic/Script/Views/GameObj/IPY_Player_Road_methods.i"
