#pragma once

#include <memory>

#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/Render/ImageInfo.h"
#include "Tarnwell/Core/Render/Texture.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace render {

class ImageSource;

class Render;

// A texture resource: an image file of the data root (found with or without its extension) or an entry
// of a layout container; an atlas entry holds its atlas resource instead of a texture of its own.
class ResourceTexture : public resource::ResourceKind<ResourceTexture> {
public:
    ResourceTexture();
    ~ResourceTexture() override;

    void SetRender(Render* render) { mRender = render; }
    void SetContainer(ImageSource* container, const base::WString& imageName);
    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;

    const ImageInfo& Info() const { return mInfo; }
    // The texture drawn: this resource's own, or the one at the end of its atlas chain.
    Texture* GetTexture() const;
    const resource::ResourceHandle<ResourceTexture>& Atlas() const { return mAtlas; }

private:
    TWResultEnum LoadFile();
    TWResultEnum LoadFromContainer();
    TWResultEnum Decode(base::Stream& stream, const base::WString& extension);

    ImageInfo mInfo;
    resource::ResourceHandle<ResourceTexture> mAtlas;
    Render* mRender = nullptr;
    std::unique_ptr<Texture> mTexture;
    ImageSource* mContainer = nullptr;
    base::WString mImageName;
};

}  // namespace render
