#include "Vard/Shell/GameInfo.h"

namespace game_info {
const char* Version() {
    return "0.1.0";
}
}  // namespace game_info
