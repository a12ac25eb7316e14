#include "Content.h"

namespace art {
bool WriteLevelPicture(const Output&, const std::string&, const std::string&) {
    return true;
}
}  // namespace art
