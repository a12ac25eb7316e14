#include "Tarnwell/Core/Render/BMFont.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Render/Shader.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

namespace {
float gFontScale = 1.0f;
// A font file larger than this is not a font.
constexpr uint64_t kMaxFontFile = 32u << 20;
// Glyphs per reservation: small enough for an overflow buffer of the index cache.
constexpr size_t kGlyphsPerRun = 170;
}  // namespace

void SetFontScale(float scale) {
    gFontScale = scale > 0 ? scale : 1.0f;
}
float GetFontScale() {
    return gFontScale;
}

void TextBoxOffset(const TextExtent& extent, float base, int alignH, int alignV, float& dx, float& dy) {
    dx = 0;
    dy = 0;
    if (alignH == 1)
        dx = -extent.width;
    else if (alignH == 2)
        dx = std::floor(-extent.width * 0.5f);
    if (alignV == 1)
        dy = -extent.height;
    else if (alignV == 2)
        dy = -std::floor(extent.height * 0.5f);
    else if (alignV == 3)
        dy = -base;
}

namespace {

// The largest page count a file may declare; a real font uses a handful.
constexpr unsigned kMaxPages = 256;

class AttributeReader {
public:
    AttributeReader(const tinyxml2::XMLElement* element, std::string& error)
        : mElement(element), mError(error) {}

    bool Text(const char* name, std::string& out) {
        const char* v = Raw(name);
        if (!v)
            return false;
        out = v;
        return true;
    }
    bool Unsigned(const char* name, unsigned& out) { return ParseUnsigned(name, Raw(name), out); }
    bool Int(const char* name, int& out) {
        unsigned v = 0;
        if (!Unsigned(name, v))
            return false;
        if (v > 0x7FFFFFFFu)
            return Fail(name, "is too large");
        out = static_cast<int>(v);
        return true;
    }
    bool Real(const char* name, float& out) { return ParseReal(name, Raw(name), out); }
    bool Bool(const char* name, bool& out) {
        const char* v = Raw(name);
        if (!v)
            return false;
        if (std::strcmp(v, "true") == 0)
            out = true;
        else if (std::strcmp(v, "false") == 0)
            out = false;
        else {
            unsigned n = 0;
            if (!ParseUnsigned(name, v, n))
                return false;
            out = n != 0;
        }
        return true;
    }
    // A comma-separated list of exactly `count` values.
    template <class T, class F>
    bool List(const char* name, T* out, int count, F parseOne) {
        const char* v = Raw(name);
        if (!v)
            return false;
        std::string all(v);
        size_t pos = 0;
        for (int i = 0; i < count; ++i) {
            size_t comma = all.find(',', pos);
            bool last = i == count - 1;
            if (last != (comma == std::string::npos))
                return Fail(name, "does not hold the right number of values");
            std::string part = all.substr(pos, last ? std::string::npos : comma - pos);
            if (!parseOne(name, part.c_str(), out[i]))
                return false;
            pos = comma + 1;
        }
        return true;
    }
    bool ParseUnsigned(const char* name, const char* v, unsigned& out) {
        if (!v)
            return false;
        const char* end = v + std::strlen(v);
        if (v == end)
            return Fail(name, "is empty");
        auto r = std::from_chars(v, end, out);
        if (r.ec != std::errc() || r.ptr != end)
            return Fail(name, "is not an unsigned integer");
        return true;
    }
    bool ParseSigned(const char* name, const char* v, int& out) {
        if (!v)
            return false;
        const char* end = v + std::strlen(v);
        auto r = std::from_chars(v, end, out);
        if (v == end || r.ec != std::errc() || r.ptr != end)
            return Fail(name, "is not an integer");
        return true;
    }
    bool ParseReal(const char* name, const char* v, float& out) {
        if (!v)
            return false;
        const char* end = v + std::strlen(v);
        const char* p = v;
        if (p != end && *p == '+')
            ++p;
        auto r = std::from_chars(p, end, out);
        if (p == end || r.ec != std::errc() || r.ptr != end || !std::isfinite(out))
            return Fail(name, "is not a number");
        return true;
    }
    bool Fail(const char* name, const char* what) {
        if (mError.empty())
            mError = std::string("<") + mElement->Name() + "> attribute \"" + name + "\" " + what;
        return false;
    }

private:
    const char* Raw(const char* name) {
        const char* v = mElement->Attribute(name);
        if (!v)
            Fail(name, "is missing");
        return v;
    }

    const tinyxml2::XMLElement* mElement;
    std::string& mError;
};

bool Fail(std::string& error, std::string text) {
    if (error.empty())
        error = std::move(text);
    return false;
}

}  // namespace

bool BMFontFile::Parse(const char* data, size_t size, float fontScale, float textureScale, BMFontFile& out,
                       std::string& error) {
    out = BMFontFile();
    error.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS)
        return Fail(error, std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : ""));
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "font") != 0)
        return Fail(error, "the root element is not <font>");

    const tinyxml2::XMLElement* info = root->FirstChildElement("info");
    if (!info)
        return Fail(error, "<info> is missing");
    {
        AttributeReader a(info, error);
        bool unicode = false;
        if (!a.Text("face", out.face) || !a.Real("size", out.size) || !a.Bool("bold", out.bold) ||
            !a.Bool("italic", out.italic))
            return false;
        if (info->Attribute("charset"))
            a.Text("charset", out.charset);
        else if (!a.Text("chasrset", out.charset))
            return Fail(error, "<info> attribute \"charset\" is missing");
        if (!a.Bool("unicode", unicode))
            return false;
        if (!unicode)
            return Fail(error, "<info> unicode is not set: only Unicode fonts are read");
        auto parseInt = [&a](const char* n, const char* v, int& o) { return a.ParseSigned(n, v, o); };
        auto parseReal = [&a](const char* n, const char* v, float& o) { return a.ParseReal(n, v, o); };
        if (!a.Real("stretchH", out.stretchH) || !a.Bool("smooth", out.smooth) || !a.Int("aa", out.aa) ||
            !a.List("padding", out.padding, 4, parseInt) || !a.List("spacing", out.spacing, 2, parseReal) ||
            !a.Int("outline", out.outline))
            return false;
        out.size *= fontScale;
    }

    const tinyxml2::XMLElement* common = root->FirstChildElement("common");
    if (!common)
        return Fail(error, "<common> is missing");
    {
        AttributeReader a(common, error);
        int packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
        if (!a.Real("lineHeight", out.lineHeight) || !a.Real("base", out.base) ||
            !a.Real("scaleW", out.scaleW) || !a.Real("scaleH", out.scaleH) ||
            !a.Int("pages", out.pageCount) || !a.Int("packed", packed) || !a.Int("alphaChnl", alpha) ||
            !a.Int("redChnl", red) || !a.Int("greenChnl", green) || !a.Int("blueChnl", blue))
            return false;
        if (packed != 0)
            return Fail(error, "<common> packed is not 0");
        if (alpha != 0 || red != 4 || green != 4 || blue != 4)
            return Fail(error, "<common> channels are not alphaChnl=0 and redChnl=greenChnl=blueChnl=4");
        if (static_cast<unsigned>(out.pageCount) > kMaxPages)
            return Fail(error, "<common> declares too many pages");
        out.lineHeight *= fontScale;
        out.base *= fontScale;
        out.pages.assign(out.pageCount, std::string());
    }

    if (const tinyxml2::XMLElement* pages = root->FirstChildElement("pages")) {
        for (auto* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
            AttributeReader a(page, error);
            int id = 0;
            std::string file;
            if (!a.Int("id", id) || !a.Text("file", file))
                return false;
            if (id >= out.pageCount)
                return Fail(error, "<page> id " + std::to_string(id) + " is not below the page count");
            out.pages[id] = file;
        }
    }

    if (const tinyxml2::XMLElement* chars = root->FirstChildElement("chars")) {
        for (auto* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
            AttributeReader a(c, error);
            unsigned id = 0;
            BMGlyph g;
            if (!a.Unsigned("id", id) || !a.Real("x", g.x) || !a.Real("y", g.y) ||
                !a.Real("width", g.width) || !a.Real("height", g.height) || !a.Real("xoffset", g.xoffset) ||
                !a.Real("yoffset", g.yoffset) || !a.Real("xadvance", g.xadvance) || !a.Int("page", g.page) ||
                !a.Int("chnl", g.chnl))
                return false;
            if (g.page >= out.pageCount)
                return Fail(error, "<char> " + std::to_string(id) + " names page " + std::to_string(g.page) +
                                       " of " + std::to_string(out.pageCount));
            const float ts = textureScale * fontScale;
            g.x *= ts;
            g.y *= ts;
            g.width *= ts;
            g.height *= ts;
            g.xoffset *= fontScale;
            g.yoffset *= fontScale;
            g.xadvance *= fontScale;
            out.glyphs[static_cast<char16_t>(id & 0xFFFFu)] = std::move(g);
        }
    }

    if (const tinyxml2::XMLElement* kernings = root->FirstChildElement("kernings")) {
        for (auto* k = kernings->FirstChildElement("kerning"); k; k = k->NextSiblingElement("kerning")) {
            AttributeReader a(k, error);
            unsigned first = 0, second = 0;
            float amount = 0;
            if (!a.Unsigned("first", first) || !a.Unsigned("second", second) || !a.Real("amount", amount))
                return false;
            auto it = out.glyphs.find(static_cast<char16_t>(second & 0xFFFFu));
            if (it == out.glyphs.end())
                return Fail(error, "<kerning> second character " + std::to_string(second) + " has no glyph");
            it->second.kerning[static_cast<char16_t>(first & 0xFFFFu)] = amount * fontScale;
        }
    }
    return true;
}

void BMFont::Assign(BMFontFile file, float fontScale, float textureScale) {
    mFile = std::move(file);
    mTextureScale = textureScale;
    mSize = mFile.size;
    mBase = mFile.base;
    mLineGap = 0;
    mFontScale = fontScale;
    mPageSizes.assign(mFile.pages.size(), {mFile.scaleW * fontScale, mFile.scaleH * fontScale});
    mPageImages.clear();
    mPageImages.resize(mFile.pages.size());
    mHasFile = true;
}

void BMFont::Clear() {
    mFile = BMFontFile();
    mPageSizes.clear();
    mPageImages.clear();
    mSize = mBase = 0;
    mHasFile = false;
    mLoaded = false;
}

void BMFont::SetPageSize(int page, float width, float height) {
    if (page >= 0 && static_cast<size_t>(page) < mPageSizes.size())
        mPageSizes[page] = {width, height};
}

const BMGlyph* BMFont::FindGlyph(char16_t code, const TextSettings& settings) const {
    auto it = mFile.glyphs.find(code);
    if (it != mFile.glyphs.end())
        return &it->second;
    if (settings.fallback != 0) {
        it = mFile.glyphs.find(settings.fallback);
        if (it != mFile.glyphs.end())
            return &it->second;
    }
    return nullptr;
}

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

void BMFont::Layout(base::WStringView text, const TextSettings& s, std::vector<TextLine>& lines) const {
    lines.clear();
    const float wrap = s.wrapWidth;
    const size_t n = text.size();
    size_t i = 0;
    for (;;) {
        // One paragraph, from i to the next line break or the end of the text.
        size_t end = i;
        while (end < n && text[end] != s.lineBreak)
            ++end;

        TextLine line;
        line.first = i;
        line.start = s.firstLineIndent;
        float committed = 0;  // words committed to the line, with the space runs between them
        float pending = 0;    // the space run after the last committed word
        float word = 0;       // the word being read
        int committedSpaces = 0, pendingSpaces = 0, wordChars = 0;
        size_t runStart = i;   // where the pending space run begins
        size_t wordStart = i;  // where the current word begins
        bool hasWord = false;  // the line holds a word before the current one
        char16_t previous = 0;

        auto endLine = [&](size_t stop, float width, int spaces) {
            line.count = stop - line.first;
            line.width = width;
            line.spaces = spaces;
            line.wrapped = true;
            lines.push_back(line);
            line = TextLine();
            committed = pending = 0;
            committedSpaces = pendingSpaces = 0;
            hasWord = false;
        };

        for (size_t k = i; k < end; ++k) {
            const char16_t c = text[k];
            const BMGlyph* g = FindGlyph(c, s);
            if (!g)
                continue;  // no advance, no quad
            if (IsSpace(c)) {
                if (wordChars > 0) {
                    committed += pending + word;
                    committedSpaces += pendingSpaces;
                    pending = word = 0;
                    pendingSpaces = wordChars = 0;
                    hasWord = true;
                }
                if (pendingSpaces == 0)
                    runStart = k;
                pending += g->xadvance + s.letterSpacing;
                ++pendingSpaces;
                wordStart = k + 1;
                previous = c;
                continue;
            }
            const float advance = g->xadvance + s.letterSpacing + g->Kerning(previous);
            previous = c;
            bool over = wrap > 0 && committed + pending + word + advance > wrap;
            if (over && hasWord) {
                // End at the last space run (not counted); the current word moves down with its width.
                endLine(runStart, committed, committedSpaces);
                line.first = wordStart;
                over = word + advance > wrap;
            }
            if (over && (wordChars > 0 || pendingSpaces > 0)) {
                // Split the word before this character, which starts the next line. (A character alone on
                // its line stays there however wide it is.)
                endLine(k, pending + word, pendingSpaces);
                line.first = k;
                wordStart = k;
                word = 0;
                wordChars = 0;
            }
            word += advance;
            ++wordChars;
        }
        line.count = end - line.first;
        line.width = committed + pending + word;
        line.spaces = committedSpaces + pendingSpaces;
        line.wrapped = false;
        lines.push_back(line);
        if (end >= n)
            break;
        i = end + 1;  // the line break itself takes no room
    }
}

TextExtent BMFont::Measure(const std::vector<TextLine>& lines, const TextSettings& s) const {
    TextExtent e;
    for (const TextLine& l : lines)
        e.width = std::max(e.width, l.width);
    if (!s.widthFromLines && s.wrapWidth > 0)
        e.width = s.wrapWidth;
    if (lines.size() <= 1)
        e.height = GetSize();
    else
        e.height = (GetLineAdvance() + s.lineSpacing) * static_cast<float>(lines.size() - 1) + GetSize();
    return e;
}

void BMFont::BuildQuads(base::WStringView text, const TextSettings& s, const std::vector<TextLine>& lines,
                        const TextExtent& extent, int alignH, int alignV, std::vector<GlyphQuad>& out) const {
    float dx = 0, dy = 0;
    TextBoxOffset(extent, GetBase(), alignH, alignV, dx, dy);
    const float block = extent.width;
    float y = 0;
    for (const TextLine& line : lines) {
        float x = line.start;
        float perSpace = 0, perLetter = 0;
        const float room = block - line.width;
        switch (s.alignment) {
            case 1:
                x = block - line.width;
                break;
            case 2:
                x = std::ceil(room / 2) + line.start;
                break;
            case 3:
                if (line.wrapped) {
                    if (line.spaces > 0)
                        perSpace = (room - line.start) / static_cast<float>(line.spaces);
                    else if (s.justifyLetters && line.count >= 2)
                        perLetter = (room - line.start) / static_cast<float>(line.count - 1);
                }
                break;
            default:
                break;
        }
        // Kerning continues across a wrap but not across a paragraph break.
        char16_t previous = line.first > 0 && text[line.first - 1] != s.lineBreak ? text[line.first - 1] : 0;
        for (size_t k = line.first; k < line.first + line.count && k < text.size(); ++k) {
            const char16_t c = text[k];
            const BMGlyph* g = FindGlyph(c, s);
            if (!g)
                continue;
            if (IsSpace(c)) {
                x += g->xadvance + s.letterSpacing + perSpace;
                previous = c;
                continue;
            }
            // The kerning pair moves this glyph towards the previous one.
            x += g->Kerning(previous);
            previous = c;
            if (g->width > 0 && g->height > 0 && g->page >= 0 &&
                static_cast<size_t>(g->page) < mPageSizes.size()) {
                const auto [pw, ph] = mPageSizes[g->page];
                GlyphQuad q;
                q.page = g->page;
                q.code = c;
                q.x0 = x + g->xoffset + dx;
                q.y0 = y + g->yoffset + dy;
                q.x1 = q.x0 + g->width / mTextureScale;
                q.y1 = q.y0 + g->height / mTextureScale;
                if (pw > 0 && ph > 0) {
                    q.u0 = g->x / pw;
                    q.v0 = g->y / ph;
                    q.u1 = (g->x + g->width) / pw;
                    q.v1 = (g->y + g->height) / ph;
                }
                out.push_back(q);
            }
            x += g->xadvance + s.letterSpacing + perLetter;
        }
        y += GetLineAdvance() + s.lineSpacing;
    }
}

}  // namespace render

namespace render {

BMFont::~BMFont() = default;

PageImageFactory ImagesFrom(Render& render) {
    return [&render](const base::WString& path) {
        std::unique_ptr<Image> image;
        if (render.CreateImage(path, nullptr, image) != TW_OK)
            image.reset();
        return image;
    };
}

TWResultEnum BMFont::DoLoad() {
    const base::WString path = mName + u".fnt";
    std::unique_ptr<base::Stream> stream = file::FileManager::Instance().OpenStream(path);
    if (!stream) {
        TW_LOG_ERROR(u"Font '%s': cannot open the file\n", path);
        return TW_FAIL;
    }
    if (stream->GetSize() > kMaxFontFile) {
        TW_LOG_ERROR(u"Font '%s': the file is too large\n", path);
        return TW_FAIL;
    }
    const std::vector<uint8_t> bytes = base::ReadAll(*stream, kMaxFontFile);
    const size_t slash = mName.rfind(u'/');
    const base::WString folder = slash == base::WString::npos ? base::WString() : mName.substr(0, slash + 1);
    return LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size(), folder, path);
}

TWResultEnum BMFont::LoadFromMemory(const char* data, size_t size, const base::WString& folder,
                                    const base::WString& what) {
    BMFontFile file;
    std::string error;
    if (!BMFontFile::Parse(data, size, GetFontScale(), mTextureScale, file, error)) {
        TW_LOG_ERROR(u"Font '%s' is not loaded: %s\n", what, error);
        Clear();
        return TW_FAIL;
    }
    Assign(std::move(file), GetFontScale(), mTextureScale);
    for (size_t i = 0; i < mFile.pages.size(); ++i) {
        const base::WString page = folder + base::FromUtf8(mFile.pages[i]);
        std::unique_ptr<Image> image = mPageFactory ? mPageFactory(page) : nullptr;
        if (!image) {
            TW_LOG_ERROR(u"Font '%s' is not loaded: page '%s' cannot be made\n", what, page);
            Clear();
            return TW_FAIL;
        }
        SetPageImage(static_cast<int>(i), std::move(image));
    }
    mLoaded = true;
    return TW_OK;
}

TWResultEnum BMFont::DoUnload() {
    Clear();
    return TW_OK;
}

void BMFont::SetPageImage(int page, std::unique_ptr<Image> image) {
    if (page < 0 || static_cast<size_t>(page) >= mPageImages.size())
        return;
    if (image)
        SetPageSize(page, static_cast<float>(image->Width()) * mFontScale,
                    static_cast<float>(image->Height()) * mFontScale);
    mPageImages[page] = std::move(image);
}

TWResultEnum BMFont::DrawText(Graphics* graphics, DrawTextParam& request, DrawParam& param) {
    std::vector<TextLine> lines;
    Layout(request.text, request.settings, lines);
    const TextExtent extent = Measure(lines, request.settings);
    if (request.outWidth)
        *request.outWidth = extent.width;
    if (request.outHeight)
        *request.outHeight = extent.height;
    const VertexType& type = SVertex2D::Type();
    if (request.outBox) {
        float dx = 0, dy = 0;
        TextBoxOffset(extent, GetBase(), request.alignH, request.alignV, dx, dy);
        SVertex2D c[4] = {{dx, dy, 0, 1, 0, 0, 0, 0},
                          {dx + extent.width, dy, 0, 1, 0, 0, 0, 0},
                          {dx + extent.width, dy + extent.height, 0, 1, 0, 0, 0, 0},
                          {dx, dy + extent.height, 0, 1, 0, 0, 0, 0}};
        param.TransformVertices(c, type, 4);
        if (graphics && graphics->GetTransform())
            graphics->GetTransform()->Apply(c, type, 4);
        *request.outBox = math::Box();
        for (const SVertex2D& v : c)
            request.outBox->Add(v.x, v.y, v.z);
    }
    if (!graphics)
        return TW_OK;

    std::vector<GlyphQuad> quads;
    BuildQuads(request.text, request.settings, lines, extent, request.alignH, request.alignV, quads);
    Render& render = graphics->GetRender();
    const uint32_t color = graphics->ColorWord();
    const uint32_t tint = TintWord(graphics->Tint());
    for (size_t i = 0; i < quads.size();) {
        // A run: consecutive glyphs of one page, cut into reservations the caches can always give.
        size_t j = i;
        while (j < quads.size() && quads[j].page == quads[i].page && j - i < kGlyphsPerRun)
            ++j;
        const size_t n = j - i;
        const int page = quads[i].page;
        const Image* image =
            static_cast<size_t>(page) < mPageImages.size() ? mPageImages[page].get() : nullptr;
        if (!image || !image->GetTexture()) {
            i = j;
            continue;
        }
        Reservation v, ix;
        TWResultEnum r = render.ReserveVertices(type, static_cast<int>(4 * n), v);
        if (r == TW_OK)
            r = render.ReserveIndices(2, static_cast<int>(6 * n), ix);
        if (r != TW_OK)
            return r;
        auto* q = reinterpret_cast<SVertex2D*>(v.data);
        auto* idx = reinterpret_cast<uint16_t*>(ix.data);
        for (size_t k = 0; k < n; ++k) {
            const GlyphQuad& g = quads[i + k];
            SVertex2D* o = q + 4 * k;
            o[0] = {g.x0, g.y0, 0, 1, color, tint, g.u0, g.v0};
            o[1] = {g.x1, g.y0, 0, 1, color, tint, g.u1, g.v0};
            o[2] = {g.x1, g.y1, 0, 1, color, tint, g.u1, g.v1};
            o[3] = {g.x0, g.y1, 0, 1, color, tint, g.u0, g.v1};
            for (int c = 0; c < 4; ++c)
                image->MapUV(o[c].u, o[c].v);
            const int b = v.start + static_cast<int>(4 * k);
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int c = 0; c < 6; ++c)
                idx[6 * k + c] = static_cast<uint16_t>(b + order[c]);
        }
        graphics->FinishVertices(q, type, static_cast<int>(4 * n), param);
        Shader* shader = graphics->DrawShader();
        graphics->UseState(shader, v.buffer, ix.buffer);
        if (auto* textured = dynamic_cast<ShaderTextured*>(shader))
            textured->SetTexture(image->GetTexture());
        r = render.QueueIndexedDraw(kTriangleList, ix.start, static_cast<int>(2 * n), v.start,
                                    static_cast<int>(4 * n));
        if (r != TW_OK)
            return r;
        i = j;
    }
    return TW_OK;
}

TWResultEnum DrawTextParam::Execute(DrawParam& param) {
    if (!font || text.empty())
        return TW_OK;
    return font->DrawText(graphics, *this, param);
}

TWResultEnum MeasureText(Font& font, base::WStringView text, const TextSettings& settings, int alignH,
                         int alignV, float& width, float& height, math::Box* box) {
    DrawTextParam p;
    p.font = &font;
    p.text = base::WString(text);
    p.settings = settings;
    p.alignH = alignH;
    p.alignV = alignV;
    p.outWidth = &width;
    p.outHeight = &height;
    p.outBox = box;
    width = height = 0;
    if (box)
        *box = math::Box();
    DrawUntransformedParam<DrawTextParam> request(std::move(p));
    return request.Finish();
}

}  // namespace render
