/*
 * The profiles window: the constructor loads the layout and captions and calls Refresh. Refresh
 * writes kMaxProfiles rows, each a profile name or the "empty_profile" text, labels each row's
 * marker button and enables it only on the current profile's row, and enables confirm only when
 * some profile exists. MouseDown maps a click on a filled row to SelectProfile and refreshes.
 */
#include "Vard/Screens/Windows/HUDProfiles.h"

#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"

HUDProfiles::HUDProfiles(ScreenServices& screens) : HUDOverWindow(&screens.Host()), mScreens(screens) {
    LoadOverLayout(kLayout);
    LocalStrings& strings = LocalStrings::Instance();
    SetText(u"caption", strings.GetString("profiles_caption"));
    SetText(u"select", strings.GetString("profiles_select"));
    Refresh();
}

void HUDProfiles::Refresh() {
    const std::vector<WString> names = mScreens.ProfileNames();
    const WString current = mScreens.CurrentProfileName();
    const WString empty = LocalStrings::Instance().GetString("empty_profile");
    // Rows are numbered from 1, matching fields "profile1" to "profile5" and buttons "p1" to "p5".
    for (int i = 1; i <= kMaxProfiles; ++i) {
        const WString number = base::FromUtf8(std::to_string(i));
        const bool used = i <= static_cast<int>(names.size());
        const WString label = used ? names[static_cast<size_t>(i - 1)] : empty;
        SetText(u"profile" + number, label);
        if (HUDButtonOver* marker = FindOverButton(u"p" + number)) {
            marker->label = label;
            marker->font = LoadScreenFont(Renderer(), screen_fonts::kWindow);
            // An enabled marker shows which row is the current profile.
            marker->enabled = used && label == current;
        }
    }
    if (HUDButtonOver* confirm = FindOverButton(u"confirm"))
        confirm->enabled = !names.empty();
}

void HUDProfiles::MouseDown(int x, int y) {
    HUDOverWindow::MouseDown(x, y);
    // The third and later text fields, in name order, are the rows of profiles 1 to 5.
    int position = 0;
    for (const auto& [name, frame] : texts) {
        // The first two text fields give negative rows and are skipped.
        const int row = position++ - 2;
        if (row < 0 || !frame->StrictlyContains(static_cast<float>(x), static_cast<float>(y)))
            continue;
        // A click on an empty row is consumed without selecting anything.
        if (row < static_cast<int>(mScreens.ProfileNames().size())) {
            mScreens.SelectProfile(row);
            Refresh();
        }
        return;
    }
}
