#include "Content.h"
#include "Paint.h"

namespace art {
void WriteInterface(const Output&, const std::vector<Row>&) {}
void WriteLogos(const Output&) {}
bool WriteLevelPicture(const Output&, const std::string&, const std::string&) { return true; }
}  // namespace art
