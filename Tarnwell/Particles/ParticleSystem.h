#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Particles/Emitter.h"

namespace render {

class PtcFile;
class Image;
class Render;

// The loaded effect file: one template emitter per name, handed out as playing copies.
class ParticleSystem : public base::Singletone<ParticleSystem> {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Folder of effect files and atlas images, with a trailing "/".
    void SetFolder(const std::string& folder) { mFolder = folder; }
    const std::string& GetFolder() const { return mFolder; }

    // Loads every emitter of an effect file held in memory as a template (replacing templates of the same
    // name) and answers the file's atlas names in the file's order. The file's atlases are expected next
    // in the atlas list: its emitters report atlas indices from the current end of the list on. A file that
    // cannot be read logs why, loads nothing and answers false.
    bool LoadParticleData(const char* data, size_t size, const std::string& sourceName,
                          std::vector<std::string>& atlasNames);

    // Reads folder + name (or folder + name + ".ptc") through the file manager and loads it; every atlas
    // image is made by `makeImage` from folder + its file name. A missing or damaged file is logged and
    // leaves the system without the file's effects; an atlas that cannot be made leaves an empty slot.
    void LoadParticleFile(const std::string& name,
                          const std::function<std::unique_ptr<Image>(const base::WString& path)>& makeImage);
    // The same with the atlases made by the renderer.
    void LoadParticleFile(const std::string& name, Render& render);
    // The atlas image of an index, or null.
    const Image* GetAtlas(int index) const;
    void SetAtlas(int index, std::unique_ptr<Image> image);
    size_t AtlasCount() const { return mAtlases.size(); }
    // Deletes the atlas images (before the renderer goes).
    void ReleaseAtlases();

    // A new stopped copy of the template of exactly that name, or null.
    std::unique_ptr<Emitter> CreateEmitter(const std::string& name) const;
    bool HasTemplate(const std::string& name) const { return mTemplates.count(name) != 0; }
    size_t TemplateCount() const { return mTemplates.size(); }
    const std::map<std::string, std::unique_ptr<Emitter>>& Templates() const { return mTemplates; }

    int GetInterpolationSetting() const { return mInterpolation; }
    int GetLoopSetting() const { return mLoop; }

private:
    // Templates of a folder; their atlas indices start at `atlasBase` in the atlas list.
    void LoadFolder(PtcFile& file, const std::string& folder, int atlasBase);

    std::string mFolder;
    std::map<std::string, std::unique_ptr<Emitter>> mTemplates;
    std::vector<std::unique_ptr<Image>> mAtlases;
    int mInterpolation = 1;
    int mLoop = 0;
};

}  // namespace render
