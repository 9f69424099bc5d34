#pragma once

// The class scripts a flying object calls, and whether one of them is running now.
namespace FlyObjScript {
constexpr const char* Attack = "FlyObjAttack";
constexpr const char* BombOnArrive = "FlyObjBombOnArrive";
} // namespace FlyObjScript

bool IsFlyObjScriptRunning();
