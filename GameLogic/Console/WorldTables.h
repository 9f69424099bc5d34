#pragma once
#include "GameLogic/Console/ConsoleTable.h"

class GameWorld;
class Player;

// The copy the operator picked in the console's copy box; -1 before Start and after Stop.
struct ConsoleChoice {
    int CopyIndex = -1;
    // The picked copy of the current world manager, or none.
    GameWorld* ChosenCopy() const;
};

// The copies of the pool, by index.
class CopyTable final : public ConsoleTable {
public:
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;
};

// Every player of the pool, used or not, by pool index.
class AllPlayersTable final : public ConsoleTable {
public:
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;
};

// The players of the picked copy, by position; an empty slot gives no texts.
class CopyPlayersTable final : public ConsoleTable {
public:
    explicit CopyPlayersTable(const ConsoleChoice& choice) : m_Choice(choice) {}
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;
    // The player drawn at that row, or none (the pop-up menu's "track" and "friends").
    Player* PlayerAt(int row) const;

protected:
    int CountRows() override;

private:
    const ConsoleChoice& m_Choice;
};

// The teams of the picked copy, by position.
class TeamTable final : public ConsoleTable {
public:
    explicit TeamTable(const ConsoleChoice& choice) : m_Choice(choice) {}
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;

private:
    const ConsoleChoice& m_Choice;
};

// The friends of the player the operator watches, found by id among the registered players; the
// count changes only while that player is found.
class FriendTable final : public ConsoleTable {
public:
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;
    // 0: nobody watched.
    int WatchedPlayerID = 0;
    Player* WatchedPlayer() const;

protected:
    int CountRows() override;
};

// The NPCs of the picked copy, by position in its NPC manager.
class NpcTable final : public ConsoleTable {
public:
    explicit NpcTable(const ConsoleChoice& choice) : m_Choice(choice) {}
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;

private:
    const ConsoleChoice& m_Choice;
};

// The item pool by index; an empty pool entry shows only its index.
class ItemTable final : public ConsoleTable {
public:
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;
};

// The ground items lying in the picked copy, by ascending id.
class MapItemTable final : public ConsoleTable {
public:
    explicit MapItemTable(const ConsoleChoice& choice) : m_Choice(choice) {}
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;

private:
    const ConsoleChoice& m_Choice;
};
