%module IPY_RoleItem
%include "IPY_Common.swg"
