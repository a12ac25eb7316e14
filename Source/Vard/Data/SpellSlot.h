#pragma once

#include <string>
#include <string_view>
#include <vector>

// One spell button of the battle: the ammunition-sheet row that carries its numbers, the button icon and
// its grey recharge icon (texture paths, loaded by the HUD), and the spell number.
struct SpellSlot {
    int definitionId = 0;
    std::string imagePath;
    std::string secondImagePath;
    int spellNumber = 0;
};

// The spell sheet: lines "x;definition;icon;recharge icon;spell number"; a first field of exactly "#"
// marks a line to skip. Slots stay in file order.
class SpellSlotTable {
public:
    void Load(std::string_view text);
    // The first slot with this spell number, or null.
    const SpellSlot* FindBySpellNumber(int number) const;
    const std::vector<SpellSlot>& Slots() const { return mSlots; }

private:
    std::vector<SpellSlot> mSlots;
};
