/*
 * Reads the spell sheet into slots in file order, skipping lines whose first field is exactly "#",
 * and finds a slot by spell number with a linear scan.
 */
#include "Vard/Data/SpellSlot.h"

#include "Vard/Data/SheetTokenizer.h"

void SpellSlotTable::Load(std::string_view text) {
    mSlots.clear();
    for (std::string line : sheet::SplitLines(text, true)) {
        sheet::CutCarriageReturn(line);
        const auto fields = sheet::SplitFields(line);
        if (!fields.empty() && fields[0] == "#")
            continue;
        // A short row reads its missing fields as empty text, so their numbers come out 0.
        auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
        SpellSlot slot;
        slot.definitionId = sheet::ToInt(field(1));
        slot.imagePath = field(2);
        slot.secondImagePath = field(3);
        slot.spellNumber = sheet::ToInt(field(4));
        mSlots.push_back(std::move(slot));
    }
}

const SpellSlot* SpellSlotTable::FindBySpellNumber(int number) const {
    for (const auto& slot : mSlots)
        if (slot.spellNumber == number)
            return &slot;
    return nullptr;
}
