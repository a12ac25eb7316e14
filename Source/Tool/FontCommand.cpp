// ostvarren-tool font: lays a text out with a bitmap font and prints its lines and measured box.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/BMFont.h"

namespace {

// Indented lines continue the usage line above them.
constexpr char kUsage[] =
    "font measure <font> <text> [--wrap W] [--align 0-3]   lines and box of a text (font: a .fnt file, with "
    "or\n"
    "                                                       without its extension; \\n in the text breaks "
    "lines)";

int Error(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool font: %s\n", message.c_str());
    return 1;
}

// Accepts only when strtof uses the whole text, so "3px" and "" fail; the range is checked by the
// caller.
bool ParseNumber(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

int RunFont(const std::vector<std::string>& args) {
    if (args.size() < 3 || args[0] != "measure") {
        std::fprintf(stderr, "usage: ostvarren-tool %s\n", kUsage);
        return 2;
    }
    render::TextSettings settings;
    // Options are read in pairs from the fourth word on, and an option with no value after it
    // fails with "needs a number".
    for (size_t i = 3; i < args.size(); i += 2) {
        float value = 0;
        if (i + 1 >= args.size() || !ParseNumber(args[i + 1], value))
            return Error("option " + args[i] + " needs a number");
        if (args[i] == "--wrap" && value >= 0)
            settings.wrapWidth = value;
        else if (args[i] == "--align" && value >= 0 && value <= 3 && value == static_cast<int>(value))
            settings.alignment = static_cast<int>(value);
        else
            return Error("unknown option or value " + args[i] + " " + args[i + 1]);
    }
    std::string path = args[1];
    // The path is tried as given and then with ".fnt" appended; the error names the argument as
    // typed.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        path += ".fnt";
        in.open(path, std::ios::binary);
    }
    if (!in)
        return Error("cannot open " + args[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string xml = buffer.str();
    render::BMFontFile file;
    std::string error;
    if (!render::BMFontFile::Parse(xml.data(), xml.size(), 1.0f, 1.0f, file, error))
        return Error(path + ": " + error);
    render::BMFont font;
    font.Assign(std::move(file), 1.0f, 1.0f);

    // "\n" written in the argument stands for a line break.
    std::string text = args[2];
    // Each two-character "\n" becomes one newline. The search resumes at the inserted newline,
    // which can't match, so "a\nb" is done in one pass.
    for (size_t p = 0; (p = text.find("\\n", p)) != std::string::npos;)
        text.replace(p, 2, "\n");
    const base::WString wide = base::FromUtf8(text);
    std::vector<render::TextLine> lines;
    // Layout fills the lines as ranges (first, count) into wide, and Measure takes its box from
    // those lines under the same settings.
    font.Layout(wide, settings, lines);
    const render::TextExtent extent = font.Measure(lines, settings);
    std::printf("font %s: size %g, base %g, line advance %g\n", path.c_str(), font.GetSize(), font.GetBase(),
                font.GetLineAdvance());
    for (size_t i = 0; i < lines.size(); ++i) {
        const render::TextLine& l = lines[i];
        // Each line's text is cut back out of wide by its first and count.
        std::printf("line %zu: \"%s\" width %g start %g spaces %d%s\n", i,
                    base::ToUtf8(wide.substr(l.first, l.count)).c_str(), l.width, l.start, l.spaces,
                    l.wrapped ? " wrapped" : "");
    }
    std::printf("box: %g x %g\n", extent.width, extent.height);
    return 0;
}

}  // namespace

// Registered during static initialisation, before main runs.
TW_TOOL_COMMAND("font", kUsage, RunFont);
