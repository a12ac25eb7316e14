/*
 * Records device work into a command buffer during a frame and replays it later through the device
 * hooks a subclass implements. Callers describe state with ApplyState, which only updates the
 * requested state and marks it dirty. QueueDraw and QueueIndexedDraw then merge back-to-back draws
 * into one pending draw, and write only the state that differs from the last applied state before
 * each new batch. BeginFrame resets both state copies, EndFrame writes the last batch and
 * EndScene, and Replay decodes every op in the order it was written. IsDeviceReady, LostDevice and
 * ResetDevice track device loss and pass release and restore events to every registered buffer,
 * texture and shader.
 */
#include "Tarnwell/Core/Render/Render.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageSource.h"
#include "Tarnwell/Core/Render/ResourceTexture.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

// Gives the vertices each primitive uses, for list types only. Strips and fans return 0, so
// MergesWithPending never joins them: their primitives share vertices, so a following draw cannot
// simply be appended.
int VerticesPerPrimitive(int type) {
    switch (type) {
        case kTriangleList:
            return 3;
        case kLineList:
            return 2;
        case kPointList:
            return 1;
        default:
            return 0;
    }
}

// Turns a vertex count into a primitive count, e.g. 7 triangle-list vertices give 7/3 = 2
// (leftovers dropped), a 5-vertex strip gives 3, and unknown types pass the count through.
int PrimitiveCount(int type, int count) {
    switch (type) {
        case kLineList:
            return count / 2;
        case kLineStrip:
            return count - 1;
        case kTriangleList:
            return count / 3;
        case kTriangleStrip:
        case kTriangleFan:
            return count - 2;
        default:
            return count;
    }
}

Render::Render() = default;

Render::~Render() {
    ReleaseCommon();
}

// Drops the built-in shaders and buffer caches before detaching the remaining registered objects;
// the registries are emptied at the end regardless of what Detach does.
void Render::ReleaseCommon() {
    mGeomShader.reset();
    mTexturedShader.reset();
    mTintShader.reset();
    mVertexCaches.clear();
    mIndex16 = BufferDoubleCache();
    mIndex32 = BufferDoubleCache();
    // Whatever is still registered outlives the renderer: let it drop its device objects now.
    for (Texture* t : std::vector<Texture*>(mTextures))
        t->Detach();
    for (ShaderImpl* s : std::vector<ShaderImpl*>(mShaders))
        s->Detach();
    for (Buffer* b : std::vector<Buffer*>(mBuffers))
        b->Detach();
    mTextures.clear();
    mShaders.clear();
    mBuffers.clear();
}

// Removes only the first match; a pointer that is not registered is ignored.
template <class T>
static void EraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end())
        v.erase(it);
}

void Render::UnregisterBuffer(Buffer* b) {
    EraseOne(mBuffers, b);
}
void Render::UnregisterTexture(Texture* t) {
    EraseOne(mTextures, t);
}
void Render::UnregisterShader(ShaderImpl* s) {
    EraseOne(mShaders, s);
}

// The negative y scale flips the axis so that screen y growing downward maps to clip y shrinking,
// and the translation by (-1, 1) moves the origin to a corner of clip space.
void Render::OrthoProjection(float width, float height, math::Matrix4& out) {
    out = math::Matrix4::Scaling(2.0f / width, -2.0f / height, 1.0f) *
          math::Matrix4::Translation(-1.0f, 1.0f, 0.0f);
}

// The bool argument is ignored here; only width and height shape the matrix.
void Render::MakeOrthoProjection(float width, float height, bool, math::Matrix4& out) {
    OrthoProjection(width, height, out);
}

// The screen scale and translation are only stored here; they reach the requested and applied
// state at the next BeginFrame.
void Render::TakeParams(const RenderInitParam& param) {
    mWidth = param.width;
    mHeight = param.height;
    mWindowed = param.windowed;
    if (param.useOwnProjection)
        MakeOrthoProjection(static_cast<float>(param.width), static_cast<float>(param.height), false,
                            mProjection);
    else
        mProjection = param.projection;
    mScreenScaleX = param.screenScaleX;
    mScreenScaleY = param.screenScaleY;
    mScreenTranslateX = param.screenTranslateX;
    mScreenTranslateY = param.screenTranslateY;
}

// The vertex caches are pushed in VertexTypes() order, and ReserveVertices looks them up by
// type->id, so each type's id must equal its position in that list.
TWResultEnum Render::InitCommon(const RenderInitParam& param) {
    TakeParams(param);
    // The three built-in programs: plain geometry, textured, and textured with a tint.
    auto make = [this](TWResultEnum (Render::*create)(std::unique_ptr<ShaderImpl>&), auto& shader) {
        std::unique_ptr<ShaderImpl> impl;
        TWResultEnum r = (this->*create)(impl);
        if (r != TW_OK)
            return r;
        // The concrete shader class comes from the element type of the member's unique_ptr, so one
        // lambda serves all three members.
        shader = std::make_unique<typename std::remove_reference_t<decltype(shader)>::element_type>();
        shader->SetRender(this);
        shader->Adopt(std::move(impl));
        shader->BindVariables();
        return TW_OK;
    };
    TWResultEnum r = make(&Render::CreateGeomShaderImpl, mGeomShader);
    if (r == TW_OK)
        r = make(&Render::CreateTexturedShaderImpl, mTexturedShader);
    if (r == TW_OK)
        r = make(&Render::CreateTintShaderImpl, mTintShader);
    if (r != TW_OK)
        return r;

    // Types without a pool get a null slot so that indexes stay aligned with type ids.
    mVertexCaches.clear();
    for (const VertexType* type : VertexTypes()) {
        if (!type->HasPool()) {
            mVertexCaches.push_back(nullptr);
            continue;
        }
        auto cache = std::make_unique<BufferDoubleCache>();
        r = cache->InitVertex(*this, *type);
        if (r != TW_OK)
            return r;
        mVertexCaches.push_back(std::move(cache));
    }
    // The index caches are set up after every vertex cache; an early return leaves the caches
    // already built in place.
    r = mIndex16.InitIndex(*this, 2, 10240, 1024);
    if (r != TW_OK)
        return r;
    return mIndex32.InitIndex(*this, 4, 61440, 10240);
}

// Releases device resources ahead of a mode change; SwitchScreenMode then takes the new parameters
// and restores them through a reset.
TWResultEnum Render::PrepareSwitchScreenMode() {
    LostDevice();
    return TW_OK;
}

TWResultEnum Render::SwitchScreenMode(const RenderInitParam& param) {
    TakeParams(param);
    return ResetDevice();
}

// Uses the applied transform and truncates toward zero, e.g. scale 2 and translate 10 turn x = 5
// into 20, and width 3.6 at scale 1 becomes 3.
void Render::ScreenRectToDevice(const math::Rect& in, math::IntRect& out) const {
    out.x = static_cast<int>(in.x * mApplied.screenScaleX + mApplied.screenTranslateX);
    out.y = static_cast<int>(in.y * mApplied.screenScaleY + mApplied.screenTranslateY);
    out.width = static_cast<int>(in.width * mApplied.screenScaleX);
    out.height = static_cast<int>(in.height * mApplied.screenScaleY);
}

void Render::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Returns true only when the window is drawable, the device reports Ok and no loss is pending. A
// hidden windowed window releases resources once and then sleeps 100 ms per call. A hidden
// full-screen window just returns false. After a successful reset the call still returns false,
// and the next call returns true.
bool Render::IsDeviceReady() {
    bool ready = false;
    if (!IsWindowDrawable()) {
        if (IsWindowed()) {
            if (mLost)
                SleepMs(100);
            else {
                LostDevice();
                mLost = true;
            }
        }
    } else {
        DeviceStatus s = TestDevice();
        // Resources released while the window was hidden come back through a reset.
        if (s == DeviceStatus::Ok && mLost)
            s = DeviceStatus::NeedsReset;
        switch (s) {
            case DeviceStatus::Ok:
                ready = true;
                break;
            case DeviceStatus::Lost:
                if (!mLost) {
                    LostDevice();
                    mLost = true;
                }
                SleepMs(100);
                break;
            case DeviceStatus::NeedsReset:
                if (!mLost) {
                    LostDevice();
                    mLost = true;
                }
                if (ResetDevice() == TW_OK)
                    mLost = false;
                break;
            default:
                break;
        }
    }
    // A frame recorded while the device was not ready is discarded rather than replayed.
    if (!ready)
        mCommands.Rewind();
    return ready;
}

// Recorded commands hold raw device-object pointers, so they are discarded before buffers,
// textures and shaders release their device parts, in that order. The subclass hook runs last.
void Render::LostDevice() {
    TW_LOG(u"RenderGL::LostDevice()\n");
    mCommands.Rewind();
    for (Buffer* b : std::vector<Buffer*>(mBuffers))
        b->OnLostDevice();
    for (Texture* t : std::vector<Texture*>(mTextures))
        t->OnLostDevice();
    for (ShaderImpl* s : std::vector<ShaderImpl*>(mShaders))
        s->OnLostDevice();
    OnDeviceLost();
}

// Any status other than Ok returns TW_FAIL without restoring anything. On success, objects are
// restored in the same order LostDevice released them.
TWResultEnum Render::ResetDevice() {
    TW_LOG(u"RenderGL::ResetDevice()\n");
    switch (DoResetDevice()) {
        case DeviceStatus::Ok:
            break;
        case DeviceStatus::Lost:
            TW_LOG(u"\tD3DERR_DEVICELOST\n");
            return TW_FAIL;
        case DeviceStatus::DriverError:
            TW_LOG(u"\tD3DERR_DRIVERINTERNALERROR\n");
            return TW_FAIL;
        case DeviceStatus::OutOfMemory:
            TW_LOG(u"\tD3DERR_OUTOFVIDEOMEMORY \n");
            return TW_FAIL;
        default:
            return TW_FAIL;
    }
    TW_LOG(u"\tD3D_OK\n");
    for (Buffer* b : std::vector<Buffer*>(mBuffers))
        b->OnResetDevice();
    for (Texture* t : std::vector<Texture*>(mTextures))
        t->OnResetDevice();
    for (ShaderImpl* s : std::vector<ShaderImpl*>(mShaders))
        s->OnResetDevice();
    InitDeviceState();
    // The device state is now unknown, so the next FlushState writes every state instead of only
    // differences.
    mAppliedValid = false;
    mDirty = true;
    return TW_OK;
}

// Every cache's BeginFrame runs even after one fails, and the frame is refused before anything is
// recorded if any of them failed.
TWResultEnum Render::BeginFrame() {
    TWResultEnum result = TW_OK;
    for (auto& c : mVertexCaches)
        if (c && c->BeginFrame() != TW_OK)
            result = TW_FAIL;
    if (mIndex16.BeginFrame() != TW_OK)
        result = TW_FAIL;
    if (mIndex32.BeginFrame() != TW_OK)
        result = TW_FAIL;
    if (result != TW_OK)
        return result;
    mInFrame = true;
    if (!mCommands.PutOp(Op::BeginScene))
        return TW_FAIL;
    // Other programs may have overwritten what the last shader of the previous frame had set.
    if (mAppliedValid && mApplied.shader && mApplied.shader->Impl())
        mApplied.shader->Impl()->OnEnd();
    // Only the screen transform is carried over; every other field starts default-constructed, and
    // the invalid applied state makes the first flush write all of it.
    RenderState defaults;
    defaults.screenScaleX = mScreenScaleX;
    defaults.screenScaleY = mScreenScaleY;
    defaults.screenTranslateX = mScreenTranslateX;
    defaults.screenTranslateY = mScreenTranslateY;
    mRequested = defaults;
    mApplied = defaults;
    mAppliedValid = false;
    mDirty = true;
    mPending = PendingDraw{};
    OnStateReset();
    return TW_OK;
}

// The last batch is written before EndScene so it lands inside the scene. Cache failures are
// reported only after EndScene has been recorded.
TWResultEnum Render::EndFrame() {
    mInFrame = false;
    TWResultEnum result = TW_OK;
    for (auto& c : mVertexCaches)
        if (c && c->EndFrame() != TW_OK)
            result = TW_FAIL;
    if (mIndex16.EndFrame() != TW_OK)
        result = TW_FAIL;
    if (mIndex32.EndFrame() != TW_OK)
        result = TW_FAIL;
    TWResultEnum r = EmitPendingDraw();
    if (r != TW_OK)
        return r;
    if (!mCommands.PutOp(Op::EndScene))
        return TW_FAIL;
    return result;
}

// Only records the op; the device presents during Replay.
TWResultEnum Render::Present() {
    return mCommands.PutOp(Op::Present) ? TW_OK : TW_FAIL;
}

// When state is dirty, the pending draw is written first so it keeps the old state, and then the
// new state (for example the target) is flushed before the clear. The second EmitPendingDraw
// matters only when nothing was dirty. The field order must match Op::Clear in ReplayOne.
TWResultEnum Render::RecordClear(unsigned flags, const math::Point4& color, float z, int stencil) {
    if (mDirty) {
        TWResultEnum r = EmitPendingDraw();
        if (r != TW_OK)
            return r;
        r = FlushState();
        if (r != TW_OK)
            return r;
    }
    TWResultEnum r = EmitPendingDraw();
    if (r != TW_OK)
        return r;
    bool ok = mCommands.PutOp(Op::Clear) && mCommands.Put(static_cast<int32_t>(flags)) &&
              mCommands.Put(color) && mCommands.Put(z) && mCommands.Put(static_cast<int32_t>(stencil));
    return ok ? TW_OK : TW_FAIL;
}

// Records nothing; it only updates the requested state, and force marks it dirty even when every
// field matches. The target and screen transform are compared as one group.
void Render::ApplyState(const RenderState& s, bool force) {
    RenderState& r = mRequested;
    bool changed = force;
    if (s.target != r.target || s.screenScaleX != r.screenScaleX || s.screenScaleY != r.screenScaleY ||
        s.screenTranslateX != r.screenTranslateX || s.screenTranslateY != r.screenTranslateY) {
        r.target = s.target;
        r.screenScaleX = s.screenScaleX;
        r.screenScaleY = s.screenScaleY;
        r.screenTranslateX = s.screenTranslateX;
        r.screenTranslateY = s.screenTranslateY;
        changed = true;
    }
    auto take = [&](auto& dst, const auto& src) {
        if (!(dst == src)) {
            dst = src;
            changed = true;
        }
    };
    take(r.shader, s.shader);
    take(r.vertexBuffer, s.vertexBuffer);
    take(r.indexBuffer, s.indexBuffer);
    take(r.blendMode, s.blendMode);
    take(r.scissor, s.scissor);
    take(r.scissorRect, s.scissorRect);
    take(r.depthTest, s.depthTest);
    take(r.depthWrite, s.depthWrite);
    if (changed)
        mDirty = true;
}

// Writes only the fields where requested differs from applied, or every field when applied is not
// valid. Shader OnEnd and OnBegin run now, at record time, not during replay.
TWResultEnum Render::FlushState() {
    RenderState& r = mRequested;
    RenderState& a = mApplied;
    const bool all = !mAppliedValid;
    CommandBuffer& c = mCommands;
    bool ok = true;

    bool targetChanged = all || r.target != a.target;
    if (targetChanged) {
        ok = ok && (r.target ? c.PutOp(Op::SetTarget) && c.Put(r.target) : c.PutOp(Op::SetBackBuffer));
        a.target = r.target;
    }
    // The transform is copied without being recorded because it only affects the scissor rectangle
    // conversion below, which reads the applied copy.
    a.screenScaleX = r.screenScaleX;
    a.screenScaleY = r.screenScaleY;
    a.screenTranslateX = r.screenTranslateX;
    a.screenTranslateY = r.screenTranslateY;

    // When everything is forced, OnEnd is skipped because BeginFrame already ended the previous
    // frame's shader. A null shader records a null program.
    if (all || r.shader != a.shader) {
        if (!all && a.shader && a.shader->Impl())
            a.shader->Impl()->OnEnd();
        ShaderImpl* impl = r.shader ? r.shader->Impl() : nullptr;
        if (impl)
            impl->OnBegin();
        ok = ok && c.PutOp(Op::BindShader) && c.Put(impl);
        a.shader = r.shader;
    }
    // The vertex format is written only when the new buffer's type differs from the old one's; a
    // null buffer writes no format.
    if (all || r.vertexBuffer != a.vertexBuffer) {
        const VertexType* nt = r.vertexBuffer ? r.vertexBuffer->GetVertexType() : nullptr;
        const VertexType* ot = (!all && a.vertexBuffer) ? a.vertexBuffer->GetVertexType() : nullptr;
        if (nt && (all || nt != ot))
            ok = ok && c.PutOp(Op::VertexFormat) && c.Put(static_cast<int32_t>(nt->id));
        ok = ok && c.PutOp(Op::VertexBuffer) && c.Put(r.vertexBuffer);
        a.vertexBuffer = r.vertexBuffer;
    }
    if (all || r.indexBuffer != a.indexBuffer) {
        ok = ok && c.PutOp(Op::IndexBuffer) && c.Put(r.indexBuffer);
        a.indexBuffer = r.indexBuffer;
    }
    if (all || r.blendMode != a.blendMode) {
        ok = ok && c.PutOp(Op::BlendMode) && c.Put(static_cast<int32_t>(r.blendMode));
        a.blendMode = r.blendMode;
    }
    // Scissor enable is written again after a target change, and the rectangle only while scissor
    // is on. Applied keeps the last written rectangle, so re-enabling compares against it.
    if (all || targetChanged || r.scissor != a.scissor) {
        ok = ok && c.PutOp(Op::ScissorEnable) && c.Put(static_cast<uint8_t>(r.scissor ? 1 : 0));
        a.scissor = r.scissor;
    }
    if (r.scissor && (all || targetChanged || !(r.scissorRect == a.scissorRect))) {
        math::IntRect d;
        ScreenRectToDevice(r.scissorRect, d);
        ok = ok && c.PutOp(Op::ScissorRect) && c.Put(static_cast<int32_t>(d.x)) &&
             c.Put(static_cast<int32_t>(d.y)) && c.Put(static_cast<int32_t>(d.width)) &&
             c.Put(static_cast<int32_t>(d.height));
        a.scissorRect = r.scissorRect;
    }
    if (all || r.depthTest != a.depthTest) {
        ok = ok && c.PutOp(Op::DepthTest) && c.Put(static_cast<uint8_t>(r.depthTest ? 1 : 0));
        a.depthTest = r.depthTest;
    }
    // Depth write is tracked only while depth testing is on.
    if (r.depthTest && (all || r.depthWrite != a.depthWrite)) {
        ok = ok && c.PutOp(Op::DepthWrite) && c.Put(static_cast<uint8_t>(r.depthWrite ? 1 : 0));
        a.depthWrite = r.depthWrite;
    }
    mAppliedValid = true;
    mDirty = false;

    // Changed shader variables are written after the state so that replay binds the program first.
    ShaderImpl* impl = r.shader ? r.shader->Impl() : nullptr;
    if (impl && impl->IsChanged())
        ok = ok && c.PutOp(Op::ShaderVariables) && c.Put(impl) && impl->RecordVariables(c);
    return ok ? TW_OK : TW_FAIL;
}

// Merges only draws of the same list type and indexing that start right after the pending run. For
// example, a pending triangle list at start 0 with count 2 uses vpp 3, so a draw at start 6 merges
// and one at start 5 does not.
bool Render::MergesWithPending(int type, bool indexed, int start) const {
    if (mPending.type != type || mPending.indexed != indexed)
        return false;
    int vpp = VerticesPerPrimitive(type);
    if (vpp == 0)
        return false;
    return start == mPending.start + mPending.count * vpp;
}

// Indexed draws always record 0 as the base vertex. The pending draw is cleared even when a write
// fails.
TWResultEnum Render::EmitPendingDraw() {
    if (mPending.type == kNoPrimitive)
        return TW_OK;
    CommandBuffer& c = mCommands;
    bool ok;
    if (mPending.indexed) {
        ok = c.PutOp(Op::DrawIndexed) && c.Put(static_cast<int32_t>(mPending.type)) && c.Put(int32_t{0}) &&
             c.Put(static_cast<int32_t>(mPending.start)) && c.Put(static_cast<int32_t>(mPending.count)) &&
             c.Put(static_cast<int32_t>(mPending.minIndex)) &&
             c.Put(static_cast<int32_t>(mPending.vertexCount));
    } else {
        ok = c.PutOp(Op::Draw) && c.Put(static_cast<int32_t>(mPending.type)) &&
             c.Put(static_cast<int32_t>(mPending.start)) && c.Put(static_cast<int32_t>(mPending.count));
    }
    mPending = PendingDraw{};
    return ok ? TW_OK : TW_FAIL;
}

// Pending variable changes block merging because they must be recorded between the two draws.
static bool VariablesChanged(const RenderState& r) {
    return r.shader && r.shader->Impl() && r.shader->Impl()->IsChanged();
}

// The previous batch is written before any state flush so that it replays under the state it was
// queued with.
TWResultEnum Render::QueueDraw(int type, int start, int count) {
    bool vars = VariablesChanged(mRequested);
    if (!mDirty && !vars && MergesWithPending(type, false, start)) {
        mPending.count += count;
        return TW_OK;
    }
    TWResultEnum r = EmitPendingDraw();
    if (r != TW_OK)
        return r;
    if (mDirty || vars) {
        r = FlushState();
        if (r != TW_OK)
            return r;
    }
    mPending = PendingDraw{type, start, count, 0, 0, false};
    return TW_OK;
}

// Merging widens the vertex range to cover both draws, gaps included. For example, pending
// minIndex 0 with vertexCount 4 plus a new draw at minIndex 10 with vertexCount 2 gives lo 0, hi
// 12 and vertexCount 12.
TWResultEnum Render::QueueIndexedDraw(int type, int startIndex, int count, int minIndex, int vertexCount) {
    bool vars = VariablesChanged(mRequested);
    if (!mDirty && !vars && MergesWithPending(type, true, startIndex)) {
        int lo = std::min(mPending.minIndex, minIndex);
        int hi = std::max(mPending.minIndex + mPending.vertexCount, minIndex + vertexCount);
        mPending.count += count;
        mPending.minIndex = lo;
        mPending.vertexCount = hi - lo;
        return TW_OK;
    }
    TWResultEnum r = EmitPendingDraw();
    if (r != TW_OK)
        return r;
    if (mDirty || vars) {
        r = FlushState();
        if (r != TW_OK)
            return r;
    }
    mPending = PendingDraw{type, startIndex, count, minIndex, vertexCount, true};
    return TW_OK;
}

// Appends End, marks it as the readable end and reads from the start. Replay stops at End, at a
// failing op, or when a read runs past the end. The buffer is rewound afterwards either way, so
// the next frame records from empty.
TWResultEnum Render::Replay() {
    CommandBuffer& c = mCommands;
    if (!c.PutOp(Op::End))
        return TW_FAIL;
    c.MarkEnd();
    c.Rewind();
    TWResultEnum result = TW_OK;
    for (;;) {
        uint32_t op = 0;
        if (!c.Get(op)) {
            result = TW_FAIL;
            break;
        }
        bool end = false;
        result = ReplayOne(op, end);
        if (result != TW_OK || end)
            break;
    }
    c.Rewind();
    return result;
}

// Each case reads its fields in the exact order the recording code wrote them; an op outside the
// enum returns TW_FAIL.
TWResultEnum Render::ReplayOne(uint32_t op, bool& end) {
    CommandBuffer& c = mCommands;
    switch (static_cast<Op>(op)) {
        case Op::Clear: {
            int32_t flags = 0, stencil = 0;
            math::Point4 color;
            float z = 0;
            if (!c.Get(flags) || !c.Get(color) || !c.Get(z) || !c.Get(stencil))
                return TW_FAIL;
            return ClearTarget(static_cast<unsigned>(flags), color, z, stencil);
        }
        case Op::BeginScene:
            return BeginScene();
        case Op::EndScene:
            return EndScene();
        case Op::Present:
            return DoPresent();
        case Op::SetTarget: {
            Texture* t = nullptr;
            if (!c.Get(t))
                return TW_FAIL;
            return SetRenderTarget(t);
        }
        case Op::SetBackBuffer:
            return SetRenderTarget(nullptr);
        case Op::BindShader: {
            ShaderImpl* s = nullptr;
            if (!c.Get(s))
                return TW_FAIL;
            return BindShader(s);
        }
        case Op::ShaderVariables: {
            ShaderImpl* s = nullptr;
            if (!c.Get(s) || !s)
                return TW_FAIL;
            return s->ReplayVariables(c);
        }
        case Op::VertexFormat: {
            int32_t id = 0;
            if (!c.Get(id))
                return TW_FAIL;
            return SetVertexFormat(id);
        }
        case Op::VertexBuffer: {
            Buffer* b = nullptr;
            if (!c.Get(b))
                return TW_FAIL;
            return SetVertexBuffer(b);
        }
        case Op::IndexBuffer: {
            Buffer* b = nullptr;
            if (!c.Get(b))
                return TW_FAIL;
            return SetIndexBuffer(b);
        }
        case Op::BlendMode: {
            int32_t m = 0;
            if (!c.Get(m))
                return TW_FAIL;
            return SetBlendMode(m);
        }
        case Op::ScissorEnable: {
            uint8_t on = 0;
            if (!c.Get(on))
                return TW_FAIL;
            return SetScissorEnable(on != 0);
        }
        case Op::ScissorRect: {
            int32_t x = 0, y = 0, w = 0, h = 0;
            if (!c.Get(x) || !c.Get(y) || !c.Get(w) || !c.Get(h))
                return TW_FAIL;
            return SetScissorRect(x, y, w, h);
        }
        // The device call takes both depth flags, but they are recorded separately, so the last
        // value of each is kept across ops and across replays.
        case Op::DepthTest: {
            uint8_t on = 0;
            if (!c.Get(on))
                return TW_FAIL;
            mReplayDepthTest = on != 0;
            return SetDepth(mReplayDepthTest, mReplayDepthWrite);
        }
        case Op::DepthWrite: {
            uint8_t on = 0;
            if (!c.Get(on))
                return TW_FAIL;
            mReplayDepthWrite = on != 0;
            return SetDepth(mReplayDepthTest, mReplayDepthWrite);
        }
        case Op::Draw: {
            int32_t type = 0, start = 0, count = 0;
            if (!c.Get(type) || !c.Get(start) || !c.Get(count))
                return TW_FAIL;
            return DrawPrimitive(type, start, count);
        }
        // The fields are read in the order type, base, startIndex, count, minIndex, vertexCount,
        // matching EmitPendingDraw.
        case Op::DrawIndexed: {
            int32_t v[6] = {};
            for (int32_t& x : v)
                if (!c.Get(x))
                    return TW_FAIL;
            return DrawIndexedPrimitive(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        case Op::End:
            end = true;
            return TW_OK;
    }
    return TW_FAIL;
}

// Fails for ids out of range and for types without a pool, whose slot is null.
TWResultEnum Render::ReserveVertices(const VertexType& type, int n, Reservation& out) {
    if (type.id < 0 || static_cast<size_t>(type.id) >= mVertexCaches.size() || !mVertexCaches[type.id])
        return TW_FAIL;
    return mVertexCaches[type.id]->Reserve(n, out);
}

// Only 2-byte and 4-byte indices have caches; any other size fails.
TWResultEnum Render::ReserveIndices(int indexSize, int n, Reservation& out) {
    if (indexSize == 2)
        return mIndex16.Reserve(n, out);
    if (indexSize == 4)
        return mIndex32.Reserve(n, out);
    return TW_FAIL;
}

// The resource name is the container path joined with the name. The Image shares ownership of the
// resource handle so the texture stays alive as long as the Image does. The atlas rectangle is
// passed only for atlas images.
TWResultEnum Render::CreateImage(const base::WString& name, ImageSource* container,
                                 std::unique_ptr<Image>& out, ImageInfo* info) {
    base::WString resourceName = container ? container->GetPath() + name : name;
    auto handle = resource::ResourceManager::Instance().GetResource<ResourceTexture>(resourceName);
    if (!handle)
        return TW_FAIL;
    handle->SetRender(this);
    if (container)
        handle->SetContainer(container, name);
    if (!handle->IsLoaded()) {
        TWResultEnum r = handle->Load();
        if (r != TW_OK)
            return r;
    }
    Texture* texture = handle->GetTexture();
    if (!texture)
        return TW_FAIL;
    const ImageInfo& ii = handle->Info();
    if (info)
        *info = ii;
    math::Rect atlas{ii.atlasRect.u, ii.atlasRect.v, ii.atlasRect.w, ii.atlasRect.h};
    auto owner = std::make_shared<resource::ResourceHandle<ResourceTexture>>(handle);
    out = std::make_unique<Image>(std::move(owner), texture, static_cast<unsigned>(ii.rect.width),
                                  static_cast<unsigned>(ii.rect.height), ii.isAtlas ? &atlas : nullptr);
    return TW_OK;
}

// Without withProjection, the matrix is left as default-constructed.
TWResultEnum Render::CreateRenderTargetImage(int width, int height, std::unique_ptr<RenderTargetImage>& out,
                                             bool withProjection) {
    std::unique_ptr<Texture> texture;
    TWResultEnum r = CreateTexture(texture);
    if (r != TW_OK)
        return r;
    r = texture->CreateRenderTarget(width, height);
    if (r != TW_OK)
        return r;
    math::Matrix4 projection;
    if (withProjection)
        MakeOrthoProjection(static_cast<float>(width), static_cast<float>(height), false, projection);
    out = std::make_unique<RenderTargetImage>(std::move(texture), projection);
    return TW_OK;
}

// Refused between BeginFrame and EndFrame. The raw pointer is taken before the texture moves into
// the shared_ptr the Image owns.
TWResultEnum Render::CopyTargetImage(const RenderTargetImage& target, std::unique_ptr<Image>& out) {
    if (mInFrame || !target.GetTexture())
        return TW_FAIL;
    std::unique_ptr<Texture> texture;
    TWResultEnum r = CreateTexture(texture);
    if (r != TW_OK)
        return r;
    r = texture->CreateCopyOf(*target.GetTexture());
    if (r != TW_OK)
        return r;
    Texture* copy = texture.get();
    out = std::make_unique<Image>(std::shared_ptr<Texture>(std::move(texture)), copy, target.Width(),
                                  target.Height());
    return TW_OK;
}

}  // namespace render
