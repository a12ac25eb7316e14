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
// The level result window "vard/ui_levelresult".
void WriteLevelResult(const Output& out);
// The main menu, the profiles screen and the modal prompt.
void WriteMenus(const Output& out);

// The three unit sheets, to find the row of a definition id.
struct SheetSet {
    const std::vector<Row>* units = nullptr;
    const std::vector<Row>* towers = nullptr;
    const std::vector<Row>* ammo = nullptr;
};

// The screens between the main menu and a battle: episode and level select (from the setup sheet's rows),
// the shop (an icon per upgrade of the upgrade file) and the unlock message (a picture per announced id).
bool WriteSelectionScreens(const Output& out, const std::vector<Row>& setup);
bool WriteShop(const Output& out, const std::string& upgradesXml, const SheetSet& sheets);
bool WriteUnlockMessage(const Output& out, const std::string& unlocks, const SheetSet& sheets);
// The tutorial's hints and its skip button.
void WriteTutorial(const Output& out);

// The application icon for the desktop, a 256 x 256 PNG.
bool WriteIcon(const std::string& file);

// The picture of a level, from its level file (XML text).
bool WriteLevelPicture(const Output& out, const std::string& levelXml, const std::string& sourceName);

}  // namespace art
