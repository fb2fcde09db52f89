// Looking components up by type: the answers kept per class of component (see ComponentCast) are
// those of dynamic_cast, for a class found through a base, through a second base (an interface),
// for classes without the type, and with more classes than the kept answers have room for.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;

struct Base : engine::Behaviour {};
struct Derived final : Base {};
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// The interface second, so that its part does not start where the component does.
struct Marked final : engine::Behaviour, Tagged {};
template <int N>
struct Plain final : engine::Behaviour {};

class ComponentLookupTest : public tt::test::HeadlessWorld {};

template <typename T>
void ExpectAsDynamicCast(const GameObject& object) {
    T* expected = nullptr;
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) {
            expected = t;
            break;
        }
    EXPECT_EQ(object.GetComponent<T>(), expected);
}

template <int... N>
void AddPlain(GameObject& object, std::integer_sequence<int, N...> /*unused*/) {
    (object.AddComponent<Plain<N>>(), ...);
}

TEST_F(ComponentLookupTest, AnswersAreDynamicCastsAcrossManyClasses) {
    std::vector<GameObject*> objects;
    for (int variant = 0; variant < 4; ++variant) {
        GameObject& object = GameObject::Create("Object");
        // Sixteen classes that have none of the looked-up types, in a different place each time.
        if (variant % 2 == 0) AddPlain(object, std::make_integer_sequence<int, 16>());
        if (variant != 1) object.AddComponent<Marked>();
        if (variant >= 2) object.AddComponent<Derived>();
        if (variant % 2 == 1) AddPlain(object, std::make_integer_sequence<int, 16>());
        objects.push_back(&object);
    }
    // Twice: the second round answers from what the first one kept.
    for (int round = 0; round < 2; ++round)
        for (const GameObject* object : objects) {
            ExpectAsDynamicCast<Base>(*object);
            ExpectAsDynamicCast<Derived>(*object);
            ExpectAsDynamicCast<Marked>(*object);
            ExpectAsDynamicCast<Tagged>(*object);
            ExpectAsDynamicCast<engine::Behaviour>(*object);
            ExpectAsDynamicCast<Plain<3>>(*object);
            ExpectAsDynamicCast<Plain<15>>(*object);
        }
    const Tagged* tagged = objects[0]->GetComponent<Tagged>();
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 7) << "the interface's own part";
    std::vector<Base*> bases;
    objects[3]->GetComponents<Base>(bases);
    EXPECT_EQ(bases.size(), 1u);
}

}  // namespace
