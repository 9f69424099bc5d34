%module IPY_SingleItem
%include "IPY_Common.swg"
