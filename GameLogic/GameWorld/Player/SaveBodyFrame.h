#pragma once
#include <array>
#include <cstdint>
#include <string>

// The fourteen lists that follow the player record in a save body, in body order.
enum eSaveSection : int {
    ssItems,
    ssMissions,
    ssMissionDicts,
    ssSkills,
    ssBuffs,
    ssRepeatTimes,
    ssHorseTable,
    ssGMOpers,
    ssGMIPs,
    ssPets,
    ssPetSkills,
    ssNomalDict,
    ssDienstgrads,
    ssBattleFormations,
    ssCount
};

// Where one list lies in the body: its count and the bytes of its records (after the count).
struct tagSaveSectionSpan {
    uint32_t Count = 0;
    int Offset = 0;
    int Length = 0;
};

// The frame of a save body, walked once with one bounded cursor before anything is taken from it:
// the player record, then each list's count and records within the bytes that remain, and nothing
// after the last list. A blob that passed its CRC can still say more than it holds.
class SaveBodyFrame {
public:
    // An item record is 96 bytes plus its user data, whose length field sits at this offset.
    static constexpr int ItemFixedLength = 96;
    static constexpr int ItemUserDataLenOffset = 91;

    // false with a short reason when the body is not exactly one player record and the fourteen
    // lists; the spans are then meaningless.
    bool Walk(const char* body, int length, std::string& reason);
    const tagSaveSectionSpan& Section(eSaveSection section) const { return m_Sections[section]; }

    static const char* SectionName(eSaveSection section);
    // The record length of a list of fixed records; 0 for the items.
    static int RecordLength(eSaveSection section);

private:
    std::array<tagSaveSectionSpan, ssCount> m_Sections{};
};
