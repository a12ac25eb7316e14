#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/HUDWindow.h"

class ScreenFlow;

// The logos of "logo/logo.ini", each fading in from black, showing and fading out; a click skips to the next.
// When the last is done the main menu opens.
class VardSplashScreens : public HUDWindow {
public:
    static constexpr char16_t kList[] = u"logo/logo.ini";

    struct SplashEntry {
        std::unique_ptr<render::Image> image;
        int phase = 0;  // 0 fading in, 1 showing, 2 fading out, 3 done
        float time = 0;
        void Update(float dt);
    };

    explicit VardSplashScreens(ScreenFlow& flow);
    ~VardSplashScreens() override;

    void Update(float t) override;
    void Draw(render::Graphics& graphics) override;
    // Skips to the next logo; "done" when that was the last.
    WString CommandAt(int x, int y) override;
    void OnClosed() override;

    size_t EntryCount() const { return mEntries.size(); }
    size_t Current() const { return mCurrent; }
    // The logo names a list file gives, in order.
    static std::vector<WString> ParseList(const std::string& text);

private:
    ScreenFlow& mFlow;
    std::vector<std::unique_ptr<SplashEntry>> mEntries;
    size_t mCurrent = 0;
};
