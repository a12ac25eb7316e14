#include <fstream>
#include <sstream>

#include "Content.h"

namespace art {

namespace {
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ';') {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}
}  // namespace

std::string Row::Get(const std::string& column) const {
    auto it = fields.find(column);
    return it == fields.end() ? std::string() : it->second;
}

int Row::Int(const std::string& column) const {
    return std::atoi(Get(column).c_str());
}

std::vector<Row> ReadSheet(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Row> rows;
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells = Split(line);
        if (header.empty()) {
            header = cells;
            continue;
        }
        Row row;
        row.line = line;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row.fields[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace art
