#pragma once

// What a tower, a bullet, the selection or a picture on screen keeps of an enemy: the slot the wave manager
// gave it and its serial. The map resolves it to the enemy while that enemy is in the battle and to nothing
// once it is removed, also when a later enemy takes the same slot. The empty handle resolves to nothing.
struct EnemyHandle {
    int slot = -1;
    int serial = 0;

    bool Empty() const { return slot < 0; }
    bool operator==(const EnemyHandle&) const = default;
};
