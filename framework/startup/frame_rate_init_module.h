// Sets the target frame rate at start-up: the screen's own refresh rate, or a fixed authored rate.
#pragma once

#include <memory>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

// Value = frames per second.
enum class AllowedFrameRates { Rate30 = 30, Rate60 = 60, Rate90 = 90, Rate120 = 120 };

class FrameRateInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Helpers/Frame Rate Manager"};

    FrameRateInitModule() { moduleName_ = "Frame Rate Manager"; }

    // Fields: setFrameRateAutomatically (bool), defaultFrameRate and batterySaveFrameRate (30, 60,
    // 90 or 120, or the names "Rate30".."Rate120"); all optional.
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    bool setFrameRateAutomatically() const { return setFrameRateAutomatically_; }
    void SetSetFrameRateAutomatically(bool value) { setFrameRateAutomatically_ = value; }
    AllowedFrameRates defaultFrameRate() const { return defaultFrameRate_; }
    void SetDefaultFrameRate(AllowedFrameRates rate) { defaultFrameRate_ = rate; }
    // Kept for a battery-saving mode; nothing reads it at start-up.
    AllowedFrameRates batterySaveFrameRate() const { return batterySaveFrameRate_; }
    void SetBatterySaveFrameRate(AllowedFrameRates rate) { batterySaveFrameRate_ = rate; }

    void CreateComponent(Initialiser& initialiser) override;

private:
    bool setFrameRateAutomatically_ = false;
    AllowedFrameRates defaultFrameRate_ = AllowedFrameRates::Rate60;
    AllowedFrameRates batterySaveFrameRate_ = AllowedFrameRates::Rate30;
};

}  // namespace Korvane
