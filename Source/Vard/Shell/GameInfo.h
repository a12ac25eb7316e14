#pragma once

// Fixed names of the game: the user-data folders and the executable.
namespace game_info {
inline constexpr char16_t kPublisherFolder[] = u"Harlix";
inline constexpr char16_t kApplicationFolder[] = u"Ostvarren";
inline constexpr char kExecutableName[] = "ostvarren";
const char* Version();
}  // namespace game_info
