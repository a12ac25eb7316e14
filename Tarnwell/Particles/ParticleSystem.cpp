/*
 * Loads a particle effect file through the file manager and parses it into template emitters keyed
 * by emitter name, across nested folders. The file's atlas images are appended to the atlas list
 * in the file's order, so each template's atlas index is the list size before loading plus the
 * index within the file. CreateEmitter hands out copies of a template's handle; atlases live until
 * ReleaseAtlases or destruction.
 */
#include "Tarnwell/Particles/ParticleSystem.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Particles/PtcFile.h"

namespace render {

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

namespace {
// 64 MiB (64 << 20 bytes): checked against the stream's size and passed as the read limit.
constexpr uint64_t kMaxEffectFile = 64u << 20;
}

void ParticleSystem::LoadParticleFile(
    const std::string& name,
    const std::function<std::unique_ptr<Image>(const base::WString& path)>& makeImage) {
    const base::WString path = base::FromUtf8(mFolder + name);
    file::FileManager& files = file::FileManager::Instance();
    // The name is tried as given first, then with ".ptc".
    const base::WString extensions[2] = {u"", u".ptc"};
    std::unique_ptr<file::FileInfo> info = files.GetFileInfo(path, extensions, 2);
    std::unique_ptr<base::Stream> stream = info ? info->Open() : nullptr;
    if (!stream) {
        TW_LOG_ERROR(u"The effect file '%s' is missing: the game runs without particle effects\n", path);
        return;
    }
    if (stream->GetSize() > kMaxEffectFile) {
        TW_LOG_ERROR(u"The effect file '%s' is too large\n", path);
        return;
    }
    const std::vector<uint8_t> bytes = base::ReadAll(*stream, kMaxEffectFile);
    // The stream is closed before parsing.
    stream.reset();
    std::vector<std::string> atlasNames;
    if (!LoadParticleData(reinterpret_cast<const char*>(bytes.data()), bytes.size(), base::ToUtf8(path),
                          atlasNames))
        return;
    // Every atlas name gets a slot, pushed even when its image is null, so the slots stay aligned
    // with the atlasBase the templates were given.
    for (const std::string& atlas : atlasNames) {
        const base::WString atlasPath = base::FromUtf8(mFolder + atlas);
        std::unique_ptr<Image> image = makeImage ? makeImage(atlasPath) : nullptr;
        if (!image)
            TW_LOG_ERROR(u"The particle atlas '%s' cannot be loaded\n", atlasPath);
        mAtlases.push_back(std::move(image));
    }
}

void ParticleSystem::LoadParticleFile(const std::string& name, Render& render) {
    LoadParticleFile(name, ImagesFrom(render));
}

const Image* ParticleSystem::GetAtlas(int index) const {
    // A negative or past-the-end index gives null, and an in-range slot can itself be null.
    if (index < 0 || static_cast<size_t>(index) >= mAtlases.size())
        return nullptr;
    return mAtlases[index].get();
}

void ParticleSystem::SetAtlas(int index, std::unique_ptr<Image> image) {
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= mAtlases.size())
        mAtlases.resize(index + 1);
    mAtlases[index] = std::move(image);
}

void ParticleSystem::ReleaseAtlases() {
    mAtlases.clear();
}

bool ParticleSystem::LoadParticleData(const char* data, size_t size, const std::string& sourceName,
                                      std::vector<std::string>& atlasNames) {
    atlasNames.clear();
    std::string error;
    std::unique_ptr<PtcFile> file = PtcFile::Open(data, size, error);
    if (!file) {
        TW_LOG_ERROR(u"Cannot read the effect file '%s': %s\n", sourceName, error);
        return false;
    }
    file->SetCurrentFolder("");
    // The atlas base is the list size before this file's atlases are appended.
    LoadFolder(*file, "", static_cast<int>(mAtlases.size()));
    atlasNames = file->Atlases();
    return true;
}

void ParticleSystem::LoadFolder(PtcFile& file, const std::string& folder, int atlasBase) {
    // Templates from all folders share one map, so a later emitter of the same name replaces an
    // earlier one. After recursing, ".." returns to the parent folder.
    if (!file.SetCurrentFolder(folder))
        return;
    PtcFindRecord record;
    for (bool more = file.FindFirst(record); more; more = file.FindNext(record)) {
        if (record.folder) {
            LoadFolder(file, record.name, atlasBase);
            continue;
        }
        std::unique_ptr<PtcEmitter> handle = file.LoadEmitter(record.name);
        if (!handle)
            continue;
        // Setting 0 leaves the handle's own mode. 1 turns interpolation on, and any other value
        // turns it off.
        if (mInterpolation != 0)
            handle->SetInterpolationMode(mInterpolation == 1);
        handle->SetLoopMode(mLoop);
        handle->SetAtlasBase(atlasBase);
        mTemplates[record.name] = std::make_unique<Emitter>(std::move(handle));
    }
    file.SetCurrentFolder("..");
}

std::unique_ptr<Emitter> ParticleSystem::CreateEmitter(const std::string& name) const {
    auto it = mTemplates.find(name);
    if (it == mTemplates.end())
        return nullptr;
    // The copy is wrapped in a new Emitter, which starts in play state 0.
    return std::make_unique<Emitter>(it->second->Handle().Duplicate());
}

}  // namespace render
