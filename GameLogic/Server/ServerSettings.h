#pragma once
#include "ShareDefine/TextHelpers.h"

#include <optional>
#include <string>

class GameWorldManager;

// Pushes the tuning keys of this process's settings row into what they tune. Run at the end of
// Start, after a reload of the table and when a script asks. A key that is missing or does not
// convert is said once and gets its default; the other keys are still applied.
void ApplyServerSettings(GameWorldManager& manager);

// "H:MM" or "H:MM:SS" as seconds since midnight; nothing for any other text.
std::optional<int> ParseTimeOfDay(const std::string& text);

// The classes the client loader runs after a reload of every script, in their order.
void BuildReloadCommandList(TextList& list);
// Reloads every script in the client loader's next frame, then runs the reload classes; the
// console's script error memo is emptied.
void ReloadAllScripts();
