#pragma once
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// A current world manager over a temporary executable folder, removed after the test.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FakeWorldBindings::Get().Reset();
        FakeWorldBindings::Get().ExeDir = m_Dir.Path() + "/";
        m_Manager = std::make_unique<GameWorldManager>();
        GetGameWorldUniverse()->SetCurGameWorldManager(m_Manager.get());
    }
    void TearDown() override {
        GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
        m_Manager.reset();
    }
    // A settings table with one row for "MapA_1" holding the given cells.
    void SelectSettings(const std::string& header, const std::string& row) {
        std::string path = m_Dir.Write("MapServerSetting.txt", "Name\t" + header + "\nMapA_1\t" + row + "\n");
        ASSERT_TRUE(m_Manager->GetConfig()->LoadFromFile(path));
        ASSERT_TRUE(m_Manager->GetConfig()->SelectConfig("MapA_1"));
    }

    TempDir m_Dir;
    std::unique_ptr<GameWorldManager> m_Manager;
};
