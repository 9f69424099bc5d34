%module IPY_XMLLoader
%include "IPY_Common.swg"
