%module IPY_Skill
%include "IPY_Common.swg"
