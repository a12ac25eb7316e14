#include "Vard/Screens/GameHost.h"

namespace {
GameHost* gHost = nullptr;
}  // namespace

GameHost::GameHost() {
    gHost = this;
}

GameHost::~GameHost() {
    if (gHost == this)
        gHost = nullptr;
}

GameHost* GameHost::Current() {
    return gHost;
}
