#include "Tarnwell/Core/Render/BMFont.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace render {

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
    mPageSizes.assign(mFile.pages.size(), {mFile.scaleW * fontScale, mFile.scaleH * fontScale});
    mLoaded = true;
}

void BMFont::Clear() {
    mFile = BMFontFile();
    mPageSizes.clear();
    mSize = mBase = 0;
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
