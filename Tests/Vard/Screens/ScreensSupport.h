#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Vard/Screens/Flow/GameWindow.h"
#include "Vard/Screens/Flow/InputRouter.h"
#include "Vard/Screens/Flow/ScreenFlow.h"
#include "Vard/Screens/Kit/GameHost.h"

// A host that draws nothing and counts what the screens ask of it.
class FakeHost : public GameHost {
public:
    render::Render* Renderer() const override { return nullptr; }
    void DrawLoadingScreen() override { ++loadingScreens; }
    void Quit() override { ++quits; }
    bool IsWindowed() const override { return windowed; }
    bool PressIsDouble() const override { return doublePress; }
    int loadingScreens = 0;
    int quits = 0;
    bool windowed = true;
    bool doublePress = false;  // the next press is the second of a double click
};

// The game's data root (the built content) for tables and layouts, profiles in a scratch folder of their own,
// and a game window whose flow is started (the logos of the data root are on screen).
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a profiles file before the flow exists; call before MakeWindow.
    void WriteProfiles(const std::string& xml);
    // The root game window with its flow, started.
    GameWindow& MakeWindow();
    ScreenFlow& Flow() { return mWindow->Flow(); }
    // The type of the top stacked window, by its dynamic type name ("" for none).
    template <class T>
    T* Top() {
        return dynamic_cast<T*>(Flow().Hud().Top());
    }
    // One update of the window (pending windows join the stack).
    void Step(float dt = 0.016f) { mWindow->OnUpdate(mWindow.get(), dt); }
    std::string ProfilesFile() const;

    std::string mFolder;
    FakeHost mHost;
    std::unique_ptr<GameWindow> mWindow;
};
