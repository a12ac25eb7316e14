#pragma once

#include "Content.h"

namespace art {

// The options dialog ("vard/options", a PSD), the message box ("vard/data/msgbox", a PSD), and the show and
// hide animations of both dialogs with the mesh library their track names ("vard/data/anim/").
bool WriteDialogs(const Output& out);

}  // namespace art
