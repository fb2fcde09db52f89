// The ads front's provider table, in its fixed order: the test provider, then the network provider.
#pragma once

#include <memory>
#include <vector>

#include "monetization/advertising_handler.h"

namespace Korvane {

std::vector<std::unique_ptr<AdvertisingHandler>> MakeProviderTable();

}  // namespace Korvane
