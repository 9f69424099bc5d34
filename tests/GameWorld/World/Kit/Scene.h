/*
 * A scene bundles one environment, one map of the given size, one world copy on that map, and
 * ownership of every object the test builds. Each builder creates an object, places it on the
 * grid, and registers it in the world's lookups: NPCs by index (summons also by id), trucks by
 * index and by id, and items by index. Players register themselves in the environment's pool.
 * Builders return raw pointers, which stay valid until the scene is destroyed.
 */
#pragma once
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <memory>
#include <vector>

// One map with its world copy and the objects the test places on it; objects go before the world.
struct Scene {
    KitEnv Env;
    KitMapData Data;
    std::unique_ptr<KitWorld> World;
    std::vector<std::unique_ptr<KitObj>> Objs;

    // The environment installs itself on construction, and the map pointer is set before the world
    // is made so the grid is sized from the map data.
    explicit Scene(int width = 64, int height = 64) : Data(width, height) {
        Env.Map = &Data;
        World = std::make_unique<KitWorld>();
    }
    ~Scene() {
        // Objects leave the grid when they are destroyed, so they go while the world copy still
        // exists. Env is declared first and outlives them all, because a player erases itself from
        // Env.Players when it is destroyed.
        Objs.clear();
        World.reset();
    }

    KitPlayer* Player(int index, int id, int x, int y) {
        auto player = std::make_unique<KitPlayer>(Env, index, id);
        player->PlaceAt(World.get(), x, y);
        return Keep(std::move(player));
    }
    KitNPC* NPC(int index, int id, int x, int y, int kind = gnotNormal) {
        auto npc = std::make_unique<KitNPC>(kind);
        npc->SetIndex(index);
        npc->SetID(id);
        // Visibility and view kind are set before placing, so the object enters the grid already
        // visible.
        npc->SetVisible(1);
        npc->SetViewKind(1);
        npc->PlaceAt(World.get(), x, y);
        World->NPCs[index] = npc.get();
        if (kind == gnotSummon)
            World->Summons[id] = npc.get();
        return Keep(std::move(npc));
    }
    KitTruck* Truck(int index, int id, int x, int y) {
        auto truck = std::make_unique<KitTruck>();
        truck->SetIndex(index);
        truck->SetID(id);
        truck->SetVisible(1);
        truck->PlaceAt(World.get(), x, y);
        World->NPCs[index] = truck.get();
        World->Trucks[id] = truck.get();
        return Keep(std::move(truck));
    }
    KitMapItem* Item(int index, int id, int x, int y) {
        auto item = std::make_unique<KitMapItem>();
        item->SetIndex(index);
        item->SetID(id);
        item->SetVisible(1);
        item->PlaceAt(World.get(), x, y);
        World->Items[index] = item.get();
        return Keep(std::move(item));
    }

private:
    // The vector owns the object; moving the unique_ptr into it leaves the object at the same
    // address, so the returned pointer stays valid.
    template <class T> T* Keep(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        Objs.push_back(std::move(obj));
        return raw;
    }
};
