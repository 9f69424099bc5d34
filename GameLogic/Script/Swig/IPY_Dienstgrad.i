%module IPY_Dienstgrad
%include "IPY_Common.swg"
