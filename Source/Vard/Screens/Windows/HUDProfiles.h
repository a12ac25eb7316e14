#pragma once

#include "Vard/Screens/Kit/HUDOverWindow.h"

class ScreenServices;

// The profiles screen: up to five players; a click on a name picks that player; create, rename, delete.
class HUDProfiles : public HUDOverWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/data/profiles";
    static constexpr int kMaxProfiles = 5;

    explicit HUDProfiles(ScreenServices& screens);
    bool MayRest() const override { return true; }
    void Refresh() override;
    void MouseDown(int x, int y) override;

private:
    ScreenServices& mScreens;
};
