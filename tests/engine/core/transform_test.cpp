// World poses kept by transforms: after any change of a transform or of a parent (a move, a turn, a
// new scale, a new parent, a parent switched off or destroyed) every world value read is the very
// float the parent chain gives when worked out afresh from the local values.
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/support/headless_world.h"

namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The world values of `t` from its local values alone, in the order the transform derives them.
struct Derived {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Matrix4x4 matrix;
};

Derived Derive(const Transform& t) {
    std::vector<const Transform*> chain;  // t first, the root last
    for (const Transform* p = &t; p != nullptr; p = p->parent()) chain.push_back(p);
    Derived d;
    d.position = t.localPosition();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Transform& p = *chain[i];
        d.position = p.localPosition() + p.localRotation() * (p.localScale() * d.position);
    }
    const Transform& root = *chain.back();
    d.rotation = root.localRotation();
    d.scale = root.localScale();
    auto localMatrix = [](const Transform& p) {
        return glm::translate(Matrix4x4(1.0f), p.localPosition()) * glm::mat4_cast(p.localRotation()) *
               glm::scale(Matrix4x4(1.0f), p.localScale());
    };
    d.matrix = localMatrix(root);
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        d.rotation = d.rotation * chain[i]->localRotation();
        d.scale = d.scale * chain[i]->localScale();
        d.matrix = d.matrix * localMatrix(*chain[i]);
    }
    return d;
}

// Reads every world value of every transform (so each keeps them), as the frame's readers would.
void ReadAll(const std::vector<Transform*>& all) {
    for (const Transform* t : all) {
        (void)t->position();
        (void)t->rotation();
        (void)t->lossyScale();
        (void)t->localToWorldMatrix();
    }
}

void ExpectFresh(const std::vector<Transform*>& all, const std::string& when) {
    for (const Transform* t : all) {
        const Derived d = Derive(*t);
        const std::string who = when + ": " + t->gameObject().name();
        EXPECT_EQ(t->position(), d.position) << who;
        EXPECT_EQ(t->rotation(), d.rotation) << who;
        EXPECT_EQ(t->lossyScale(), d.scale) << who;
        EXPECT_EQ(t->localToWorldMatrix(), d.matrix) << who;
        EXPECT_EQ(t->forward(), d.rotation * Vector3(0, 0, 1)) << who;
        EXPECT_EQ(t->TransformDirection(Vector3(1, 2, 3)), d.rotation * Vector3(1, 2, 3)) << who;
    }
}

class TransformTest : public tt::test::HeadlessWorld {
public:
    // root > a > b > c, and a second root `other` with a child `d`; every one placed, turned and
    // scaled unevenly so that no step of the chain is exact by accident.
    TransformTest() {
        root = &Make("root", nullptr);
        a = &Make("a", root);
        b = &Make("b", a);
        c = &Make("c", b);
        other = &Make("other", nullptr);
        d = &Make("d", other);
        all = {root, a, b, c, other, d};
    }

    Transform& Make(const std::string& name, Transform* parent) {
        Transform& t = GameObject::Create(name, parent).transform();
        const float k = static_cast<float>(name.size() + (parent != nullptr ? 3 : 1));
        t.SetLocalPosition({0.3f * k, -1.7f + k, 2.1f / k});
        t.SetLocalEulerAngles({11.0f * k, 37.0f + k, -23.0f / k});
        t.SetLocalScale({1.0f + 0.1f * k, 0.9f, 1.3f});
        return t;
    }

    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    Transform* c = nullptr;
    Transform* other = nullptr;
    Transform* d = nullptr;
    std::vector<Transform*> all;
};

TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeAboveAndBelow) {
    struct Change {
        const char* name;
        std::function<void(TransformTest&)> apply;
    };
    const Change changes[] = {
        {"root moves",
         [](TransformTest& f) {
             f.root->SetLocalPosition({4, 5, 6});
         }},
        {"root turns",
         [](TransformTest& f) {
             f.root->Rotate({0, 33, 0});
         }},
        {"root scales",
         [](TransformTest& f) {
             f.root->SetLocalScale({2, 0.5f, 3});
         }},
        {"middle moves in world",
         [](TransformTest& f) {
             f.a->SetPosition({-1, 2, -3});
         }},
        {"middle turns in world",
         [](TransformTest& f) {
             f.b->SetRotation(engine::quat::Euler({5, 6, 7}));
         }},
        {"leaf moves and turns",
         [](TransformTest& f) {
             f.c->SetPositionAndRotation({1, 1, 1}, engine::quat::Euler({0, 90, 0}));
         }},
        {"middle reparented keeping its world pose", [](TransformTest& f) { f.b->SetParent(f.d, true); }},
        {"middle reparented keeping its local pose",
         [](TransformTest& f) { f.a->SetParent(f.other, false); }},
        {"middle taken to the top", [](TransformTest& f) { f.b->SetParent(nullptr); }},
        {"old parent moves after its child left",
         [](TransformTest& f) {
             f.c->SetParent(f.d);
             ReadAll(f.all);
             f.b->Translate({0, 3, 0});
             f.a->Rotate({45, 0, 0});
         }},
        {"switched-off parent moves",
         [](TransformTest& f) {
             f.a->gameObject().SetActive(false);
             f.a->SetLocalPosition({9, 9, 9});
         }},
        {"leaf looks at a point",
         [](TransformTest& f) {
             f.c->LookAt({10, 0, 10});
         }},
    };
    for (const Change& change : changes) {
        // Every case on the same start: undo the previous one by hand.
        root->SetParent(nullptr);
        a->SetParent(root, false);
        b->SetParent(a, false);
        c->SetParent(b, false);
        d->SetParent(other, false);
        a->gameObject().SetActive(true);
        ExpectFresh(all, std::string("before ") + change.name);
        ReadAll(all);
        std::vector<std::uint64_t> versions;
        std::vector<Matrix4x4> matrices;
        for (const Transform* t : all) {
            versions.push_back(t->worldVersion());
            matrices.push_back(t->localToWorldMatrix());
        }
        change.apply(*this);
        ExpectFresh(all, change.name);
        // The same world version means the same world pose.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i]->worldVersion() != versions[i]) continue;
            EXPECT_EQ(all[i]->localToWorldMatrix(), matrices[i])
                << change.name << ": " << all[i]->gameObject().name();
        }
        EXPECT_NE(c->worldVersion(), versions[3]) << change.name << ": the leaf is below every change";
        // Read twice: a second read answers the same.
        ExpectFresh(all, std::string(change.name) + ", read again");
    }
}

// Counts the pose changes it is told of.
class PoseCounter : public engine::Component {
public:
    int told = 0;

protected:
    void OnWorldPoseChanged() override { ++told; }
};

// A watcher that names itself is the only one told while it is its object's only watcher; with a
// second watcher, or after one of two left, every component of the object is told, as when no
// watcher names itself.
TEST_F(TransformTest, AWatcherThatNamesItselfAloneIsToldWhileItIsTheOnlyOne) {
    GameObject& object = GameObject::Create("watched", root);
    auto& first = object.AddComponent<PoseCounter>();
    auto& second = object.AddComponent<PoseCounter>();
    Transform& t = object.transform();
    auto told = [&](const char* when, int a, int b) {
        first.told = second.told = 0;
        root->Translate({0, 1, 0});  // a parent's move is a change of the watched pose too
        t.Rotate({0, 5, 0});
        EXPECT_EQ(first.told, a) << when;
        EXPECT_EQ(second.told, b) << when;
    };
    told("nobody watches", 0, 0);
    t.AddPoseWatcher(&first);
    told("the first alone, named", 2, 0);
    t.AddPoseWatcher(&second);
    told("two watchers", 2, 2);
    t.RemovePoseWatcher(&second);
    told("one of two left", 2, 2);
    t.RemovePoseWatcher(&first);
    told("both left", 0, 0);
    t.AddPoseWatcher();
    told("one watcher, unnamed", 2, 2);
    t.RemovePoseWatcher();
    t.AddPoseWatcher(&second);
    told("the second alone, named", 0, 2);
}

TEST_F(TransformTest, ChildTakenOutOfADestroyedParentKeepsItsWorldPose) {
    ReadAll(all);
    const Vector3 before = c->position();
    c->SetParent(d, true);
    engine::DestroyImmediate(b->gameObject());
    ReadAll({root, a, c, other, d});
    ExpectFresh({root, a, c, other, d}, "after the destroy");
    EXPECT_NEAR(glm::distance(c->position(), before), 0.0f, 1e-4f);
    other->SetLocalPosition({0, -4, 0});
    ExpectFresh({root, a, c, other, d}, "new parent moved");
}

TEST_F(TransformTest, ChildrenOfADestroyedParentGoWithIt) {
    ReadAll(all);
    const engine::Ref<GameObject> leaf(&c->gameObject());
    engine::Destroy(b->gameObject());
    StepFrame();
    EXPECT_EQ(leaf.get(), nullptr);
    EXPECT_EQ(a->childCount(), 0);
    a->SetLocalPosition({1, 2, 3});
    ExpectFresh({root, a, other, d}, "after the destroy");
}

}  // namespace
