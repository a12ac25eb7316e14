#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnwell/Core/Input/Sdl/InputSdl.h"

using namespace input;

namespace {

// Records listener calls as text.
class Recorder : public InputListener, public CoordConverter {
public:
    std::vector<std::string> calls;
    Point Convert(const Point& p) const override { return {p.x / 2, p.y / 2}; }
    void MouseDown(const Point& p, int b) override { Add("down", p, b); }
    void MouseUp(const Point& p, int b) override { Add("up", p, b); }
    void DoubleClick(const Point& p, int b) override { Add("double", p, b); }
    void MouseMove(const Point& p) override { Add("move", p, 0); }
    void MouseDrag(const Point& p) override { Add("drag", p, 0); }
    void MouseWheel(const Point& p, int d) override { Add("wheel", p, d); }
    void MouseLeave(const Point& p) override { Add("leave", p, 0); }
    void KeyDown(int k) override { calls.push_back("keydown " + std::to_string(k)); }
    void KeyUp(int k) override { calls.push_back("keyup " + std::to_string(k)); }
    void Char(char16_t c) override { calls.push_back("char " + std::to_string(static_cast<int>(c))); }

private:
    void Add(const char* what, const Point& p, int n) {
        calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + " " +
                        std::to_string(static_cast<int>(p.y)) + " " + std::to_string(n));
    }
};

TEST(KeyTranslationTest, Sdl2KeysMapToTheClassicSymbols) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},      {SDLK_RETURN, 13},    {SDLK_ESCAPE, 27},
        {SDLK_SPACE, 32},    {SDLK_0, 48},       {SDLK_9, 57},         {SDLK_a, 97},
        {SDLK_z, 122},       {SDLK_KP_0, 256},   {SDLK_KP_9, 265},     {SDLK_UP, 273},
        {SDLK_LEFT, 276},    {SDLK_F1, 282},     {SDLK_F15, 296},      {SDLK_RSHIFT, 303},
        {SDLK_LSHIFT, 304},  {SDLK_RCTRL, 305},  {SDLK_LCTRL, 306},    {SDLK_RALT, 307},
        {SDLK_LALT, 308},    {SDLK_DELETE, 127}, {SDLK_PAGEDOWN, 281}, {SDLK_KP_ENTER, 271},
        {SDLK_AUDIOPLAY, 0},
    };
    for (auto [sdl, classic] : cases)
        EXPECT_EQ(TranslateKey(sdl), classic) << SDL_GetKeyName(sdl);
}

TEST(InputStateTest, KeyStatesAdvancePerUpdateAndModifiersNeedAHeldKey) {
    InputSdl input(nullptr, nullptr);
    std::array<bool, kKeyCount> held{};
    held[kKeyLShift] = true;
    held[kKeyRAlt] = true;
    input.UpdateFrom(held);
    EXPECT_EQ(input.KeyState(kKeyLShift), kKeyPressed);
    EXPECT_EQ(input.Modifiers(), 0u);  // only the held state counts
    input.UpdateFrom(held);
    EXPECT_EQ(input.KeyState(kKeyLShift), kKeyHeld);
    EXPECT_EQ(input.Modifiers(), static_cast<unsigned>(kModLShift | kModRAlt));
    held[kKeyLShift] = false;
    input.UpdateFrom(held);
    EXPECT_EQ(input.KeyState(kKeyLShift), kKeyReleased);
    input.UpdateFrom(held);
    EXPECT_EQ(input.KeyState(kKeyLShift), kKeyUpState);
    held[kKeyLShift] = true;
    input.UpdateFrom(held);
    held[kKeyLShift] = false;
    input.UpdateFrom(held);
    EXPECT_EQ(input.KeyState(kKeyLShift), kKeyUpState);  // pressed then up without being held
}

TEST(InputMouseTest, ButtonsDragDoubleClickWheelAndLeave) {
    Recorder r;
    InputSdl input(&r, &r);
    input.Move(10, 20);
    input.ButtonDown(10, 20, SDL_BUTTON_LEFT, 1);
    input.Move(30, 40);
    input.ButtonUp(30, 40, SDL_BUTTON_LEFT);
    input.ButtonDown(30, 40, SDL_BUTTON_LEFT, 2);
    EXPECT_EQ(input.ButtonState(1), kButtonDouble);
    input.Move(32, 40);  // a double click is no drag
    input.ButtonUp(32, 40, SDL_BUTTON_LEFT);
    input.ButtonDown(2, 2, SDL_BUTTON_RIGHT, 1);
    input.ButtonDown(2, 2, SDL_BUTTON_MIDDLE, 1);  // not reported
    input.Wheel(-120);
    input.Leave();
    const std::vector<std::string> expect = {"move 5 10 0",    "down 5 10 1",  "drag 15 20 0", "up 15 20 1",
                                             "double 15 20 1", "move 16 20 0", "up 16 20 1",   "down 1 1 3",
                                             "wheel 1 1 -120", "move 1 1 0",   "leave 1 1 0"};
    EXPECT_EQ(r.calls, expect);
}

TEST(InputMouseTest, LeaveAtAPointMovesOrDragsThereFirst) {
    Recorder r;
    InputSdl input(&r, &r);
    input.Leave(-10, 40);
    input.ButtonDown(20, 20, SDL_BUTTON_LEFT, 1);
    input.Leave(2000, 30);  // button still down: the move is a drag
    const std::vector<std::string> expect = {"move -5 20 0", "leave -5 20 0", "down 10 10 1",
                                             "drag 1000 15 0", "leave 1000 15 0"};
    EXPECT_EQ(r.calls, expect);
}

TEST(InputKeyTest, TextOfOneCharacterBecomesAChar) {
    Recorder r;
    InputSdl input(&r, &r);
    input.Text("a");
    input.Text("\xC3\xA9");  // é
    input.Text("ab");        // more than one character: nothing
    input.KeyUp(SDLK_a);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"char 97", "char 233", "keyup 97"}));
}

TEST(InputKeyTest, AKeyPressedAndReleasedBetweenFramesStillCountsAndControlKeysTypeTheirCharacter) {
    Recorder r;
    InputSdl input(&r, &r);
    // Typed faster than the frames: both keys arrive as presses.
    input.KeyDown(SDLK_a);
    input.KeyUp(SDLK_a);
    input.KeyDown(SDLK_b);
    input.KeyUp(SDLK_b);
    input.Update();
    // Backspace held: one key-down, and its character on every repeat.
    input.KeyDown(SDLK_BACKSPACE);
    input.Update();
    input.KeyDown(SDLK_BACKSPACE);
    input.KeyUp(SDLK_BACKSPACE);
    input.KeyDown(SDLK_RETURN);
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"keydown 97", "keyup 97", "keydown 98", "keyup 98", "keydown 8",
                                        "char 8", "char 8", "keyup 8", "keydown 13", "char 13"}));
    EXPECT_EQ(input.KeyState(kKeyReturn), kKeyPressed);
}

}  // namespace

// SDL counts quick presses by the time it reads them: when the answer to a first click holds the game up, the
// second press of a double click is read late and comes with a count of 1. It still counts as the second one
// when it follows the answered release closely, at the same place, with the same button.
TEST(InputMouseTest, ASecondPressAfterASlowAnswerIsStillADoubleClick) {
    struct Case {
        const char* what;
        uint32_t answerTakes;  // how long the release's answer holds the game up
        uint32_t pressAfter;   // when the next press is read, after the answer
        float pressX;
        int pressButton;
        bool dragFirst;
        bool doubled;
    };
    const Case cases[] = {
        {"a press read just after a slow answer", 2000, 50, 12, SDL_BUTTON_LEFT, false, true},
        {"a press read just after a quick answer", 0, 300, 10, SDL_BUTTON_LEFT, false, true},
        {"a press read long after the answer", 2000, 600, 10, SDL_BUTTON_LEFT, false, false},
        {"a press far from the first", 2000, 50, 80, SDL_BUTTON_LEFT, false, false},
        {"a press of the other button", 2000, 50, 10, SDL_BUTTON_RIGHT, false, false},
        {"a press where a drag ended", 2000, 50, 10, SDL_BUTTON_LEFT, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t now = 1000;
        struct Slow : Recorder {
            uint32_t* clock = nullptr;
            uint32_t takes = 0;
            void MouseUp(const Point& p, int b) override {
                Recorder::MouseUp(p, b);
                *clock += takes;
            }
        } r;
        r.clock = &now;
        r.takes = c.answerTakes;
        InputSdl input(&r, &r);
        input.SetClock([&now] { return now; });
        input.ButtonDown(10, 20, SDL_BUTTON_LEFT, 1);
        if (c.dragFirst)
            input.Move(10, 60);
        input.ButtonUp(10, c.dragFirst ? 60 : 20, SDL_BUTTON_LEFT);
        now += c.pressAfter;
        input.ButtonDown(c.pressX, c.dragFirst ? 60 : 20, c.pressButton, 1);
        int button = c.pressButton == SDL_BUTTON_LEFT ? 1 : 3;
        EXPECT_EQ(input.ButtonState(button), c.doubled ? kButtonDouble : kButtonDown);
        EXPECT_EQ(r.calls.back().rfind(c.doubled ? "double" : "down", 0), 0u) << r.calls.back();
        // A third press is never the second of a double click.
        if (c.doubled) {
            input.ButtonUp(c.pressX, 20, c.pressButton);
            now += 50;
            input.ButtonDown(c.pressX, 20, c.pressButton, 1);
            EXPECT_EQ(input.ButtonState(button), kButtonDown);
        }
    }
}
