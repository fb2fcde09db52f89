// The drawing API without any GL: materials and property blocks, the draw lists, the camera's
// projection, the animator's poses, particles and the procedural meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/render/null/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/text_label_3d.h"
#include "game/characters/visuals/character_model.h"
#include "game/world/visuals/world_meshes.h"
#include "tests/support/headless_world.h"

namespace {

using namespace engine;

// Fixture for the tests that need a world of game objects. Its two helpers return the component
// rather than the object; the object is reached through it.
class RenderApi : public tt::test::HeadlessWorld {
protected:
    Camera& MakeCamera(Vector3 position, Vector3 euler) {
        GameObject& go = GameObject::Create("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
    // The shared material may be null: tests that pass nullptr then call material(), which gives
    // the renderer one of its own.
    MeshRenderer& MakeTile(Vector3 position, const std::shared_ptr<Mesh>& mesh,
                           const std::shared_ptr<Material>& shared) {
        GameObject& go = GameObject::Create("Tile");
        go.transform().SetPosition(position);
        return go.AddComponent<MeshRenderer>(mesh, shared);
    }
};

TEST_F(RenderApi, OwnMaterialIsCopiedOnFirstUseAndSharedSkinsSwapTogether) {
    auto shared = std::make_shared<Material>(Shader::Standard(), "Tile");
    auto mesh = tt::visuals::HexTile();
    MeshRenderer& a = MakeTile({0, 0, 0}, mesh, shared);
    MeshRenderer& b = MakeTile({1.02f, 0, 0}, mesh, shared);
    // The first call to material() copies the shared material and points this renderer at the
    // copy. The red therefore stays with a, while the shared material keeps its white and b still
    // refers to it. Writing through sharedMaterial() instead would recolour both tiles.
    a.material().SetColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(a.material().color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial().get(), shared.get());
    EXPECT_EQ(a.material().name(), "Tile (Instance)");

    GameObject& character = GameObject::Create("Character");
    auto skin = std::make_shared<Material>(Shader::Standard(), "Red");
    const auto model = tt::visuals::CharacterModel::Build(character.transform(), skin);
    ASSERT_GE(model.skinRenderers.size(), 6u);
    auto blue = std::make_shared<Material>(Shader::Standard(), "Blue");
    // SetSkin swaps the shared material pointer on the listed renderers, so one call recolours the
    // whole skin without copying a material per part.
    model.SetSkin(blue);
    for (MeshRenderer* r : model.skinRenderers) EXPECT_EQ(r->sharedMaterial().get(), blue.get());
    EXPECT_NE(model.hatHolder, nullptr);
    EXPECT_EQ(model.hatHolder->parent(), model.head);
}

TEST_F(RenderApi, ResolvedColourMultipliesTintAndAlphaWithBlockOverMaterial) {
    // Property names turn into integer ids, and the same name has to give the same id on later
    // calls. The setters below take these ids in place of the strings.
    const int color = Shader::PropertyToID("_Color"), alpha = Shader::PropertyToID("_Alpha"),
              tint = Shader::PropertyToID("_Tint");
    EXPECT_EQ(color, ShaderProperty::Color());
    EXPECT_EQ(Shader::PropertyToID("_Glow"), Shader::PropertyToID("_Glow"));
    EXPECT_NE(Shader::PropertyToID("_Glow"), color);

    struct Case {
        Color materialColor;
        float materialAlpha;
        bool blockTint;
        float blockAlpha;  // < 0: not in the block
        Color expected;
        bool transparent;
    };
    // Final alpha is colour alpha times _Alpha: in the last row 0.5 * 0.5 = 0.25. A tint
    // multiplies the colour, so white under a 0.5 tint becomes 0.5 grey. In the fourth row the
    // alpha of 0.25 comes from the property block, and the material itself stays at 1.
    const Case cases[] = {
        {{1, 0.5f, 0.2f, 1}, 1.0f, false, -1.0f, {1, 0.5f, 0.2f, 1}, false},
        {{1, 0.5f, 0.2f, 1}, 0.5f, false, -1.0f, {1, 0.5f, 0.2f, 0.5f}, true},
        {{1, 1, 1, 1}, 1.0f, true, -1.0f, {0.5f, 0.5f, 0.5f, 1}, false},
        {{1, 1, 1, 1}, 1.0f, false, 0.25f, {1, 1, 1, 0.25f}, true},
        {{1, 1, 1, 0.5f}, 0.5f, false, -1.0f, {1, 1, 1, 0.25f}, true},
    };
    auto mesh = meshes::Box({1, 1, 1});
    for (const Case& c : cases) {
        MeshRenderer& r = MakeTile({0, 0, 0}, mesh, nullptr);
        r.material().SetColor(color, c.materialColor);
        r.material().SetFloat(alpha, c.materialAlpha);
        MaterialPropertyBlock block;
        if (c.blockTint) block.SetColor(tint, Color(0.5f, 0.5f, 0.5f, 1));
        if (c.blockAlpha >= 0.0f) block.SetFloat(alpha, c.blockAlpha);
        // The block is handed over after it has been filled in; rows that set neither value pass
        // an empty block, which has to leave the material's colour as it was.
        r.SetPropertyBlock(block);
        const Color got = r.ResolvedColor();
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-6f);
        // Transparency is decided from the resolved colour, not from the material alone, so an
        // alpha that comes from the block also moves the renderer to the blended pass.
        EXPECT_EQ(r.ResolvedTransparent(got), c.transparent);
    }
}

TEST_F(RenderApi, TilesOfOneMeshDrawAsOneBatchAndFadingOnesSortBackToFront) {
    Camera& camera = MakeCamera({0, 10, -12}, {40, 0, 0});
    auto mesh = tt::visuals::HexTile();
    auto shared = std::make_shared<Material>();
    // Columns run from x = -4.08 to 3.06 and the 50 rows reach z = 43.12, inside the view. The
    // trailing material() call gives each tile its own copy, so the single batch expected below
    // cannot come from tiles merely sharing one material pointer.
    for (int i = 0; i < 400; ++i)
        MakeTile({(i % 8 - 4) * 1.02f, 0, (i / 8) * 0.88f}, mesh, shared).material();
    MeshRenderer& nearFade = MakeTile({0, 0, 0}, mesh, shared);
    MeshRenderer& farFade = MakeTile({0, 0, 8}, mesh, shared);
    MeshRenderer& gone = MakeTile({1, 0, 4}, mesh, shared);
    // Alpha 0.5 sends a tile to the transparent list. Alpha 0 drops it altogether: it is in
    // neither the 400 opaque instances nor the two transparent ones, and it is not counted as
    // culled either.
    nearFade.material().SetFloat("_Alpha", 0.5f);
    farFade.material().SetFloat("_Alpha", 0.5f);
    gone.material().SetFloat("_Alpha", 0.0f);
    MakeTile({0, 0, -100}, mesh, shared);  // behind the camera: culled
    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition({0, 0, 2});
    const auto model = tt::visuals::CharacterModel::Build(player.transform());
    player.AddComponent<MeshOutline>();

    FrameBuilder frame;
    // The aspect ratio is passed in, so the frame is built for a 9:16 portrait view whatever the
    // screen size is.
    frame.Build(camera, RenderRegistry::Of(world()), 9.0f / 16.0f);
    int tileBatches = 0;
    for (const DrawBatch& b : frame.opaqueBatches)
        if (b.mesh == mesh.get()) {
            ++tileBatches;
            EXPECT_EQ(b.count, 400);
        }
    EXPECT_EQ(tileBatches, 1);
    ASSERT_EQ(frame.transparentInstances.size(), 2u);
    // The farther tile comes first because blending mixes with what is already drawn; in the other
    // order the near tile would not show the far one through it.
    EXPECT_GT(frame.transparentInstances[0].distance, frame.transparentInstances[1].distance);
    EXPECT_EQ(frame.transparentBatches.size(), 1u);
    EXPECT_EQ(frame.culled, 1);
    int outlined = 0;
    for (const DrawBatch& b : frame.outlineBatches) outlined += b.count;
    EXPECT_EQ(outlined, static_cast<int>(model.skinRenderers.size()) + 2);  // the eyes too

    player.GetComponent<MeshOutline>()->SetEnabled(false);
    // Building again with the same FrameBuilder must start from empty lists, or the outlines of
    // the previous build would still be there.
    frame.Build(camera, RenderRegistry::Of(world()), 9.0f / 16.0f);
    EXPECT_TRUE(frame.outlineBatches.empty());
}

TEST_F(RenderApi, RegistryForgetsDestroyedAndSkipsInactiveRenderers) {
    auto mesh = meshes::Box({1, 1, 1});
    MeshRenderer& a = MakeTile({0, 0, 0}, mesh, nullptr);
    MeshRenderer& b = MakeTile({0, 0, 0}, mesh, nullptr);
    MakeTile({0, 0, 0}, mesh, nullptr);
    EXPECT_EQ(RenderRegistry::Of(world()).renderers.size(), 3u);
    // The count is read after a step because destruction is carried out by the frame, not relied
    // on at the call. A destroyed renderer left in the registry would be a dangling entry for the
    // next frame build.
    Destroy(a.gameObject());
    StepFrame();
    EXPECT_EQ(RenderRegistry::Of(world()).renderers.size(), 2u);
    b.gameObject().SetActive(false);
    EXPECT_FALSE(b.isVisible());
}

TEST_F(RenderApi, CameraProjectsAheadToCentreAndRightToTheRightHalf) {
    // Half of 540 by 960 is the (270, 480) expected for a point straight ahead.
    Screen::SetSize(540, 960);
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 ahead = camera.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 270.0f, 0.01f);
    EXPECT_NEAR(ahead.y, 480.0f, 0.01f);
    // The z of a screen point is the distance along the view direction, so a point behind the
    // camera gives a negative z. Screen y grows upwards, as the point two units up shows.
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreenPoint({2, 0, 10}).x, 270.0f);
    EXPECT_GT(camera.WorldToScreenPoint({0, 2, 10}).y, 480.0f);
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -10}).z, 0.0f);
    // The inverse direction: the screen centre has to lead back to a ray along +z.
    const Ray ray = camera.ScreenPointToRay({270.0f, 480.0f});
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4f);
    EXPECT_EQ(Camera::main(), &camera);
}

// A label keeps its measured width: after every change of what it is measured from (the text, the
// boldness, the pixel height asked for) it must be what the atlas measures afresh.
TEST_F(RenderApi, LabelWidthFollowsItsTextBoldnessAndPixelHeight) {
    GameObject& go = GameObject::Create("Name");
    auto& label = go.AddComponent<TextLabel3D>();
    label.SetText("Ana");
    // Measures straight from the atlas, past the width the label keeps. The middle argument
    // selects the bold face when it is 1.
    const auto fresh = [&](float pixels) {
        return GlyphAtlas::Shared().MeasureWidth(label.text(), label.bold() ? 1 : 0, pixels);
    };
    float last = label.MeasuredWidth(56.0f);
    EXPECT_EQ(last, fresh(56.0f));
    // The order matters, since each step must alter the width left by the one before. A label
    // starts out bold, so the second step turns boldness off; the fourth turns it on again for the
    // short name.
    const std::function<void()> changes[] = {
        [&] { label.SetText("Bartholomew"); },
        [&] { label.SetBold(false); },
        [&] { label.SetText("Ana"); },
        [&] { label.SetBold(true); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const float now = label.MeasuredWidth(56.0f);
        EXPECT_EQ(now, fresh(56.0f)) << "change " << i;
        EXPECT_NE(now, last) << "change " << i << " must change the width for this case to mean anything";
        last = now;
    }
    // Switching between 24 and 56 pixels catches a kept width being returned for a height it was
    // not measured at, including on the way back to 56.
    EXPECT_EQ(label.MeasuredWidth(24.0f), fresh(24.0f));
    EXPECT_NE(label.MeasuredWidth(24.0f), label.MeasuredWidth(56.0f));
    EXPECT_EQ(label.MeasuredWidth(56.0f), fresh(56.0f));
}

// The camera keeps its matrices between calls: after any change of what they come from (its own
// pose, a parent's, the lens, the screen's shape) they must be what that state gives afresh.
TEST_F(RenderApi, CameraMatricesFollowEveryChangeOfPoseLensAndScreen) {
    Screen::SetSize(540, 960);
    GameObject& rig = GameObject::Create("Rig");
    Camera& camera = MakeCamera({0, 5, -8}, {30, 0, 0});
    camera.transform().SetParent(&rig.transform(), true);
    // The comparison is bit for bit, so the expected matrices have to be computed with the same
    // operations in the same order as the camera's. Rewriting either side in a mathematically
    // equal form can change the last bits and fail the test.
    auto same = [](const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Works out both matrices from the current state and compares them with the camera's. The
    // label names the change just made, so a failure tells which one was missed.
    auto check = [&](const char* after) {
        const Transform& t = camera.transform();
        // The view matrix undoes the camera's position, then its rotation (the conjugate of a unit
        // quaternion is its inverse), then flips z. The flip is needed because the engine looks
        // along +z while glm::perspective looks along -z: a point 10 ahead ends up at z = -10.
        const Matrix4x4 view = glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) *
                               glm::mat4_cast(glm::conjugate(t.rotation())) *
                               glm::translate(Matrix4x4(1.0f), -t.position());
        const Matrix4x4 projection = glm::perspective(camera.fieldOfView() * math::Deg2Rad, camera.aspect(),
                                                      camera.nearClipPlane(), camera.farClipPlane());
        // The first read may recompute the matrices; the second has to return the same from what
        // was kept.
        for (int read = 0; read < 2; ++read) {
            EXPECT_TRUE(same(camera.worldToCameraMatrix(), view)) << after;
            EXPECT_TRUE(same(camera.projectionMatrix(), projection)) << after;
        }
        // An explicit aspect must not replace the kept projection. If it did, the next check would
        // see it after a change that leaves the projection alone, such as moving the parent.
        EXPECT_TRUE(same(camera.projectionMatrix(0.5f),
                         glm::perspective(camera.fieldOfView() * math::Deg2Rad, 0.5f, camera.nearClipPlane(),
                                          camera.farClipPlane())))
            << after;
    };
    check("first read");
    // Only the rig is touched here, so the camera has to notice that its world pose changed
    // through its parent.
    rig.transform().SetPosition({3, 0, 1});
    check("the parent moved");
    rig.transform().SetEulerAngles({0, 90, 0});
    check("the parent turned");
    camera.transform().SetLocalPosition({0, 2, -4});
    check("the camera moved");
    camera.transform().SetParent(nullptr, false);
    check("the camera left its parent");
    camera.SetFieldOfView(45.0f);
    check("a new field of view");
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(200.0f);
    check("new clip planes");
    // The aspect goes from 0.5625 to about 1.78 without a call on the camera, so the projection
    // has to follow the screen by itself.
    Screen::SetSize(960, 540);
    check("a landscape screen");
}

TEST_F(RenderApi, AnimatorPicksPoseFromParameters) {
    GameObject& go = GameObject::Create("Graphics");
    tt::visuals::CharacterModel::Build(go.transform());
    Animator& animator = go.AddComponent<Animator>();
    EXPECT_EQ(Animator::StringToHash("Run"), Animator::StringToHash("Run"));
    // Parameter names are case-sensitive, so a misspelt capital addresses a different parameter.
    EXPECT_NE(Animator::StringToHash("isGrounded"), Animator::StringToHash("IsGrounded"));

    // Grounded is set first because an animator that is not grounded takes the Fall pose, as the
    // end of this test shows.
    animator.SetBool("isGrounded", true);
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Idle);
    animator.SetBool("Movement", true);
    animator.SetFloat("Run", 1.0f);
    // The leg's turn is taken before the run starts, so that the comparison after ten steps (0.2
    // s) measures the swing itself.
    const Quaternion legRest = go.transform().Find("LegL")->localRotation();
    for (int i = 0; i < 10; ++i) animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Run);
    EXPECT_GT(quat::Angle(go.transform().Find("LegL")->localRotation(), legRest), 1.0f);

    animator.SetTrigger("Jump");
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Jump);
    // Evaluate uses up the trigger when it starts the jump; left set, it would start another one.
    EXPECT_FALSE(animator.GetTrigger(Animator::StringToHash("Jump")));
    // After 30 steps, 0.6 s, the jump pose has run out. Movement is still set, so the animator
    // goes back to Run without a new call.
    for (int i = 0; i < 30; ++i) animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Run);
    animator.SetBool("isGrounded", false);
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Fall);
    animator.SetTrigger("Win");
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Win);
}

// The fall flag outranks running; a win trigger becomes a held flag that outranks everything, and a
// jump trigger met meanwhile is still used up.
TEST_F(RenderApi, AnimatorHoldsAWinAndUsesUpJumps) {
    GameObject& go = GameObject::Create("Graphics");
    tt::visuals::CharacterModel::Build(go.transform());
    Animator& animator = go.AddComponent<Animator>();
    animator.SetBool("isGrounded", true);
    animator.SetBool("Movement", true);
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Run);
    animator.SetBool("Fall", true);
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Fall);
    animator.SetBool("Fall", false);
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Run);
    animator.SetTrigger("Win");
    for (int i = 0; i < 3; ++i) {
        animator.Evaluate(0.02f);
        EXPECT_EQ(animator.currentPose(), Animator::Pose::Win) << i;
        EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Win"))) << i;
    }
    // A trigger left waiting during the win would still be pending at a later evaluation.
    animator.SetTrigger("Jump");
    animator.Evaluate(0.02f);
    EXPECT_EQ(animator.currentPose(), Animator::Pose::Win);
    EXPECT_FALSE(animator.GetTrigger(Animator::StringToHash("Jump")));
}

// A part whose swing has come to rest is not written again; one turned by other code meanwhile is
// put back to the pose's turn, and a rebound animator turns its parts from their new rest.
TEST_F(RenderApi, AnimatorLeavesRestingPartsAloneAndPutsBackOnesTurnedByOthers) {
    GameObject& go = GameObject::Create("Graphics");
    tt::visuals::CharacterModel::Build(go.transform());
    Animator& animator = go.AddComponent<Animator>();
    animator.SetBool("isGrounded", true);
    Transform& head = *go.transform().Find("Body/Head");
    Transform& leg = *go.transform().Find("LegL");
    // Idle: the head never swings and the legs settle.
    for (int i = 0; i < 2000; ++i) animator.Evaluate(0.02f);
    // By now 2000 steps of 0.02 s, 40 s of animation, have passed, so the leg's easing has come to
    // rest and its exact rotation can be kept for comparison.
    const Quaternion legRested = leg.localRotation();
    // The version changes when the local pose is written, so equal numbers after one more step
    // show that the write was skipped, not just that the same value was written again.
    const std::uint32_t headVersion = head.localVersion(), legVersion = leg.localVersion();
    animator.Evaluate(0.02f);
    EXPECT_EQ(head.localVersion(), headVersion);
    EXPECT_EQ(leg.localVersion(), legVersion);

    leg.SetLocalRotation(quat::Euler(0.0f, 0.0f, 25.0f));
    animator.Evaluate(0.02f);
    // The comparison is exact: the animator has to restore the very rotation it had settled on,
    // not ease back towards it.
    EXPECT_EQ(std::memcmp(&leg.localRotation(), &legRested, sizeof legRested), 0);

    const Quaternion newRest = quat::Euler(0.0f, 30.0f, 0.0f);
    leg.SetLocalRotation(newRest);
    // Rebind takes the current rotations as the new rest pose. Without it the next step would turn
    // the leg back, as just shown.
    animator.Rebind();
    animator.Evaluate(0.02f);
    EXPECT_LT(quat::Angle(leg.localRotation(), newRest), 0.01f);
}

TEST_F(RenderApi, ParticleBurstFallsFadesAndEnds) {
    GameObject& go = GameObject::Create("Sparkle");
    go.transform().SetPosition({0, 1, 0});
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // Count and lifetime are set before Play, because Play emits the burst at once: all 20
    // particles exist before a frame has run.
    ps.SetBurstCount(20);
    ps.SetLifetime(0.5f);
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 20);
    EXPECT_TRUE(ps.isPlaying());
    const float startAlpha = ps.ColorAt(ps.particles()[0]).a;
    StepSeconds(0.2);
    // This has to be an ASSERT, since the next line reads the first particle.
    ASSERT_GT(ps.particleCount(), 0);
    EXPECT_LT(ps.ColorAt(ps.particles()[0]).a, startAlpha);
    // With the 0.2 s before, 0.6 s have passed, more than the 0.5 s lifetime, so the burst is
    // over.
    StepSeconds(0.4);
    EXPECT_FALSE(ps.isPlaying());
    // A request far above the limit is cut to kMaxParticles. Deactivating the object then drops
    // the particles at once, without a step.
    ps.Emit(100000);
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kMaxParticles);
    go.SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
}

// Every triangle must face the way its vertex normals point, or culling drops visible faces.
void ExpectOutwardWinding(const Mesh& mesh) {
    SCOPED_TRACE(mesh.name());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    // Faces are counted instead of checked one by one, so a mesh wound the wrong way gives one
    // failure with a number.
    int wrong = 0, faces = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Indices are checked before they are used to read positions and normals; the ASSERT
        // leaves the helper on a bad one.
        ASSERT_LT(std::max({a, b, c}), mesh.positions.size());
        // The cross product of two edges points towards the side from which a, b, c run
        // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        const Vector3 n =
            glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (glm::length(n) < 1e-9f) continue;  // degenerate (cone tip, sphere pole)
        ++faces;
        // The sum of the three vertex normals serves as the face's direction; only the sign
        // counts, so it need not be averaged. A right angle counts as wrong too.
        if (glm::dot(n, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) <= 0.0f) ++wrong;
    }
    // Keeps a mesh that is empty or wholly degenerate from passing with zero wrong faces.
    EXPECT_GT(faces, 0);
    EXPECT_EQ(wrong, 0);
}

TEST(ProceduralMeshes, TrianglesFaceOutward) {
    for (const auto& mesh :
         {tt::visuals::HexTile(), tt::visuals::Brick(), tt::visuals::Coin(), meshes::Plane(10, 4),
          meshes::Box({1, 2, 3}), meshes::Sphere(1), meshes::Cylinder(1, 2), meshes::Cone(1, 2),
          meshes::Torus(1, 0.3f), meshes::Capsule(0.5f, 2)})
        ExpectOutwardWinding(*mesh);
}

TEST(ProceduralMeshes, HexTileFitsTheGridPitchWithAFlatTop) {
    const auto tile = tt::visuals::HexTile();
    // Extents are half sizes, so twice x is the full width. Rows of hexagons with their points
    // along z lie 1.5 half-lengths apart, which is why z is multiplied by 1.5 and not by 2.
    const Bounds& b = tile->bounds();
    EXPECT_NEAR(b.max().y, 0.0f, 1e-6f);
    // Flat sides face ±x: the width across them stays inside the column pitch.
    EXPECT_LE(b.extents.x * 2.0f, Korvane::HexGrid::HEX_WIDTH);
    // The lower bound keeps the gap between neighbouring tiles under 0.03.
    EXPECT_GT(b.extents.x * 2.0f, Korvane::HexGrid::HEX_WIDTH - 0.03f);
    // Points face ±z; with odd rows shifted half a column, neighbouring rows interlock without overlap.
    EXPECT_LE(b.extents.z * 1.5f, Korvane::HexGrid::HEX_HEIGHT);
    int top = 0;
    for (size_t i = 0; i < tile->positions.size(); ++i)
        if (tile->normals[i].y > 0.99f) {
            ++top;
            EXPECT_NEAR(tile->positions[i].y, 0.0f, 1e-6f);
        }
    // At least the six corners must have been found, or the flatness check in the loop could have
    // passed on no vertices.
    EXPECT_GE(top, 6);
}

TEST(NullRendererTest, ScreenshotReportsThatNothingIsDrawn) {
    tt::test::TempFolder folder;
    engine::LogCapture log;
    NullRenderer renderer;
    // Without a picture to save, the call has to report failure, leave no file behind and warn
    // once, so a caller cannot take it for a saved screenshot.
    EXPECT_FALSE(renderer.Screenshot(folder.path() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.png"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Renderer]"), 1);
}

}  // namespace
