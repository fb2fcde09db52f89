// Colliders, bodies and triggers switched on and off, destroyed, moved and re-parented at random
// between and inside steps: nothing crashes (the sanitizer build runs this too) and every object
// hears enters and exits strictly in turn for each other object.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "tests/engine/physics/physics_fixture.h"

namespace tt::test {
namespace {

using engine::Vector3;

// Checks the alternation as the callbacks arrive; counts go to the test, so destroyed objects
// still count.
struct AlternationChecker : engine::Behaviour {
    std::map<std::string, int> inside;  // other object's name -> contacts open
    int* faults = nullptr;
    int* events = nullptr;
    void OnTriggerEnter(engine::Collider& other) override {
        ++*events;
        if (++inside[other.gameObject().name()] > 1) ++*faults;
    }
    void OnTriggerExit(engine::Collider& other) override {
        ++*events;
        if (--inside[other.gameObject().name()] < 0) ++*faults;
    }
    // Switched off, it hears nothing: the exits of that moment never reach it.
    void OnDisable() override { inside.clear(); }
};

// Sometimes switches off or destroys whatever touches it, from inside the callback.
struct Meddler : engine::Behaviour {
    std::mt19937* rng = nullptr;
    void OnTriggerEnter(engine::Collider& other) override {
        switch ((*rng)() % 6) {
            case 0:
                other.SetEnabled(false);
                break;
            case 1:
                other.gameObject().SetActive(false);
                break;
            case 2:
                engine::Destroy(other.gameObject());
                break;
            default:
                break;
        }
    }
};

TEST_F(PhysicsTest, RandomChurnKeepsTriggerCallbacksInTurn) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int row = -3; row <= 3; ++row)
        for (int col = -3; col <= 3; ++col)
            MakeTile(CellPosition(col, row), "T" + std::to_string(col) + "_" + std::to_string(row));
    std::vector<engine::Ref<engine::GameObject>> actors;
    int faults = 0, events = 0;
    auto check = [&](engine::GameObject& go) {
        auto& c = go.AddComponent<AlternationChecker>();
        c.faults = &faults;
        c.events = &events;
    };
    int serial = 0;
    auto spawn = [&] {
        // One draw per statement: the order of a call's arguments differs between compilers.
        const float z = (unit(rng) - 0.5f) * 5.0f;
        const float y = 0.5f + unit(rng);
        const float x = (unit(rng) - 0.5f) * 6.0f;
        const Vector3 at(x, y, z);
        engine::GameObject* go = nullptr;
        if (rng() % 3 == 0) {
            go = &engine::GameObject::Create("Z" + std::to_string(serial++));
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>(Vector3(0.8f)).SetIsTrigger(true);
            go->AddComponent<Meddler>().rng = &rng;
        } else {
            Character c = MakeCharacter(at, "C" + std::to_string(serial++));
            go = c.object;
            auto& sensor = engine::GameObject::Create("S" + std::to_string(serial++), &go->transform());
            sensor.transform().SetLocalPosition({0.0f, 0.3f, 0.5f});
            sensor.AddComponent<engine::SphereCollider>(0.2f).SetIsTrigger(true);
            check(sensor);
            auto& mover = go->AddComponent<Mover>();
            mover.body = c.body;
            mover.velocity = {(unit(rng) - 0.5f) * 3.0f, 0.0f, (unit(rng) - 0.5f) * 3.0f};
        }
        check(*go);
        actors.emplace_back(go);
    };
    for (int i = 0; i < 12; ++i) spawn();

    for (int step = 0; step < 600; ++step) {
        for (auto& ref : actors) {
            engine::GameObject* go = ref.get();
            if (go == nullptr) continue;
            const Vector3 p = go->transform().position();
            if (p.y < -3.0f || std::abs(p.x) > 3.5f || std::abs(p.z) > 3.0f)
                go->transform().SetPosition({(unit(rng) - 0.5f) * 4.0f, 1.0f, (unit(rng) - 0.5f) * 4.0f});
            if (unit(rng) > 0.03f) continue;
            switch (rng() % 7) {
                case 0:
                    go->SetActive(!go->activeSelf());
                    break;
                case 1:
                    if (auto* col = go->GetComponent<engine::Collider>()) col->SetEnabled(!col->enabled());
                    break;
                case 2:
                    go->transform().SetPosition({(unit(rng) - 0.5f) * 6.0f, 1.0f, (unit(rng) - 0.5f) * 5.0f});
                    break;
                case 3:
                    if (auto* rb = go->GetComponent<engine::Rigidbody>())
                        rb->SetIsKinematic(!rb->isKinematic());
                    break;
                case 4:
                    if (auto* col = go->GetComponent<engine::Collider>())
                        col->SetIsTrigger(!col->isTrigger());
                    break;
                case 5:
                    engine::Destroy(*go);
                    break;
                default:
                    if (auto* rb = go->GetComponent<engine::Rigidbody>()) engine::Destroy(*rb);
                    break;
            }
        }
        if (step % 50 == 0) spawn();
        Step();
    }
    EXPECT_EQ(faults, 0);
    EXPECT_GT(events, 100) << "the churn should make plenty of contacts";
}

}  // namespace
}  // namespace tt::test
