#include "Tarnwell/Core/Base/MaybeOwned.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Base {
    virtual ~Base() = default;
};

// Counts its deletions; held through its base, as the engine holds layers and frames.
struct Tracked : Base {
    explicit Tracked(int& deletions) : mDeletions(deletions) {}
    ~Tracked() override { ++mDeletions; }
    int& mDeletions;
};

enum class Action {
    Destroy,          // the holder goes out of scope
    MoveAssignOther,  // another owned object is move-assigned over it
    MoveAssignSame,   // the same object, borrowed, is move-assigned over it
    MoveOut,          // moved into a second holder, which goes first
    Release,          // ownership given up
};

TEST(MaybeOwnedTest, AnOwnedObjectIsDeletedExactlyOnceABorrowedOneNever) {
    struct Case {
        const char* what;
        bool owned;
        Action action;
        int deletedByTheAction;  // right after the action, while the holder still lives
        int deletedAtTheEnd;     // once the holder is gone
    };
    const Case cases[] = {
        {"owned, destroyed", true, Action::Destroy, 0, 1},
        {"owned, another assigned over it", true, Action::MoveAssignOther, 1, 1},
        {"owned, itself assigned borrowed over it", true, Action::MoveAssignSame, 0, 0},
        {"owned, moved out", true, Action::MoveOut, 1, 1},
        {"owned, released", true, Action::Release, 0, 0},
        {"borrowed, destroyed", false, Action::Destroy, 0, 0},
        {"borrowed, another assigned over it", false, Action::MoveAssignOther, 0, 0},
        {"borrowed, itself assigned borrowed over it", false, Action::MoveAssignSame, 0, 0},
        {"borrowed, moved out", false, Action::MoveOut, 0, 0},
        {"borrowed, released", false, Action::Release, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int deletions = 0, otherDeletions = 0;
        auto object = std::make_unique<Tracked>(deletions);
        Tracked* raw = object.get();
        {
            base::MaybeOwned<Base> holder =
                c.owned ? base::MaybeOwned<Base>(std::move(object)) : base::MaybeOwned<Base>(raw);
            EXPECT_EQ(holder.get(), raw);
            EXPECT_EQ(&*holder, raw);
            EXPECT_TRUE(holder);
            EXPECT_EQ(holder.IsOwned(), c.owned);
            switch (c.action) {
                case Action::Destroy:
                    break;
                case Action::MoveAssignOther:
                    holder = std::make_unique<Tracked>(otherDeletions);
                    EXPECT_TRUE(holder.IsOwned());
                    break;
                case Action::MoveAssignSame:
                    holder = base::MaybeOwned<Base>(raw);
                    EXPECT_EQ(holder.get(), raw);
                    EXPECT_FALSE(holder.IsOwned());
                    break;
                case Action::MoveOut: {
                    base::MaybeOwned<Base> second(std::move(holder));
                    EXPECT_FALSE(holder);
                    EXPECT_EQ(second.get(), raw);
                    EXPECT_EQ(second.IsOwned(), c.owned);
                    break;
                }
                case Action::Release:
                    EXPECT_EQ(holder.Release(), raw);
                    EXPECT_FALSE(holder);
                    EXPECT_FALSE(holder.IsOwned());
                    break;
            }
            EXPECT_EQ(deletions, c.deletedByTheAction);
        }
        EXPECT_EQ(deletions, c.deletedAtTheEnd);
        EXPECT_EQ(otherDeletions, c.action == Action::MoveAssignOther ? 1 : 0);
        if (c.owned && deletions == 0)
            delete raw;  // given up by the holder: the test frees it
    }
}

TEST(MaybeOwnedTest, EmptyHoldersDeleteNothing) {
    base::MaybeOwned<Base> none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsOwned());
    base::MaybeOwned<Base> fromNull = std::unique_ptr<Tracked>();
    EXPECT_FALSE(fromNull);
    EXPECT_FALSE(fromNull.IsOwned());
    EXPECT_EQ(fromNull.Release(), nullptr);
}

}  // namespace
