#pragma once
#include "GameLogic/Console/ConsoleLibraries.h"

// The console's view of the real sibling libraries and the script host.
IConsoleLibraries& ServerConsoleLibraries();
