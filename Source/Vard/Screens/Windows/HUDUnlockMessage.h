#pragma once

#include <vector>

#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenServices;

// What a level makes available, announced at its start one item per page: the item's picture and its
// text; "ok" turns to the next item and, after the last one, closes the message.
class HUDUnlockMessage : public HUDWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/data/message";

    HUDUnlockMessage(GameHost* host, const std::vector<int>& unlocks);

    int HitIndex(int, int) override { return -1; }
    // "ok" while items remain shows the next one and answers nothing; after the last one it answers "ok".
    // "ok" shows the next arrival; only the last one's goes on to the flow. Other buttons do nothing.
    bool OwnCommand(const WString& command) override;

    void ShowItem(size_t index);
    size_t Current() const { return mCurrent; }
    size_t Count() const { return mIds.size(); }
    const std::vector<VardFrameEntry*>& Icons() const { return mIcons; }

private:
    std::vector<int> mIds;
    std::vector<VardFrameEntry*> mIcons;  // owned by the image list
    size_t mCurrent = 0;
};
