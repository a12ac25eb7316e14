/*
 * Parses a line-based text format of effects into a tree of folders and emitter definitions, then
 * offers a walk over that tree. Split first turns the bytes into numbered lines of words. Parse
 * then requires a "ptc 1" header and reads top-level atlas lines and entries, with ParseEntry
 * recursing into folders and ParseEmitter and ParseParticle reading keys until "end". All of these
 * share the cursor mAt and record only the first error. After a successful Open, the PtcFile
 * methods move a stack of folder pointers and create emitters that share the parsed definitions.
 */
#include "Tarnwell/Particles/PtcFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "Tarnwell/Particles/PtcEmitter.h"

namespace render {

namespace {

// Limits enforced while parsing; kMaxDepth bounds the recursion of ParseEntry.
constexpr int kMaxDepth = 16;
constexpr int kMaxBurst = 10000;
constexpr int kMaxParticles = 100000;
constexpr float kMaxRate = 100000;
constexpr size_t kMaxKinds = 16;

// number is the 1-based source line, kept even though blank lines are not stored.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

class Parser {
public:
    // The parser writes into the caller's error string, which must outlive it.
    Parser(const char* data, size_t size, std::string& error) : mError(error) { Split(data, size); }

    bool Parse(std::vector<std::string>& atlases, PtcFolder& root) {
        if (mLines.empty() || mLines[0].words.size() != 2 || mLines[0].words[0] != "ptc" ||
            mLines[0].words[1] != "1")
            return Fail(mLines.empty() ? 0 : mLines[0].number, "the file does not begin with \"ptc 1\"");
        mAt = 1;
        while (mAt < mLines.size()) {
            const Line& l = mLines[mAt];
            // Atlas lines are accepted only at the top level; inside a folder "atlas" is an
            // unknown entry.
            if (l.words[0] == "atlas") {
                if (l.words.size() != 2)
                    return Fail(l.number, "\"atlas\" takes one file name");
                atlases.push_back(l.words[1]);
                ++mAt;
                continue;
            }
            // ParseEntry moves mAt past the whole entry it reads.
            if (!ParseEntry(root, 0))
                return false;
        }
        // Every particle kind must name a listed atlas.
        std::function<bool(const PtcFolder&)> check = [&](const PtcFolder& f) {
            for (const auto& e : f.emitters)
                for (const PtcParticleDef& p : e->particles)
                    if (p.atlas < 0 || static_cast<size_t>(p.atlas) >= atlases.size())
                        return Fail(0, "emitter \"" + e->name + "\" uses atlas " + std::to_string(p.atlas) +
                                           " of " + std::to_string(atlases.size()));
            for (const PtcFolder& sub : f.folders)
                if (!check(sub))
                    return false;
            return true;
        };
        return check(root);
    }

private:
    // A newline ends a line, and '\r' counts as a space, so CRLF text works. A '#' drops the rest
    // of the line, even in the middle of a word. Example: "  \n# x\nptc 1" stores one Line
    // numbered 3. Every stored line has at least one word, which the parsing methods rely on when
    // they read words[0].
    void Split(const char* data, size_t size) {
        size_t pos = 0;
        int number = 0;
        while (pos < size) {
            size_t end = pos;
            while (end < size && data[end] != '\n')
                ++end;
            ++number;
            Line line;
            line.number = number;
            std::string word;
            for (size_t i = pos; i < end; ++i) {
                char c = data[i];
                if (c == '#')
                    break;
                if (c == ' ' || c == '\t' || c == '\r') {
                    if (!word.empty())
                        line.words.push_back(std::move(word));
                    word.clear();
                } else {
                    word += c;
                }
            }
            if (!word.empty())
                line.words.push_back(std::move(word));
            if (!line.words.empty())
                mLines.push_back(std::move(line));
            // For a last line without a newline, pos passes size and the loop ends.
            pos = end + 1;
        }
    }

    bool Fail(int line, const std::string& what) {
        if (mError.empty())
            mError = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + what;
        return false;
    }

    bool ParseEntry(PtcFolder& folder, int depth) {
        const Line& l = mLines[mAt];
        // Depth 16 is refused, so at most 16 folders can nest.
        if (depth >= kMaxDepth)
            return Fail(l.number, "folders are nested too deeply");
        if (l.words[0] == "folder") {
            if (l.words.size() != 2)
                return Fail(l.number, "\"folder\" takes one name");
            PtcFolder sub;
            sub.name = l.words[1];
            ++mAt;
            for (;;) {
                if (mAt >= mLines.size())
                    return Fail(l.number, "folder \"" + sub.name + "\" has no \"end\"");
                // Only a bare "end" closes the folder; "end x" is read as an entry and fails as
                // unknown.
                if (mLines[mAt].words[0] == "end" && mLines[mAt].words.size() == 1) {
                    ++mAt;
                    break;
                }
                if (!ParseEntry(sub, depth + 1))
                    return false;
            }
            // The index is taken before the push, so it is the new folder's position; entries
            // keeps the file order of folders and emitters mixed.
            folder.entries.push_back({true, folder.folders.size()});
            folder.folders.push_back(std::move(sub));
            return true;
        }
        if (l.words[0] == "emitter") {
            if (l.words.size() != 2)
                return Fail(l.number, "\"emitter\" takes one name");
            // Held as shared_ptr so that every emitter loaded from it shares one definition.
            auto def = std::make_shared<PtcEmitterDef>();
            def->name = l.words[1];
            ++mAt;
            if (!ParseEmitter(*def, l.number))
                return false;
            folder.entries.push_back({false, folder.emitters.size()});
            folder.emitters.push_back(std::move(def));
            return true;
        }
        return Fail(l.number, "unknown entry \"" + l.words[0] + "\"");
    }

    // Numbers of a key: exactly `count` finite values within [lo, hi].
    bool Numbers(const Line& l, float* out, size_t count, float lo, float hi) {
        if (l.words.size() != count + 1)
            return Fail(l.number, "\"" + l.words[0] + "\" takes " + std::to_string(count) + " number(s)");
        for (size_t i = 0; i < count; ++i) {
            const std::string& w = l.words[i + 1];
            const char* b = w.data();
            const char* e = b + w.size();
            // from_chars does not accept a leading '+', so it is skipped by hand; a lone "+" then
            // fails as empty.
            if (b != e && *b == '+')
                ++b;
            auto r = std::from_chars(b, e, out[i]);
            // A ptr that falls short of e rejects trailing text such as "1.5x". isfinite rejects
            // the inf and nan that from_chars accepts.
            if (r.ec != std::errc() || r.ptr != e || !std::isfinite(out[i]))
                return Fail(l.number, "\"" + w + "\" is not a number");
            if (out[i] < lo || out[i] > hi)
                return Fail(l.number, "\"" + l.words[0] + "\" is out of range");
        }
        return true;
    }
    bool Integer(const Line& l, int& out, int lo, int hi) {
        float v = 0;
        if (!Numbers(l, &v, 1, static_cast<float>(lo), static_cast<float>(hi)))
            return false;
        // Whole numbers go through the float path: "3.0" gives 3, while "2.5" fails.
        if (v != std::floor(v))
            return Fail(l.number, "\"" + l.words[0] + "\" takes a whole number");
        out = static_cast<int>(v);
        return true;
    }
    bool Flag(const Line& l, bool& out) {
        int v = 0;
        if (!Integer(l, v, 0, 1))
            return false;
        out = v != 0;
        return true;
    }
    bool Color(const Line& l, uint32_t& out) {
        // Exactly eight characters are required. A "0x" prefix fails, because parsing stops at the
        // x. Example: "FF00FF00" is opaque green.
        if (l.words.size() != 2 || l.words[1].size() != 8)
            return Fail(l.number, "a colour is eight hex digits AARRGGBB");
        auto r = std::from_chars(l.words[1].data(), l.words[1].data() + 8, out, 16);
        if (r.ec != std::errc() || r.ptr != l.words[1].data() + 8)
            return Fail(l.number, "a colour is eight hex digits AARRGGBB");
        return true;
    }

    bool ParseEmitter(PtcEmitterDef& def, int startLine) {
        static const std::map<std::string, int> shapes = {
            {"point", 0}, {"circle", 1}, {"ring", 2}, {"rect", 3}, {"line", 4}};
        // A key may repeat; its last value wins.
        for (;;) {
            if (mAt >= mLines.size())
                return Fail(startLine, "emitter \"" + def.name + "\" has no \"end\"");
            const Line& l = mLines[mAt++];
            const std::string& key = l.words[0];
            bool ok = true;
            if (key == "end" && l.words.size() == 1)
                break;
            if (key == "duration")
                ok = Numbers(l, &def.duration, 1, 0.001f, 3600);
            else if (key == "warmup")
                ok = Numbers(l, &def.warmup, 1, 0, 60);
            else if (key == "step")
                ok = Numbers(l, &def.step, 1, 1, 1000);
            else if (key == "interpolation")
                ok = Flag(l, def.interpolation);
            else if (key == "loop")
                ok = Integer(l, def.loop, 0, 1);
            else if (key == "shape") {
                auto it = l.words.size() >= 2 ? shapes.find(l.words[1]) : shapes.end();
                if (it == shapes.end())
                    return Fail(l.number, "unknown shape");
                def.shape = it->second;
                // Point takes no sizes, rect takes two, and every other shape takes one. Example:
                // "shape rect 40 20" needs four words.
                size_t want = def.shape == 0 ? 0 : def.shape == 3 ? 2 : 1;
                if (l.words.size() != want + 2)
                    return Fail(l.number, "wrong number of shape sizes");
                // A synthetic line keyed "shape" lets Numbers count only the sizes and report
                // against the shape key.
                Line sizes{l.number, {"shape"}};
                sizes.words.insert(sizes.words.end(), l.words.begin() + 2, l.words.end());
                if (want > 0)
                    ok = Numbers(sizes, def.shapeSize, want, 0, 10000);
            } else if (key == "particle" && l.words.size() == 1) {
                if (def.particles.size() >= kMaxKinds)
                    return Fail(l.number, "too many particle kinds");
                def.particles.emplace_back();
                ok = ParseParticle(def.particles.back(), l.number);
            } else {
                return Fail(l.number, "unknown emitter key \"" + key + "\"");
            }
            if (!ok)
                return false;
        }
        // An emitter with no particle kind is rejected, so every definition has at least one.
        if (def.particles.empty())
            return Fail(startLine, "emitter \"" + def.name + "\" has no particle kind");
        return true;
    }

    bool ParseParticle(PtcParticleDef& p, int startLine) {
        for (;;) {
            if (mAt >= mLines.size())
                return Fail(startLine, "\"particle\" has no \"end\"");
            const Line& l = mLines[mAt++];
            const std::string& key = l.words[0];
            bool ok = true;
            if (key == "end" && l.words.size() == 1)
                break;
            // The bound here is 0 to 255; whether the index names a listed atlas is checked in
            // Parse.
            if (key == "atlas")
                ok = Integer(l, p.atlas, 0, 255);
            else if (key == "frame")
                ok = Numbers(l, p.frame, 4, 0, 1);
            else if (key == "intense")
                ok = Flag(l, p.intense);
            else if (key == "rate")
                ok = Numbers(l, &p.rate, 1, 0, kMaxRate);
            else if (key == "burst")
                ok = Integer(l, p.burst, 0, kMaxBurst);
            else if (key == "max")
                ok = Integer(l, p.maxCount, 1, kMaxParticles);
            else if (key == "life")
                ok = Numbers(l, p.life, 2, 0.001f, 3600);
            else if (key == "speed")
                ok = Numbers(l, p.speed, 2, -100000, 100000);
            else if (key == "direction") {
                // Two numbers: the kind's base direction, then the full spread around it.
                float v[2];
                ok = Numbers(l, v, 2, -3600, 3600);
                p.direction = v[0];
                p.spread = v[1];
            } else if (key == "gravity")
                ok = Numbers(l, p.gravity, 2, -100000, 100000);
            else if (key == "drag")
                ok = Numbers(l, &p.drag, 1, 0, 100);
            else if (key == "size")
                ok = Numbers(l, p.size, 2, 0, 10000);
            else if (key == "grow")
                ok = Numbers(l, &p.grow, 1, 0, 1000);
            else if (key == "spin")
                ok = Numbers(l, p.spin, 2, -100000, 100000);
            else if (key == "angle")
                ok = Numbers(l, p.angle, 2, -3600, 3600);
            else if (key == "aspect")
                ok = Numbers(l, &p.aspect, 1, 0.01f, 100);
            else if (key == "orient")
                ok = Flag(l, p.orient);
            else if (key == "fadein")
                ok = Numbers(l, &p.fadeIn, 1, 0, 1);
            else if (key == "color0")
                ok = Color(l, p.colors[0]);
            else if (key == "color1")
                ok = Color(l, p.colors[1]);
            else if (key == "color2")
                ok = Color(l, p.colors[2]);
            else
                return Fail(l.number, "unknown particle key \"" + key + "\"");
            if (!ok)
                return false;
        }
        // Only the life range is checked for order; other ranges are used as given.
        if (p.life[1] < p.life[0])
            return Fail(startLine, "life range is reversed");
        return true;
    }

    std::vector<Line> mLines;
    // The index of the next unread line, shared by all the parse methods.
    size_t mAt = 0;
    std::string& mError;
};

}  // namespace

std::unique_ptr<PtcFile> PtcFile::Open(const char* data, size_t size, std::string& error) {
    error.clear();
    auto file = std::unique_ptr<PtcFile>(new PtcFile());
    // Null data is read as empty text and then fails the header check.
    if (!data)
        size = 0;
    Parser parser(data, size, error);
    if (!parser.Parse(file->mAtlases, file->mRoot))
        return nullptr;
    // mPath points into mRoot. The PtcFile is heap-held, and no method after Open changes the
    // tree, so these pointers stay valid.
    file->mPath.push_back(&file->mRoot);
    return file;
}

// ".." at the root stays put and still returns true. Changing folder does not reset a find record,
// so FindFirst must run again.
bool PtcFile::SetCurrentFolder(const std::string& name) {
    if (name.empty()) {
        mPath.assign(1, &mRoot);
    } else if (name == "..") {
        if (mPath.size() > 1)
            mPath.pop_back();
    } else {
        const PtcFolder* current = mPath.back();
        const PtcFolder* found = nullptr;
        for (const PtcFolder& f : current->folders)
            if (f.name == name)
                found = &f;  // the last of equal names, as the walk would meet it
        if (!found)
            return false;
        mPath.push_back(found);
    }
    return true;
}

bool PtcFile::FindFirst(PtcFindRecord& record) {
    record.next = 0;
    return FindNext(record);
}

// Entries come in file order, folders and emitters mixed; record.next is the cursor.
bool PtcFile::FindNext(PtcFindRecord& record) {
    const PtcFolder* current = mPath.back();
    if (record.next >= current->entries.size())
        return false;
    const PtcEntry& e = current->entries[record.next++];
    record.folder = e.folder;
    record.name = e.folder ? current->folders[e.index].name : current->emitters[e.index]->name;
    return true;
}

// With equal names the last one wins, matching SetCurrentFolder. The new instance shares the
// definition and starts inactive.
std::unique_ptr<PtcEmitter> PtcFile::LoadEmitter(const std::string& name) const {
    const PtcFolder* current = mPath.back();
    std::shared_ptr<const PtcEmitterDef> found;
    for (const auto& e : current->emitters)
        if (e->name == name)
            found = e;
    if (!found)
        return nullptr;
    return std::make_unique<PtcEmitter>(found);
}

// Appends to out without clearing it. Emitters in the root get an empty path, and nested ones get
// names joined with "/".
void PtcFile::ListEmitters(std::vector<std::pair<std::string, std::string>>& out) const {
    std::function<void(const PtcFolder&, const std::string&)> walk = [&](const PtcFolder& f,
                                                                         const std::string& path) {
        for (const PtcEntry& e : f.entries) {
            if (e.folder) {
                const PtcFolder& sub = f.folders[e.index];
                walk(sub, path.empty() ? sub.name : path + "/" + sub.name);
            } else {
                out.emplace_back(path, f.emitters[e.index]->name);
            }
        }
    };
    walk(mRoot, "");
}

}  // namespace render
