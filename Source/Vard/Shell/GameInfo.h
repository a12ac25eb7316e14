#pragma once

// Fixed names of the game: the user-data folders, the executable and where an installed game keeps its data
// root (relative to the executable's folder, as the install rules lay it out).
namespace game_info {
inline constexpr char16_t kPublisherFolder[] = u"Harlix";
inline constexpr char16_t kApplicationFolder[] = u"Ostvarren";
inline constexpr char kExecutableName[] = "ostvarren";
// The game's name where the localised caption cannot be had (the data that holds it is damaged).
inline constexpr char kGameName[] = "Ostvarren";
inline constexpr char16_t kInstalledDataFolder[] = u"../share/ostvarren";
const char* Version();
}  // namespace game_info
