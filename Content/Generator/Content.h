#pragma once

#include <map>
#include <string>
#include <vector>

#include "LayoutWriter.h"

namespace art {

// One row of a semicolon-separated sheet, by column name.
struct Row {
    std::map<std::string, std::string> fields;
    std::string line;
    std::string Get(const std::string& column) const;
    int Int(const std::string& column) const;
};

std::vector<Row> ReadSheet(const std::string& file);

// Where pictures go: the data root and the folder of contact sheets.
struct Output {
    std::string root;
    std::string contact;
    bool Folder(const LayoutWriter& layout) const;             // layers.xml + atlases + contact sheet
    bool Psd(const LayoutWriter& layout, int w, int h) const;  // PSD + contact sheet
    bool Image(const std::string& path, int w, int h, const DrawFn& fn) const;  // <path>.png
};

// Sprite sets, named by the row's "psd" column, with the groups the battle reads.
void DrawEnemySet(LayoutWriter& out, const Row& row);
void DrawTowerSet(LayoutWriter& out, const Row& row);
void DrawAmmoSet(LayoutWriter& out, const Row& row);

// The battle's other pictures and the interface.
void WriteEffects(const Output& out);
void WriteInterface(const Output& out, const std::vector<Row>& spells);
void WriteLogos(const Output& out);
// The tutorial's hints and its skip button.
void WriteTutorial(const Output& out);

// The picture of a level, from its level file (XML text).
bool WriteLevelPicture(const Output& out, const std::string& levelXml, const std::string& sourceName);

}  // namespace art
