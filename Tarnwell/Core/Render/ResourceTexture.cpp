#include "Tarnwell/Core/Render/ResourceTexture.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/ImageLoader.h"
#include "Tarnwell/Core/Render/ImageSource.h"
#include "Tarnwell/Core/Render/Render.h"

namespace render {

ResourceTexture::ResourceTexture() = default;

ResourceTexture::~ResourceTexture() = default;

void ResourceTexture::SetContainer(ImageSource* container, const base::WString& imageName) {
    mContainer = container;
    mImageName = imageName;
}

Texture* ResourceTexture::GetTexture() const {
    const ResourceTexture* r = this;
    // Follow the atlas chain (bounded, in case a damaged layout names itself).
    for (int depth = 0; r && depth < 16; ++depth) {
        if (r->mTexture)
            return r->mTexture.get();
        r = r->mAtlas.Get();
    }
    return nullptr;
}

TWResultEnum ResourceTexture::DoLoad() {
    if (!mRender)
        return TW_FAIL;
    return mContainer ? LoadFromContainer() : LoadFile();
}

TWResultEnum ResourceTexture::DoUnload() {
    mTexture.reset();
    mAtlas.Reset();
    return TW_OK;
}

// The extension handed to the decoder: the list entry that matched, or the name's own.
static base::WString MatchedExtension(const base::WString& name, int index) {
    if (index > 0 && index < kTextureExtensionCount)
        return TextureExtensions()[index];
    return file::GetExtension(name);
}

TWResultEnum ResourceTexture::LoadFromContainer() {
    int index = 0;
    auto entry = mContainer->OpenImage(mImageName, TextureExtensions(), kTextureExtensionCount, &index);
    if (!entry)
        return TW_FAIL;
    mInfo = entry->info;
    if (mInfo.isAtlas) {
        if (mInfo.atlasPath == mName)
            return TW_FAIL;
        auto atlas = resource::ResourceManager::Instance().GetResource<ResourceTexture>(mInfo.atlasPath);
        if (!atlas)
            return TW_FAIL;
        atlas->SetRender(mRender);
        if (!atlas->IsLoaded()) {
            TWResultEnum r = atlas->Load();
            if (r != TW_OK)
                return r;
        }
        mAtlas = atlas;
        return TW_OK;
    }
    std::unique_ptr<base::Stream> stream = entry->Open();
    if (!stream)
        return TW_FAIL;
    return Decode(*stream, MatchedExtension(entry->path.empty() ? mImageName : entry->path, index));
}

TWResultEnum ResourceTexture::LoadFile() {
    int index = 0;
    auto info =
        file::FileManager::Instance().GetFileInfo(mName, TextureExtensions(), kTextureExtensionCount, &index);
    if (!info)
        return TW_FAIL;
    std::unique_ptr<base::Stream> stream = info->Open();
    if (!stream)
        return TW_FAIL;
    return Decode(*stream, MatchedExtension(mName, index));
}

TWResultEnum ResourceTexture::Decode(base::Stream& stream, const base::WString& extension) {
    // Nothing larger than the device takes is decoded.
    int maxSide = kMaxTextureSide;
    const DeviceCaps& caps = mRender->Caps();
    if (caps.maxTextureWidth > 0 && caps.maxTextureHeight > 0)
        maxSide = std::min({maxSide, caps.maxTextureWidth, caps.maxTextureHeight});
    TWResultEnum opened = TW_OK;
    auto data = ImageLoader::Instance().CreateImageData(stream, extension, &mInfo, opened, maxSide);
    if (!data)
        return TW_FAIL;
    if (opened != TW_OK) {
        TW_LOG_ERROR(u"Texture '%s': the image cannot be read\n", mName);
        return TW_FAIL;
    }
    if (!mContainer) {
        mInfo.rect.width = static_cast<float>(data->Width());
        mInfo.rect.height = static_cast<float>(data->Height());
    }
    std::unique_ptr<Texture> texture;
    TWResultEnum r = mRender->CreateTexture(texture);
    if (r != TW_OK)
        return r;
    r = texture->CreateFromImageData(*data);
    if (r != TW_OK) {
        TW_LOG_ERROR(u"Texture '%s': the pixels cannot be read\n", mName);
        return r;
    }
    mTexture = std::move(texture);
    return TW_OK;
}

}  // namespace render
