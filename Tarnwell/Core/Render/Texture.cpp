#include "Tarnwell/Core/Render/Texture.h"

#include "Tarnwell/Core/Render/ImageData.h"
#include "Tarnwell/Core/Render/Render.h"

namespace render {

int TextureLevelPitch(int format, int width) {
    if (format == kFormatArgb)
        return width * 4;
    int blocks = (width + 3) / 4;
    return blocks * (format == kFormatDxt1 ? 8 : 16);
}

size_t TextureLevelBytes(int format, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return 0;
    if (format < kFormatArgb || format > kFormatDxt5)
        return 0;
    size_t rows = format == kFormatArgb ? static_cast<size_t>(height) : static_cast<size_t>((height + 3) / 4);
    return rows * static_cast<size_t>(TextureLevelPitch(format, width));
}

Texture::Texture(Render* render) : mRender(render) {
    if (mRender)
        mRender->RegisterTexture(this);
}

Texture::~Texture() {
    if (mRender)
        mRender->UnregisterTexture(this);
}

TWResultEnum Texture::CreateFromImageData(ImageData& data) {
    int format = data.CompressedFormat();
    size_t bytes = TextureLevelBytes(format, data.Width(), data.Height());
    if (bytes == 0)
        return TW_FAIL;
    if (mHasDevice)
        DeviceRelease();
    mHasDevice = false;
    mWidth = data.Width();
    mHeight = data.Height();
    mFormat = format;
    mIsRenderTarget = mIsDynamic = false;
    if (DeviceCreate(mWidth, mHeight, mFormat, Kind::Managed) != TW_OK)
        return TW_FAIL;
    mHasDevice = true;
    mMask.Resize(static_cast<size_t>(mWidth) * mHeight);
    int pitch = TextureLevelPitch(format, mWidth);
    // A decoder that holds the pixels already saves a copy of the whole level.
    if (const uint8_t* pixels = data.ReadInPlace(&mMask))
        return DeviceUpload(pixels, bytes, pitch);
    std::vector<uint8_t> level(bytes);
    TWResultEnum read = data.Read(pitch, level.data(), &mMask);
    if (DeviceUpload(level.data(), bytes, pitch) != TW_OK)
        return TW_FAIL;
    return read;
}

TWResultEnum Texture::CreateRenderTarget(int width, int height) {
    if (TextureLevelBytes(kFormatArgb, width, height) == 0)
        return TW_FAIL;
    mWidth = width;
    mHeight = height;
    mFormat = kFormatArgb;
    mIsRenderTarget = true;
    mIsDynamic = false;
    mMask.Clear();
    mHasDevice = DeviceCreate(width, height, kFormatArgb, Kind::RenderTarget) == TW_OK;
    return mHasDevice ? TW_OK : TW_FAIL;
}

TWResultEnum Texture::CreateDynamic(int width, int height) {
    if (TextureLevelBytes(kFormatArgb, width, height) == 0)
        return TW_FAIL;
    mWidth = width;
    mHeight = height;
    mFormat = kFormatArgb;
    mIsDynamic = true;
    mIsRenderTarget = false;
    mMask.Clear();
    mHasDevice = DeviceCreate(width, height, kFormatArgb, Kind::Dynamic) == TW_OK;
    return mHasDevice ? TW_OK : TW_FAIL;
}

TWResultEnum Texture::CreateCopyOf(const Texture& target) {
    if (!target.IsRenderTarget() || !target.HasDeviceTexture() || &target == this)
        return TW_FAIL;
    if (mHasDevice)
        DeviceRelease();
    mHasDevice = false;
    mWidth = target.Width();
    mHeight = target.Height();
    mFormat = kFormatArgb;
    mIsRenderTarget = mIsDynamic = false;
    mMask.Clear();
    if (DeviceCreate(mWidth, mHeight, mFormat, Kind::Managed) != TW_OK)
        return TW_FAIL;
    mHasDevice = true;
    return DeviceCopy(target);
}

void Texture::Detach() {
    if (mHasDevice)
        DeviceRelease();
    mHasDevice = false;
    mRender = nullptr;
}

bool Texture::HitTest(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return false;
    if (mMask.Size() == 0)
        return false;
    return mMask.Get(static_cast<size_t>(x) + static_cast<size_t>(y) * mWidth);
}

void Texture::OnLostDevice() {
    if ((mIsRenderTarget || mIsDynamic) && mHasDevice) {
        DeviceRelease();
        mHasDevice = false;
        mLockMemory.clear();
    }
}

void Texture::OnResetDevice() {
    if ((mIsRenderTarget || mIsDynamic) && !mHasDevice && mWidth > 0) {
        Kind kind = mIsRenderTarget ? Kind::RenderTarget : Kind::Dynamic;
        mHasDevice = DeviceCreate(mWidth, mHeight, kFormatArgb, kind) == TW_OK;
    }
}

TWResultEnum Texture::Lock(int& sizeWords, int& pitch, uint8_t*& bits) {
    if (!mIsDynamic || !mHasDevice)
        return TW_FAIL;
    pitch = mWidth * 4;
    mLockMemory.assign(static_cast<size_t>(pitch) * mHeight, 0);
    sizeWords = pitch * mHeight / 4;
    bits = mLockMemory.data();
    return TW_OK;
}

TWResultEnum Texture::Unlock() {
    if (!mIsDynamic || !mHasDevice || mLockMemory.empty())
        return TW_FAIL;
    TWResultEnum r = DeviceUpload(mLockMemory.data(), mLockMemory.size(), mWidth * 4);
    mLockMemory.clear();
    return r;
}

}  // namespace render
