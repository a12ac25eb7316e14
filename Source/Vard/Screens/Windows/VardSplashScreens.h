#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenServices;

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

    explicit VardSplashScreens(ScreenServices& screens);
    ~VardSplashScreens() override;

    void Update(float t) override;
    void Draw(render::Graphics& graphics) override;
    // A press anywhere: "next" while another logo follows, then "done".
    WString CommandAt(int x, int y) override;
    const char16_t* CommandSound(const WString&) const override { return nullptr; }
    // Every press moves on to the next logo; "done" goes on to the flow.
    bool OwnCommand(const WString& command) override;
    void OnClosed() override;

    size_t EntryCount() const { return mEntries.size(); }
    size_t Current() const { return mCurrent; }
    // The logo names a list file gives, in order.
    static std::vector<WString> ParseList(const std::string& text);

private:
    ScreenServices& mScreens;
    std::vector<std::unique_ptr<SplashEntry>> mEntries;
    size_t mCurrent = 0;
};
