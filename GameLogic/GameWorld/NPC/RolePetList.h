#pragma once

class RolePet;

// What a pet asks of the list that holds it. The list is the owner's pet manager, which lives with
// the player; the pet reaches it only through these, so the NPC code does not depend on the player's.
class RolePetList {
public:
    // The pet went out onto the map: it is the fight pet from now on.
    virtual void OnPetSummoned(RolePet* pet) = 0;
    // The pet left the map: it stops being the fight pet, and stays listed.
    virtual void OnPetOffMap(RolePet* pet) = 0;
    // The pet object goes with its copy: the list forgets it without touching it.
    virtual void OnPetGone(RolePet* pet) = 0;

protected:
    ~RolePetList() = default;
};
