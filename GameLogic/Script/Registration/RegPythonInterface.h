#pragma once
#include <functional>

class CPythonScriptEx;

// The shared-data library's own script registration (its export GameData_RegPyInterface). Start-up
// installs it once the library is bound; without it the step is skipped.
void SetGameDataRegPyInterface(std::function<void()> hook);

// Registers the shared-data library's script types, then the 21 script modules in their fixed
// order, each put into sys.modules so any script can import it. Once per process, after the
// interpreter started and before the script loaders read their registration files. The engine is
// not used.
void RegPythonInterface(CPythonScriptEx* engine);
