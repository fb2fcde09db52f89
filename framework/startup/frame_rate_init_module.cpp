/*
 * Builds a module from its JSON entry and, in the creation phase, hands one target rate to the
 * platform. Both authored rates pass through ReadRate, which matches them against a single table.
 * Problems are recorded on the shared field reader, not returned by Read.
 */
#include "framework/startup/frame_rate_init_module.h"

#include <string>

#include "engine/platform/platform.h"

namespace Korvane {

namespace {
// An absent field counts as success and leaves out at its default. After an earlier failure
// nothing more is read.
bool ReadRate(engine::content::Fields& fields, const nlohmann::json& entry, const char* name,
              AllowedFrameRates& out) {
    if (!fields.ok() || !fields.Has(name)) return fields.ok();
    const nlohmann::json& value = entry.at(name);
    static constexpr struct {
        const char* name;
        AllowedFrameRates rate;
    } kRates[] = {{"Rate30", AllowedFrameRates::Rate30},
                  {"Rate60", AllowedFrameRates::Rate60},
                  {"Rate90", AllowedFrameRates::Rate90},
                  {"Rate120", AllowedFrameRates::Rate120}};
    for (const auto& r : kRates) {
        // Both 90 and "Rate90" match the third row; 90.0 does not, because JSON holds it as a
        // floating-point number.
        if ((value.is_string() && value.get<std::string>() == r.name) ||
            (value.is_number_integer() && value.get<long long>() == static_cast<int>(r.rate))) {
            out = r.rate;
            return true;
        }
    }
    fields.Fail(name, "expected 30, 60, 90 or 120 (or \"Rate30\" to \"Rate120\")");
    return false;
}
}  // namespace

std::unique_ptr<InitModule> FrameRateInitModule::Read(engine::content::Fields& fields,
                                                      const nlohmann::json& entry) {
    auto module = std::make_unique<FrameRateInitModule>();
    fields.Bool("setFrameRateAutomatically", module->setFrameRateAutomatically_, false);
    ReadRate(fields, entry, "defaultFrameRate", module->defaultFrameRate_);
    ReadRate(fields, entry, "batterySaveFrameRate", module->batterySaveFrameRate_);
    return module;
}

void FrameRateInitModule::CreateComponent(Initialiser& /*initialiser*/) {
    if (setFrameRateAutomatically_) {
        // The refresh rate is sampled once here, so this module does not follow later changes of
        // it.
        engine::Platform::SetTargetFrameRate(engine::Screen::refreshRate());
    } else {
        engine::Platform::SetTargetFrameRate(static_cast<int>(defaultFrameRate_));
    }
}

}  // namespace Korvane
