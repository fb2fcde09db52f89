// A fresh headless run with the tween component on its own object, sized as the start-up module
// sizes it by default.
#pragma once

#include "engine/core/game_object.h"
#include "framework/tween/tween.h"
#include "tests/support/headless_world.h"

namespace tt::test {

class TweenWorld : public HeadlessWorld {
protected:
    TweenWorld() {
        tweenObject = &engine::GameObject::Create("Tween");
        tween = &tweenObject->AddComponent<Korvane::Tween>();
        tween->Init(300, 30, 0, false);
    }

    engine::GameObject* tweenObject = nullptr;
    Korvane::Tween* tween = nullptr;
};

}  // namespace tt::test
