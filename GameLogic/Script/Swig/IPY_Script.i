%module IPY_Script
%include "IPY_Common.swg"
