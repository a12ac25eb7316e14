/*
 * Exercises the stream classes: growable memory streams, frame streams that expose a window of
 * another stream, file streams opened through FileStream::OpenNew, and creators that open a stream
 * only when Create is called. Take reads up to a count and returns only what Read delivered, so
 * short reads and end-of-stream show as shorter strings. One seek table drives both memory and
 * frame streams to show they clamp the same way. File tests run in the DataRootTest folder.
 */
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/Base/FrameStream.h"
#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Base/StreamCreator.h"

namespace {

using base::FileHandlePosix;

// Allocates count bytes, then shrinks to Read's return value; at the end this yields an empty
// string.
std::string Take(base::Stream& s, size_t count) {
    std::string out(count, '\0');
    out.resize(s.Read(out.data(), count));
    return out;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end, as the table's
// expected values show.
struct SeekCase {
    int64_t start;  // position before the seek
    int64_t offset;
    int origin;
    int64_t expected;
};

// Memory and frame streams of size 10 clamp every target to 0..10; an unknown origin leaves the position.
const SeekCase kClampedSeeks[] = {
    {0, 4, 0, 4},  {0, 10, 0, 10}, {0, 11, 0, 10},  {0, -1, 0, 0},         {4, 3, 1, 7},
    {4, -3, 1, 1}, {4, -9, 1, 0},  {4, 100, 1, 10}, {4, 0, 2, 10},         {4, -3, 2, 7},
    {4, 5, 2, 10}, {4, -20, 2, 0}, {4, 1, 7, 4},    {4, INT64_MAX, 1, 10}, {4, INT64_MIN, 2, 0},
};

TEST(StreamTest, MemoryAndFrameStreamsClampSeeks) {
    // Frame offset 2 over "xx0123456789yy" exposes the same ten digits as the memory stream, so
    // one expectation fits both.
    base::MemoryStream backing(std::string("xx0123456789yy").data(), 14);
    for (const SeekCase& c : kClampedSeeks) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.origin);
        base::MemoryStream memory(std::string("0123456789").data(), 10);
        base::FrameStream frame(backing, 2, 10);
        for (base::Stream* s : {static_cast<base::Stream*>(&memory), static_cast<base::Stream*>(&frame)}) {
            ASSERT_EQ(s->Seek(c.start, 0), c.start);
            // Example {4, -3, 2, 7}: end 10 minus 3 gives 7, and the next read yields '7';
            // INT64_MAX from 4 clamps to 10 rather than wrapping negative.
            EXPECT_EQ(s->Seek(c.offset, c.origin), c.expected);
            // Only position 10, the size, counts as the end.
            EXPECT_EQ(s->IsEnd(), c.expected == 10);
            EXPECT_EQ(Take(*s, 1), c.expected < 10 ? std::string(1, char('0' + c.expected)) : "");
        }
    }
}

TEST(StreamTest, MemoryStreamWritesGrowAndResizeKeepsOrClears) {
    base::MemoryStream s;
    EXPECT_TRUE(s.IsEnd());
    // A fresh stream is empty and already at its end; writing grows it.
    EXPECT_EQ(s.Write("hello", 5), 5u);
    s.Seek(3, 0);
    // Writing at 3 overwrites "lo" of "hello" and extends: "hel" + "PING" gives size 7.
    EXPECT_EQ(s.Write("PING", 4), 4u);
    EXPECT_EQ(s.GetSize(), 7u);
    s.Seek(0, 0);
    EXPECT_EQ(Take(s, 100), "helPING");

    // Resize with true keeps the first four bytes "helP" and pulls the position from 7 back to 4.
    s.Resize(4, true);
    EXPECT_EQ(s.GetPosition(), 4u);  // clamped
    s.Seek(0, 0);
    EXPECT_EQ(Take(s, 100), "helP");
    // Resize with false leaves three zero bytes rather than "hel".
    s.Resize(3, false);
    s.Seek(0, 0);
    EXPECT_EQ(Take(s, 100), std::string(3, '\0'));
}

TEST(StreamTest, FrameStreamStaysInsideItsWindow) {
    base::MemoryStream backing(std::string("abcdefghij").data(), 10);
    // Offset 3, length 4 over "abcdefghij"; reads stop at the window end and writes are refused
    // with 0.
    base::FrameStream frame(backing, 3, 4);  // "defg"
    EXPECT_EQ(frame.GetSize(), 4u);
    EXPECT_EQ(Take(frame, 3), "def");
    EXPECT_EQ(Take(frame, 100), "g");
    EXPECT_TRUE(frame.IsEnd());
    EXPECT_EQ(Take(frame, 100), "");
    EXPECT_EQ(frame.Write("x", 1), 0u);

    // A window reaching past the end of what lies beneath reads only what is there.
    base::FrameStream past(backing, 8, 100);
    EXPECT_EQ(Take(past, 1000), "ij");
    base::FrameStream beyond(backing, 50, 10);
    EXPECT_EQ(Take(beyond, 10), "");
}

// Reads alternate between two windows on one backing stream; each still gets its own bytes, so a
// frame cannot rely on where the other left the backing position.
TEST(StreamTest, InterleavedFrameStreamsShareOneStream) {
    base::MemoryStream backing(std::string("AAAAbbbb").data(), 8);
    base::FrameStream first(backing, 0, 4);
    base::FrameStream second(backing, 4, 4);
    std::string a, b;
    for (int i = 0; i < 4; ++i) {
        a += Take(first, 1);
        b += Take(second, 1);
    }
    EXPECT_EQ(a, "AAAA");
    EXPECT_EQ(b, "bbbb");
}

TEST(StreamTest, ReadAllHonoursLimitAndIgnoresAFalseSize) {
    base::MemoryStream memory(std::string("0123456789").data(), 10);
    // ReadAll starts at the current position and advances it: four bytes, then the remaining six.
    EXPECT_EQ(filetest::ToString(base::ReadAll(memory, 4)), "0123");
    EXPECT_EQ(filetest::ToString(base::ReadAll(memory)), "456789");

    // A frame that claims four gigabytes over ten bytes: reads what is there without reserving the claim.
    base::MemoryStream small(std::string("0123456789").data(), 10);
    base::FrameStream liar(small, 0, 0xFFFFFFFFull);
    EXPECT_EQ(filetest::ToString(base::ReadAll(liar)), "0123456789");
}

using FileStreamTest = filetest::DataRootTest;

// Covers each open disposition: kOpenExisting fails on an absent file, kCreateNew fails on an
// existing one, and kCreateOrTruncate empties it.
TEST_F(FileStreamTest, DispositionsAccessAndSeeking) {
    using H = FileHandlePosix;
    EXPECT_EQ(base::FileStream::OpenNew(u"f.bin", H::kRead, H::kOpenExisting), nullptr);  // absent

    auto w = base::FileStream::OpenNew(u"f.bin", H::kWrite, H::kCreateNew);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Write("0123456789", 10), 10u);
    // Destroys the writing stream before the file is opened again, so the reader below is expected
    // to see all ten bytes.
    w.reset();
    EXPECT_EQ(base::FileStream::OpenNew(u"f.bin", H::kWrite, H::kCreateNew), nullptr);  // exists already

    auto r = base::FileStream::OpenNew(u"f.bin", H::kRead, H::kOpenExisting);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSize(), 10u);
    EXPECT_FALSE(r->IsEnd());
    // Seeking -3 from the end of ten bytes lands on 7.
    EXPECT_EQ(r->Seek(-3, 2), 7);
    EXPECT_EQ(Take(*r, 10), "789");
    EXPECT_FALSE(r->IsEnd());  // file streams never report an end
    EXPECT_EQ(r->Seek(2, 0), 2);
    EXPECT_EQ(r->Seek(-100, 1), 2);  // a failed seek answers the current position
    EXPECT_EQ(Take(*r, 2), "23");
    EXPECT_EQ(r->Write("x", 1), 0u);  // opened for reading

    auto t = base::FileStream::OpenNew(u"f.bin", H::kReadWrite, H::kCreateOrTruncate);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetSize(), 0u);

    std::filesystem::create_directory(mRoot / "folder");
    // A folder cannot be opened as a file stream.
    EXPECT_EQ(base::FileStream::OpenNew(u"folder", H::kRead, H::kOpenExisting), nullptr);
}

TEST_F(FileStreamTest, CreatorsOpenLaterAndWrapInFrames) {
    Write("c.bin", "abcdefgh");
    auto creator = std::make_unique<base::FileStreamCreator>(u"c.bin", 0, 2);
    // The frame creator wraps the file creator's stream at offset 2, length 3, so "abcdefgh"
    // yields "cde".
    base::FrameStreamCreator frames(std::move(creator), 2, 3);
    std::unique_ptr<base::Stream> s;
    ASSERT_EQ(frames.Create(s), TW_OK);
    EXPECT_EQ(Take(*s, 100), "cde");

    base::FileStreamCreator missing(u"missing.bin", 0, 2);
    // Built from a reference to a creator, not a unique_ptr; Create must fail and reset s, which
    // still held the previous stream.
    base::FrameStreamCreator missingFrames(missing, 0, 1);
    EXPECT_NE(missingFrames.Create(s), TW_OK);
    EXPECT_EQ(s, nullptr);
}

}  // namespace
