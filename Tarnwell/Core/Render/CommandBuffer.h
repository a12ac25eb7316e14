#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace render {

// Opcodes of the recorded frame.
enum class Op : uint32_t {
    Clear = 0,
    BeginScene = 1,
    EndScene = 2,
    Present = 3,
    SetTarget = 4,
    SetBackBuffer = 5,
    BindShader = 6,
    ShaderVariables = 7,
    VertexFormat = 8,
    VertexBuffer = 9,
    IndexBuffer = 10,
    BlendMode = 11,
    ScissorEnable = 12,
    ScissorRect = 13,
    DepthTest = 14,
    DepthWrite = 15,
    Draw = 16,
    DrawIndexed = 17,
    End = 18,
};

// The byte stream one frame is recorded into and replayed from. Writes append at the position; reads
// advance it. Growing takes at least 1.5 times the current size, or the need plus 1024 when that is more.
class CommandBuffer {
public:
    size_t Write(const void* data, size_t count);
    size_t Read(void* data, size_t count);
    void Rewind() { mPos = 0; }
    size_t Position() const { return mPos; }
    size_t Capacity() const { return mBytes.size(); }
    // The bytes written since the last rewind (valid while recording).
    const uint8_t* Data() const { return mBytes.data(); }

    template <class T>
    requires std::is_trivially_copyable_v<T>
    bool Put(const T& value) { return Write(&value, sizeof(T)) == sizeof(T); }
    bool PutOp(Op op) { return Put(static_cast<uint32_t>(op)); }
    template <class T>
    requires std::is_trivially_copyable_v<T>
    bool Get(T& value) { return Read(&value, sizeof(T)) == sizeof(T); }

    // Reading is bounded by what was written since the last rewind.
    void MarkEnd() { mEnd = mPos; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPos = 0;
    size_t mEnd = 0;
};

}  // namespace render
