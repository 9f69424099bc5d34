/*
 * Exits by throwing, so destructors run while the stack unwinds.
 */
#include "GameLogic/Server/ServerExit.h"

void ExitServerProcess(int code) { throw ServerExitRequest{code}; }
