/*
 * Finds the canvas template by name, copies it under the start-up object and initialises the
 * FloatingMessage inside. Read only stores the name; the lookup waits for CreateComponent, so a
 * template may be registered between the two. A missing template or component is logged, and no
 * popup is made active.
 */
#include "framework/message/floating_message_init_module.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "framework/startup/initialiser.h"

namespace Korvane {

std::unique_ptr<InitModule> FloatingMessageInitModule::Read(engine::content::Fields& fields,
                                                            const nlohmann::json& entry) {
    auto module = std::make_unique<FloatingMessageInitModule>();
    if (fields.Has("canvas") && entry.at("canvas").is_null()) {
        // An empty name stands for none, and CreateComponent reports it as an error.
        module->canvas_.clear();
    } else {
        fields.String("canvas", module->canvas_, false);
    }
    return module;
}

void FloatingMessageInitModule::CreateComponent(Initialiser& initialiser) {
    const engine::Template* tmpl = canvas_.empty() ? nullptr : engine::Templates::Find(canvas_);
    // The shipped canvas is available without anyone registering it.
    if (tmpl == nullptr && canvas_ == FloatingMessage::kTemplateName) {
        // Registers first, then looks the name up again, so both paths end with a pointer from
        // Templates.
        FloatingMessage::RegisterTemplate();
        tmpl = engine::Templates::Find(canvas_);
    }
    if (tmpl == nullptr) {
        engine::Log::Error("[Initialiser]: Floating Message canvas can't be null!" +
                           (canvas_.empty() ? std::string() : " (no template \"" + canvas_ + "\")"));
        return;
    }
    engine::GameObject& copy = engine::Instantiate(*tmpl, &initialiser.transform());
    engine::Transform& t = copy.transform();
    if (t.parent() != &initialiser.transform()) t.SetParent(&initialiser.transform(), false);
    // The local values are set after the parent is fixed, because they are relative to it.
    t.SetLocalScale(engine::Vector3(1.0f));
    t.SetLocalPosition(engine::Vector3(0.0f));
    t.SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    FloatingMessage* message = copy.GetComponentInChildren<FloatingMessage>(true);
    if (message == nullptr) {
        engine::Log::Error("[Initialiser]: Floating Message canvas \"" + canvas_ +
                           "\" has no FloatingMessage");
        return;
    }
    message->Init();
}

}  // namespace Korvane
