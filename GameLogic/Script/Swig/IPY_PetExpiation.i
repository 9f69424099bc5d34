%module IPY_PetExpiation
%include "IPY_Common.swg"
