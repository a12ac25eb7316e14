#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Tarnwell/Particles/PtcFile.h"

using namespace render;

namespace {

// "still": one motionless 10-unit particle per burst, living 1 s; "stream": 1000 particles a second
// for 0.5 s, living 10 s; "loop" repeats its burst every 0.1 s.
const char* kFile = R"(ptc 1
# test effects
atlas a.png
atlas b.png
emitter still
  duration 0.05
  particle
    atlas 1
    intense 1
    frame 0.25 0.5 0.75 1
    burst 1
    life 1 1
    size 10 10
    color0 FF112233
    color1 FF112233
    color2 FF112233
  end
end
folder one
  emitter twin
    particle
      burst 1
    end
  end
  folder deeper
    emitter stream
      duration 0.5
      step 10
      particle
        rate 1000
        life 10 10
      end
    end
  end
end
folder two
  emitter twin
    duration 2
    particle
      burst 2
    end
  end
end
emitter loop
  duration 0.1
  loop 1
  particle
    burst 1
    life 0.05 0.05
  end
end
)";

std::unique_ptr<PtcFile> Open(const std::string& text, std::string* error = nullptr) {
    std::string e;
    auto f = PtcFile::Open(text.data(), text.size(), e);
    if (error)
        *error = e;
    return f;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> atlases;
        ASSERT_TRUE(system.LoadParticleData(kFile, std::strlen(kFile), "test.ptc", atlases));
        EXPECT_EQ(atlases, (std::vector<std::string>{"a.png", "b.png"}));
    }
    ParticleSystem system;
};

}  // namespace

TEST(PtcFileTest, WalksFoldersAndEmittersInFileOrder) {
    auto f = Open(kFile);
    ASSERT_TRUE(f);
    std::vector<std::pair<std::string, std::string>> list;
    f->ListEmitters(list);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"", "still"}, {"one", "twin"}, {"one/deeper", "stream"}, {"two", "twin"}, {"", "loop"}};
    EXPECT_EQ(list, want);
    EXPECT_FALSE(f->LoadEmitter("twin"));  // not in the root folder
    ASSERT_TRUE(f->SetCurrentFolder("one"));
    EXPECT_TRUE(f->LoadEmitter("twin"));
}

TEST(PtcFileTest, RejectsDamagedFiles) {
    const std::string body = "emitter e\n particle\n end\nend\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"wrong header", "ptc 2\n" + body},
        {"binary junk", std::string("\x01\x02\xff\0ptc", 7)},
        {"unknown entry", "ptc 1\nsprite x\n"},
        {"emitter without end", "ptc 1\nemitter e\n particle\n end\n"},
        {"folder without end", "ptc 1\nfolder f\n" + body},
        {"emitter without particle kind", "ptc 1\nemitter e\nend\n"},
        {"unknown key", "ptc 1\nemitter e\n colour 1\n particle\n end\nend\n"},
        {"bad number", "ptc 1\nemitter e\n duration 1x\n particle\n end\nend\n"},
        {"not finite", "ptc 1\nemitter e\n duration nan\n particle\n end\nend\n"},
        {"zero duration", "ptc 1\nemitter e\n duration 0\n particle\n end\nend\n"},
        {"huge burst", "ptc 1\natlas a\nemitter e\n particle\n burst 99999999\n end\nend\n"},
        {"fractional burst", "ptc 1\natlas a\nemitter e\n particle\n burst 1.5\n end\nend\n"},
        {"atlas out of range", "ptc 1\natlas a\nemitter e\n particle\n atlas 1\n end\nend\n"},
        {"bad colour", "ptc 1\nemitter e\n particle\n color0 FFF\n end\nend\n"},
        {"reversed life", "ptc 1\nemitter e\n particle\n life 2 1\n end\nend\n"},
        {"bad shape", "ptc 1\nemitter e\n shape star 3\n particle\n end\nend\n"},
        {"too deep", "ptc 1\n" +
                         [] {
                             std::string s;
                             for (int i = 0; i < 40; ++i)
                                 s += "folder f\n";
                             return s;
                         }()},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Open(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(ParticleSystemTest, SameNameInTwoFoldersKeepsTheOneMetLast) {
    EXPECT_EQ(system.TemplateCount(), 4u);
    auto twin = system.CreateEmitter("twin");
    ASSERT_TRUE(twin);
    EXPECT_FLOAT_EQ(twin->Handle().Def().duration, 2);  // from folder "two"
    EXPECT_FALSE(system.CreateEmitter("Twin"));         // names are case-sensitive
    EXPECT_FALSE(system.CreateEmitter("missing"));
}

TEST_F(ParticleSystemTest, ADamagedFileLeavesTheTemplatesAsTheyWere) {
    std::vector<std::string> atlases;
    const std::string broken = "ptc 1\nemitter x\n";
    EXPECT_FALSE(system.LoadParticleData(broken.data(), broken.size(), "broken.ptc", atlases));
    EXPECT_TRUE(atlases.empty());
    EXPECT_EQ(system.TemplateCount(), 4u);
}

TEST_F(ParticleSystemTest, CopiesStartStoppedWithInterpolationOnAndPlayOnce) {
    auto e = system.CreateEmitter("loop");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetPlayState(), 0);
    EXPECT_FALSE(e->Handle().InInterval());
    EXPECT_TRUE(e->Handle().IsInterpolationMode());
    EXPECT_EQ(e->Handle().GetLoopMode(), 0);  // the loop setting overrides the file's loop
}

TEST_F(ParticleSystemTest, PlayStateRules) {
    auto e = system.CreateEmitter("stream");
    ASSERT_TRUE(e);
    e->Update(0.1);  // stopped: nothing happens
    EXPECT_EQ(e->Handle().ParticleCount(), 0u);

    e->SetPlayState(1);
    EXPECT_TRUE(e->Handle().InInterval());
    e->Update(0.016);  // interpolation on: 16 ms at 1000 per second
    EXPECT_EQ(e->Handle().ParticleCount(), 16u);

    e->SetPlayState(2);  // finishing: emits no more
    EXPECT_TRUE(e->Handle().IsInterrupt());
    e->Update(0.1);
    EXPECT_EQ(e->Handle().ParticleCount(), 16u);

    e->SetPlayState(1);  // resumes in its interval, particles kept
    EXPECT_FALSE(e->Handle().IsInterrupt());
    EXPECT_EQ(e->Handle().ParticleCount(), 16u);
    e->Update(0.004);
    EXPECT_EQ(e->Handle().ParticleCount(), 20u);

    e->SetPlayState(2);
    e->SetPlayState(0);  // from finishing: the particles are left to the library, no stop
    EXPECT_EQ(e->GetPlayState(), 0);
    EXPECT_EQ(e->Handle().ParticleCount(), 20u);

    e->SetPlayState(1);  // from stopped: back to the start of the interval
    EXPECT_EQ(e->Handle().ParticleCount(), 0u);
    e->Update(0.005);
    e->SetPlayState(0);  // from playing: stopped at once
    EXPECT_EQ(e->Handle().ParticleCount(), 0u);
    EXPECT_FALSE(e->Handle().InInterval());

    e->SetPlayState(7);  // any other value is only stored
    EXPECT_EQ(e->GetPlayState(), 7);
    e->Update(1);
    EXPECT_EQ(e->Handle().ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, WithoutInterpolationEveryUpdateIsOneFixedStep) {
    auto e = system.CreateEmitter("stream");
    e->Handle().SetInterpolationMode(false);
    e->SetPlayState(1);
    e->Update(0.5);  // one step of 10 ms, whatever the frame time
    EXPECT_EQ(e->Handle().ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, AnEffectThatEndsWhilePlayingIsStopped) {
    auto e = system.CreateEmitter("still");
    e->SetPlayState(1);
    e->Update(0.5);
    EXPECT_EQ(e->GetPlayState(), 1);
    EXPECT_EQ(e->Handle().ParticleCount(), 1u);
    e->Update(0.6);  // the particle dies after 1 s and emission ended at 0.05 s
    EXPECT_EQ(e->GetPlayState(), 0);
    EXPECT_FALSE(e->Handle().InInterval());

    auto looping = system.CreateEmitter("loop");
    looping->SetLoopMode(1);
    looping->SetPlayState(1);
    looping->Update(1.0);
    EXPECT_EQ(looping->GetPlayState(), 1);  // a loop never ends by itself
    looping->SetPlayState(2);
    looping->Update(0.2);
    EXPECT_EQ(looping->GetPlayState(), 0);  // finished: ran out
}

TEST_F(ParticleSystemTest, RenderedListsGiveQuadsWithCornersUvAndColour) {
    auto e = system.CreateEmitter("still");
    e->SetPosition(100, 50, 0);
    e->SetPlayState(1);
    e->Update(0.01);
    std::vector<PtcRenderedList> lists;
    e->Handle().BuildRenderedLists(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].atlas, 1);
    EXPECT_TRUE(lists[0].intense);
    ASSERT_EQ(lists[0].quads.size(), 1u);
    const PtcQuad& q = lists[0].quads[0];
    EXPECT_EQ(q.color, 0xFF112233u);
    const float want[4][4] = {
        {95, 45, 0.25f, 0.5f}, {105, 45, 0.75f, 0.5f}, {105, 55, 0.75f, 1}, {95, 55, 0.25f, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(q.corners[c].x, want[c][0], 1e-3) << c;
        EXPECT_NEAR(q.corners[c].y, want[c][1], 1e-3) << c;
        EXPECT_FLOAT_EQ(q.corners[c].u, want[c][2]) << c;
        EXPECT_FLOAT_EQ(q.corners[c].v, want[c][3]) << c;
    }
    // Position mode 1 carries the live particles along; mode 0 leaves them.
    e->SetPosition(110, 50, 1);
    e->Handle().BuildRenderedLists(lists);
    EXPECT_NEAR(lists[0].quads[0].corners[0].x, 105, 1e-3);
    e->SetPosition(0, 0, 0);
    e->Handle().BuildRenderedLists(lists);
    EXPECT_NEAR(lists[0].quads[0].corners[0].x, 105, 1e-3);
}

TEST_F(ParticleSystemTest, ALaterFileNumbersItsAtlasesAfterTheEarlierFiles) {
    system.SetAtlas(1,
                    nullptr);  // the two atlases of the first file hold their slots, as loading leaves them
    const std::string second =
        "ptc 1\natlas c.png\nemitter spark\n particle\n  atlas 0\n  burst 1\n  life 1 1\n end\nend\n";
    std::vector<std::string> atlases;
    ASSERT_TRUE(system.LoadParticleData(second.data(), second.size(), "second.ptc", atlases));
    EXPECT_EQ(atlases, (std::vector<std::string>{"c.png"}));
    struct Case {
        const char* emitter;
        int atlas;
    };
    for (Case c : {Case{"spark", 2}, Case{"still", 1}}) {
        auto e = system.CreateEmitter(c.emitter);  // copies keep the numbering of their file
        ASSERT_TRUE(e) << c.emitter;
        e->SetPlayState(1);
        e->Update(0.01);
        std::vector<PtcRenderedList> lists;
        e->Handle().BuildRenderedLists(lists);
        ASSERT_EQ(lists.size(), 1u) << c.emitter;
        EXPECT_EQ(lists[0].atlas, c.atlas) << c.emitter;
    }
}
