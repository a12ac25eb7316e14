#include "Tarnwell/Particles/ParticleSystem.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Particles/PtcFile.h"

namespace render {

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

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
    LoadFolder(*file, "");
    atlasNames = file->Atlases();
    return true;
}

void ParticleSystem::LoadFolder(PtcFile& file, const std::string& folder) {
    if (!file.SetCurrentFolder(folder))
        return;
    PtcFindRecord record;
    for (bool more = file.FindFirst(record); more; more = file.FindNext(record)) {
        if (record.folder) {
            LoadFolder(file, record.name);
            continue;
        }
        std::unique_ptr<PtcEmitter> handle = file.LoadEmitter(record.name);
        if (!handle)
            continue;
        if (mInterpolation != 0)
            handle->SetInterpolationMode(mInterpolation == 1);
        handle->SetLoopMode(mLoop);
        mTemplates[record.name] = std::make_unique<Emitter>(std::move(handle));
    }
    file.SetCurrentFolder("..");
}

std::unique_ptr<Emitter> ParticleSystem::CreateEmitter(const std::string& name) const {
    auto it = mTemplates.find(name);
    if (it == mTemplates.end())
        return nullptr;
    return std::make_unique<Emitter>(it->second->Handle().Duplicate());
}

}  // namespace render
