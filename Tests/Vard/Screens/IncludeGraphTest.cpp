// The include graph of the screens' sources has no circle. A class is its header with its sources: X.h with
// X.cpp and with any XSomething.cpp (HUD.h with HUDBattle.cpp); a class depends on every header of the
// screens that one of its files includes. A circle of such dependencies means no part of it can be
// understood, tested or moved without the others.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "Vard/Screens/";

// A file's path below the screens' folder, without its extension ("Flow/ScreenFlow").
std::string Stem(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// The class a file belongs to: a header is its own; a source belongs to the header of its folder whose name
// is the longest start of its own name, or is its own when there is none.
std::string ClassOf(const std::string& path, const std::set<std::string>& headers) {
    const std::string stem = Stem(path);
    if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0)
        return stem;
    const size_t slash = stem.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    std::string best = stem;
    size_t bestLength = 0;
    for (const std::string& header : headers) {
        const std::string h = Stem(header);
        if (h.compare(0, folder.size(), folder) != 0 || h.find('/', folder.size()) != std::string::npos)
            continue;
        if (h.size() > bestLength && stem.compare(0, h.size(), h) == 0) {
            best = h;
            bestLength = h.size();
        }
    }
    return best;
}

// The headers of the screens a file includes, as paths below the screens' folder.
std::vector<std::string> ScreensIncludes(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    const std::string include = std::string("#include \"") + kPrefix;
    while (std::getline(lines, line))
        if (line.compare(0, include.size(), include) == 0)
            found.push_back(line.substr(include.size(), line.find('"', include.size()) - include.size()));
    return found;
}

// Every header and source of the screens (path below the screens' folder → text).
std::map<std::string, std::string> ScreensFiles() {
    const fs::path root = fs::path(TW_SOURCE_DIR) / "Source" / kPrefix;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files[fs::relative(entry.path(), root).generic_string()] = text.str();
    }
    return files;
}

// The circles of the include graph of `files` (path below the screens' folder → text): each circle is the
// sorted list of the classes in one strongly connected part of more than one class.
std::vector<std::vector<std::string>> IncludeCircles(const std::map<std::string, std::string>& files) {
    std::set<std::string> headers;
    for (const auto& [path, text] : files)
        if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0)
            headers.insert(path);
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [path, text] : files) {
        const std::string from = ClassOf(path, headers);
        edges[from];
        for (const std::string& target : ScreensIncludes(text)) {
            if (!headers.count(target))
                continue;
            const std::string to = ClassOf(target, headers);
            if (to != from)
                edges[from].insert(to);
        }
    }
    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        std::vector<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.push_back(w);
        } while (w != v);
        if (part.size() > 1) {
            std::sort(part.begin(), part.end());
            circles.push_back(part);
        }
    };
    for (const auto& [v, targets] : edges)
        if (!index.count(v))
            visit(v);
    return circles;
}

std::string Describe(const std::vector<std::vector<std::string>>& circles) {
    std::string text;
    for (const auto& circle : circles) {
        text += "circle:";
        for (const std::string& c : circle)
            text += " " + c;
        text += "\n";
    }
    return text;
}

TEST(ScreensIncludeGraph, FindsTheCirclesOfASmallGraph) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::vector<std::string>> circles;
    };
    const std::string a = "#include \"Vard/Screens/A.h\"\n", b = "#include \"Vard/Screens/B.h\"\n",
                      c = "#include \"Vard/Screens/Room/C.h\"\n";
    const Case cases[] = {
        {"a line of includes", {{"A.h", b}, {"B.h", ""}, {"A.cpp", a + b}}, {}},
        {"two headers include each other", {{"A.h", b}, {"B.h", a}}, {{"A", "B"}}},
        // B's source includes A, whose header includes B: a circle between the classes.
        {"a source closes the circle", {{"A.h", b}, {"B.h", ""}, {"B.cpp", b + a}}, {{"A", "B"}}},
        // BExtra.cpp is a source of B by its name.
        {"a named source of a class", {{"A.h", b}, {"B.h", ""}, {"BExtra.cpp", a}}, {{"A", "B"}}},
        {"across folders", {{"A.h", c}, {"Room/C.h", ""}, {"Room/C.cpp", a}}, {{"A", "Room/C"}}},
        // A header of another folder does not take a source by its name.
        {"names across folders", {{"A.h", ""}, {"Room/AExtra.cpp", a}, {"Room/AExtra.h", ""}}, {}},
        {"an include outside the screens", {{"A.h", "#include \"Vard/Battle/B.h\"\n"}, {"B.h", a}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(IncludeCircles(k.files), k.circles);
    }
}

TEST(ScreensIncludeGraph, TheScreensHaveNoCircle) {
    const std::map<std::string, std::string> files = ScreensFiles();
    ASSERT_GT(files.size(), 20u);
    const auto circles = IncludeCircles(files);
    EXPECT_TRUE(circles.empty()) << Describe(circles);
}

// Each room of the screens includes only the rooms below it: the window kit nothing, the dialogs, the
// battlefield's drawing and the windows the kit, the tutorial the kit and the dialogs; the flow, which wires
// them together, any of them. No file stands outside a room.
TEST(ScreensIncludeGraph, EachRoomIncludesOnlyTheRoomsBelowIt) {
    const std::map<std::string, std::set<std::string>> allowed = {
        {"Kit", {}},
        {"Dialogs", {"Kit"}},
        {"Field", {"Kit"}},
        {"Windows", {"Kit"}},
        {"Tutorial", {"Kit", "Dialogs"}},
        {"Flow", {"Kit", "Dialogs", "Field", "Windows", "Tutorial"}},
    };
    const std::map<std::string, std::string> files = ScreensFiles();
    for (const auto& [path, text] : files) {
        const std::string room = path.substr(0, path.find('/'));
        ASSERT_TRUE(allowed.count(room)) << path << " stands outside every room";
        for (const std::string& target : ScreensIncludes(text)) {
            const std::string targetRoom = target.substr(0, target.find('/'));
            EXPECT_TRUE(targetRoom == room || allowed.at(room).count(targetRoom))
                << path << " (" << room << ") includes " << target;
        }
    }
}

}  // namespace
