// Adds the tween engine to the start-up object with its authored loop capacities. It must come
// before every module whose start-up animates or waits (scene loader, ads front).
#pragma once

#include <memory>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class TweenInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Core/Tween"};

    TweenInitModule() { moduleName_ = "Tween"; }

    // Fields (all optional): tweensUpdateCount (300), tweensFixedUpdateCount (30),
    // tweensLateUpdateCount (0), enableSystemLogs (false).
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    int tweensUpdateCount() const { return tweensUpdateCount_; }
    void SetTweensUpdateCount(int count) { tweensUpdateCount_ = count; }
    int tweensFixedUpdateCount() const { return tweensFixedUpdateCount_; }
    void SetTweensFixedUpdateCount(int count) { tweensFixedUpdateCount_ = count; }
    int tweensLateUpdateCount() const { return tweensLateUpdateCount_; }
    void SetTweensLateUpdateCount(int count) { tweensLateUpdateCount_ = count; }
    bool enableSystemLogs() const { return enableSystemLogs_; }
    void SetEnableSystemLogs(bool value) { enableSystemLogs_ = value; }

    void CreateComponent(Initialiser& initialiser) override;

private:
    int tweensUpdateCount_ = 300;
    int tweensFixedUpdateCount_ = 30;
    int tweensLateUpdateCount_ = 0;
    bool enableSystemLogs_ = false;
};

}  // namespace Korvane
