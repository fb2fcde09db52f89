// Brings the ads and analytics layer into a run: registers its start-up module kinds with the
// framework's registry ("AdsManagerInitModule" and the service modules), the ads screens' templates
// (the consent panel and the test video panel) and the first-load step that runs once every
// start-up module is up. The game's assembly calls it in every fresh world before the start-up
// scene loads.
#pragma once

namespace Korvane::Monetization {

void Register();
// Only the start-up module kinds, for reading a module list outside a run (the content check).
void RegisterModuleKinds();

}  // namespace Korvane::Monetization
