// The automation port's hooks filled from the game's assembly, shared by both hosts and the tests.
#pragma once

#include "app/automation/automation_port.h"

namespace tt::host {

automation::GameHooks MakeGameHooks();

}  // namespace tt::host
