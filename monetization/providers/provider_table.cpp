/*
 * Creates new handlers on every call and passes their ownership to the caller; they are only
 * constructed here, so Init is still to be called.
 */
#include "monetization/providers/provider_table.h"

#include "monetization/providers/ad_mob_handler.h"
#include "monetization/providers/dummy_handler.h"

namespace Korvane {

std::vector<std::unique_ptr<AdvertisingHandler>> MakeProviderTable() {
    std::vector<std::unique_ptr<AdvertisingHandler>> table;
    table.push_back(std::make_unique<DummyHandler>(AdvertisingModules::Dummy));
    table.push_back(std::make_unique<AdMobHandler>(AdvertisingModules::AdMob));
    return table;
}

}  // namespace Korvane
