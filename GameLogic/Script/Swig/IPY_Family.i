%module IPY_Family
%include "IPY_Common.swg"
