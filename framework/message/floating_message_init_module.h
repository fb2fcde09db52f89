// Copies the floating-message canvas once under the start-up object and makes it the active popup.
#pragma once

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "framework/message/floating_message.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class FloatingMessageInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Modules/Floating Message"};

    FloatingMessageInitModule() { moduleName_ = "Floating Message"; }

    // Field canvas: the template name (engine::Templates), default the shipped "Floating Message
    // Canvas"; null for none.
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    const std::string& canvas() const { return canvas_; }
    void SetCanvas(std::string templateName) { canvas_ = std::move(templateName); }

    void CreateComponent(Initialiser& initialiser) override;

private:
    std::string canvas_ = FloatingMessage::kTemplateName;
};

}  // namespace Korvane
