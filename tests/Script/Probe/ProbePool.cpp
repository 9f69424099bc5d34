/*
 * Keeps ProbeObjects addressed by index, with freed indices stacked for reuse, and one lazily made
 * Team, all for scripts to drive through the binding layer. Alloc takes the last freed index
 * before growing the vector, so the most recently freed entry is handed out first. Free clears the
 * object, which expires its anchor and drops its view, but keeps its storage: the next Alloc can
 * reuse the same object at the same address. Destroy drops every object. The remaining functions
 * hand back or combine their arguments, or throw, so scripts can probe the conversions.
 */
#include "tests/Script/Probe/ProbePool.h"

#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/SightPeers.h" // Team's member list needs the complete player type

#include <algorithm>
#include <stdexcept>

namespace {
struct Pool {
    std::vector<std::unique_ptr<ProbeObject>> Objects;
    std::vector<int> Free;
};
Pool& ThePool() {
    static Pool pool;
    return pool;
}
ProbeObject* At(int index) {
    Pool& pool = ThePool();
    // Any index outside the pool, negative ones included, answers null.
    return index >= 0 && index < static_cast<int>(pool.Objects.size()) ? pool.Objects[index].get() : nullptr;
}
std::unique_ptr<Team>& TheTeam() {
    static std::unique_ptr<Team> team;
    return team;
}
} // namespace

int ProbePool_Alloc(int value) {
    Pool& pool = ThePool();
    int index;
    if (!pool.Free.empty()) {
        // Last in, first out: after freeing 0 and then 2, the next Alloc returns 2.
        index = pool.Free.back();
        pool.Free.pop_back();
    } else {
        index = static_cast<int>(pool.Objects.size());
        pool.Objects.push_back(std::make_unique<ProbeObject>());
    }
    pool.Objects[index]->Value = value;
    return index;
}

void ProbePool_Free(int index) {
    if (ProbeObject* object = At(index)) {
        object->Clear();
        ThePool().Free.push_back(index);
    }
}

IPY_Probe* ProbePool_GetInterface(int index) {
    ProbeObject* object = At(index);
    return object ? object->GetInterface() : nullptr;
}

ProbeObject* ProbePool_GetHandle(int index) {
    return At(index);
}

int ProbePool_ValueOf(ProbeObject* object) {
    return object ? object->Value : -1;
}

void ProbePool_Destroy() {
    // Destroys every object; the next Alloc starts again at index 0.
    ThePool().Objects.clear();
    ThePool().Free.clear();
}

IPY_Team* ProbeTeam_GetInterface(int teamID) {
    // The team is created on the first call. Later calls reuse it and only change its ID.
    if (!TheTeam())
        TheTeam() = std::make_unique<Team>();
    TheTeam()->SetTeamID(static_cast<uint32_t>(teamID));
    return TheTeam()->GetInterface();
}

// The team goes and another takes its place, often at the same address.
void ProbeTeam_Replace() {
    if (TheTeam()) {
        TheTeam().reset();
        TheTeam() = std::make_unique<Team>();
    }
}

void ProbeTeam_Destroy() {
    TheTeam().reset();
}

int Probe_Bool(bool value) {
    return value ? 1 : 0;
}
WORD Probe_Word(WORD value) {
    return value;
}

DWORD Probe_DWord(DWORD value) {
    return value;
}
BYTE Probe_Byte(BYTE value) {
    return value;
}
double Probe_Double(double value) {
    return value;
}
const char* Probe_Text(const char* text) {
    return text;
}
std::string Probe_TextLength(const char* text) {
    // A null text answers "null"; otherwise the length in bytes, so "abc" answers "3".
    return text ? std::to_string(std::string(text).size()) : "null";
}
BinaryData Probe_Binary(const char* data, DWORD length) {
    return BinaryData(data, length);
}

int Probe_Sum(std::vector<int>& values) {
    int sum = 0;
    for (int v : values)
        sum += v;
    return sum;
}

std::vector<int> Probe_Reverse(const std::vector<int>& values) {
    return {values.rbegin(), values.rend()};
}

int Probe_Throw(int kind) {
    // Kinds 1 to 3 throw the binding's exception type, a standard exception and a plain int. Any
    // other kind is returned unchanged.
    if (kind == 1)
        throw tagPythonExceptionType{};
    if (kind == 2)
        throw std::runtime_error("game code failed");
    if (kind == 3)
        throw 42;
    return kind;
}

int Probe_LevelFlag(int level, bool flag) {
    // (4, false) answers 40 and (4, true) answers 41.
    return level * 10 + (flag ? 1 : 0);
}
