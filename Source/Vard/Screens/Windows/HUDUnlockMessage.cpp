/*
 * Shows a level's newly available items one per page. The constructor loads a hidden icon for each
 * id, and ShowItem makes only the current id's icon visible and sets its text. OwnCommand pages
 * through the ids on "ok" and, after the last one, lets the command go on.
 */
#include "Vard/Screens/Windows/HUDUnlockMessage.h"

#include <algorithm>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Shell/LocalStrings.h"

namespace {

WString IconName(int id) {
    return base::FromUtf8("icons/id" + std::to_string(id));
}

}  // namespace

HUDUnlockMessage::HUDUnlockMessage(GameHost* host, const std::vector<int>& unlocks)
    : HUDWindow(host), mIds(unlocks) {
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(kLayout);
    if (layout) {
        BuildFromLayout(*layout);
        for (int id : mIds) {
            // Ids without an icon get no entry; mIcons keeps raw pointers while images owns the
            // frames, so sorting images by order leaves the pointers valid.
            std::unique_ptr<VardFrameEntry> icon = LoadScreenFrame(*layout, IconName(id), Renderer());
            if (!icon)
                continue;
            icon->visible = false;
            mIcons.push_back(icon.get());
            images.push_back(std::move(icon));
        }
        std::stable_sort(images.begin(), images.end(),
                         [](const auto& a, const auto& b) { return a->order < b->order; });
    }
    font = LoadScreenFont(Renderer(), screen_fonts::kEntry);
    largeTexts.push_back(u"button");  // the button's label
    LocalStrings& strings = LocalStrings::Instance();
    SetText(u"caption", strings.GetString("unlock_caption"));
    SetText(u"button", strings.GetString("unlock_button"));
    ShowItem(0);
}

void HUDUnlockMessage::ShowItem(size_t index) {
    if (index >= mIds.size())
        return;
    mCurrent = index;
    const WString shown = IconName(mIds[index]);
    for (VardFrameEntry* icon : mIcons)
        icon->visible = icon->name == shown;
    SetText(u"message", LocalStrings::Instance().GetString("unlock_" + std::to_string(mIds[index])));
    TW_LOG(u"new arrival %d of %d: %d\n", static_cast<int>(index + 1), static_cast<int>(mIds.size()),
           mIds[index]);
}

bool HUDUnlockMessage::OwnCommand(const WString& command) {
    // Every other command is swallowed. With three ids, the first two "ok" presses show items 2
    // and 3, and the third returns false.
    if (command != u"ok")
        return true;
    if (mCurrent + 1 < mIds.size()) {
        ShowItem(mCurrent + 1);
        return true;
    }
    return false;
}
