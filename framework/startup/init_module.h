// One start-up module: an authored asset that knows how to bring up one service on the start-up
// object. The set and order of modules is data (content/settings/init_modules.json), so adding a
// service never means editing the start-up code.
#pragma once

#include <string>

namespace Korvane {

class Initialiser;

// Category path of a module kind for the authoring tools; nothing reads it at run time.
struct RegisterModuleAttribute {
    const char* path;
};

class InitModule {
public:
    virtual ~InitModule() = default;

    const std::string& moduleName() const { return moduleName_; }
    void SetModuleName(std::string name) { moduleName_ = std::move(name); }

    // First phase, while the start-up object is being created.
    virtual void CreateComponent(Initialiser& initialiser) = 0;
    // Second phase, at the start-up object's first frame.
    virtual void StartInit(Initialiser& /*initialiser*/) {}

protected:
    InitModule() = default;

    std::string moduleName_ = "Default Module";
};

}  // namespace Korvane
