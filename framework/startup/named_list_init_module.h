// A start-up module that brings up a list of authored things by name, in list order: object
// templates to copy, data assets to initialise. The list is one field of the module's entry; null
// stands for an unset entry, kept as an empty name, which is reported and passed over like a name
// that finds nothing.
//
// `Kind` describes the list:
//   static constexpr const char* kField;      // the entry's field ("customPrefabs")
//   static constexpr const char* kThing;      // what a name names ("template")
//   static constexpr const char* kNullError;  // logged for an unset or unknown name
//   static Thing* Find(const std::string& name);
//   static void Use(Thing& thing, Initialiser& initialiser);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "framework/startup/init_module.h"

namespace Korvane {

template <typename Kind>
class NamedListInitModule : public InitModule {
public:
    // Reads the list field; an item that is neither a text nor null fails the field.
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields,
                                            const nlohmann::json& /*entry*/) {
        auto module = std::make_unique<Kind>();
        const nlohmann::json* list = fields.Array(Kind::kField, false);
        if (list == nullptr) return module;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& item = (*list)[i];
            if (item.is_null()) {
                module->names_.emplace_back();
            } else if (item.is_string()) {
                module->names_.push_back(item.get<std::string>());
            } else {
                fields.Fail(std::string(Kind::kField) + "[" + std::to_string(i) + "]",
                            std::string("expected a ") + Kind::kThing + " name or null");
            }
        }
        return module;
    }

    void CreateComponent(Initialiser& initialiser) override {
        for (const std::string& name : names_) {
            auto* thing = name.empty() ? nullptr : Kind::Find(name);
            if (thing == nullptr) {
                engine::Log::Error(name.empty() ? std::string(Kind::kNullError)
                                                : std::string(Kind::kNullError) + " (no " + Kind::kThing +
                                                      " \"" + name + "\")");
                continue;
            }
            Kind::Use(*thing, initialiser);
        }
    }

protected:
    // Empty names are unset entries.
    std::vector<std::string> names_;
};

}  // namespace Korvane
