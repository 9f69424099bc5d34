%module IPY_GameServerToMapServer
%include "IPY_Common.swg"

// The cluster's packets to the map server: per record its module function and its view, generated
// from the record table; the views read the static record the server script's packet was read into.
%include "ShareDefine/Records/ServerToMapViews.i"
