/*
 * Assembles characters, bricks, coins, the camera and the touch stick from engine objects and
 * components. Both character kinds go through BuildCharacter, which creates the body and its child
 * parts, then hands their addresses to the behaviour; BuildPlayer and BuildEnemy add what differs.
 * Tunable values come from CharacterSettings::Current and are copied when a builder runs, so later
 * changes to the settings reach only objects built afterwards. Register ties the four template
 * names to their builders, while the camera and the stick are built directly by their callers.
 */
#include "game/characters/character_templates.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/brick_behavior.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/character_auto_jump.h"
#include "game/characters/character_ground_check.h"
#include "game/characters/character_settings.h"
#include "game/characters/coin_behaviour.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/characters/visuals/character_model.h"
#include "game/world/visuals/world_meshes.h"

namespace CharacterTemplates {

namespace {

// Each call makes a new material. Characters therefore get a "Skin" of their own, while bricks and
// coins share one by keeping the result in a static.
std::shared_ptr<engine::Material> MakeMaterial(const char* name, const engine::Color& color) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Standard(), name);
    material->SetColor(color);
    return material;
}

// The character body both kinds share; returns the behaviour after wiring its parts.
template <typename Character>
Character& BuildCharacter(engine::Transform* parent, std::string_view name, const char* layerName,
                          const engine::Color& skinColor) {
    engine::GameObject& root = engine::GameObject::Create(std::string(name), parent);
    root.SetTag(std::string(name));
    // The layer matters beyond physics: CoinBehaviour::OnTriggerEnter compares it with "Player"
    // and "Enemy" to decide whether a touch pays out, so the layer name must stay one of those
    // two.
    root.SetLayer(engine::LayerMask::NameToLayer(layerName));

    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(1.0f);
    // Contacts must not tip the capsule over. An opponent's facing is applied to the Graphics
    // child instead, so the body itself need not turn.
    body.SetFreezeRotation(true);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>(kCapsuleRadius, kCapsuleHeight);
    // The centre sits at half the height: with 1.0 it is at 0.5, so the capsule spans 0 to 1 above
    // the root and the root's origin is at the feet.
    capsule.SetCenter({0.0f, kCapsuleHeight * 0.5f, 0.0f});

    // Parts that must turn with the visible body hang from Graphics: the front sensor and the
    // backpack. The ground sensor and the nickname hang from the root, so turning the model does
    // not move them.
    engine::GameObject& graphics = engine::GameObject::Create("Graphics", &root.transform());
    const tt::visuals::CharacterModel model =
        tt::visuals::CharacterModel::Build(graphics.transform(), MakeMaterial("Skin", skinColor));
    graphics.AddComponent<engine::Animator>();

    // Left at the root's origin, because the sensor looks up the cell under its own position and
    // that has to be the point at the feet.
    engine::GameObject& groundCheck = engine::GameObject::Create("GroundCheck", &root.transform());
    auto& ground = groundCheck.AddComponent<CharacterGroundCheck>();

    engine::GameObject& front = engine::GameObject::Create("AutoJump", &graphics.transform());
    // The centre lies 0.45 ahead, 0.15 beyond the capsule's 0.3 radius, so the sensor meets an
    // obstacle before the body does. Keep this offset above the radius if either changes.
    front.transform().SetLocalPosition({0.0f, CharacterAutoJump::kRadius, 0.45f});
    auto& autoJump = front.AddComponent<CharacterAutoJump>();

    engine::GameObject& pack = engine::GameObject::Create("Backpack", &graphics.transform());
    // Negative z is behind the model, opposite the front sensor, so the load is carried on the
    // back.
    pack.transform().SetLocalPosition({0.0f, 0.42f, -0.2f});
    pack.transform().SetLocalScale(engine::Vector3(BackpackBehavior::kFlightScale));
    auto& backpack = pack.AddComponent<BackpackBehavior>();

    engine::GameObject& label = engine::GameObject::Create("Nickname", &root.transform());
    // Placed relative to the model's height, so the label keeps its 0.45 gap above the head if the
    // model is resized.
    label.transform().SetLocalPosition({0.0f, tt::visuals::CharacterModel::kHeight + 0.45f, 0.0f});
    auto& text = label.AddComponent<engine::TextLabel3D>();
    text.SetSize(0.3f);
    // White on a dark plate reads over pale and dark tiles alike; hidden behind a storey in front.
    text.SetOutlineColor(engine::Color::clear());
    text.SetBackingColor({0.06f, 0.08f, 0.14f, 0.72f});
    text.SetDepthTest(true);

    const CharacterSettings& settings = CharacterSettings::Current();
    auto& character = root.AddComponent<Character>();
    // The behaviour gets plain pointers to components in its own child objects. Removing or
    // replacing one of those children means updating the matching field here as well.
    character.characterGroundCheck = &ground;
    character.characterAutoJump = &autoJump;
    character.playerGraphics = &graphics.transform();
    character.productSettings.skin = model.skinRenderers;
    character.productSettings.hatHolder = model.hatHolder;
    character.movementSpeed = settings.movementSpeed;
    character.jumpForce = settings.jumpForce;
    character.backpack = &backpack;
    character.minBricksAmountAfterRevive = settings.minBricksAmountAfterRevive;
    character.nicknameText = &text;
    return character;
}

}  // namespace

engine::GameObject& BuildPlayer(engine::Transform* parent) {
    auto& player = BuildCharacter<PlayerBehaviour>(parent, kPlayer, "Player", {0.25f, 0.55f, 0.95f, 1.0f});
    // The outline goes on the Graphics object, which BuildCharacter has already stored in
    // playerGraphics, so that pointer can be used at once.
    auto& outline = player.playerGraphics->gameObject().AddComponent<engine::MeshOutline>();
    outline.SetColor({0.05f, 0.05f, 0.08f, 1.0f});
    return player.gameObject();
}

engine::GameObject& BuildEnemy(engine::Transform* parent) {
    auto& enemy = BuildCharacter<EnemyBehaviour>(parent, kEnemy, "Enemy", {0.93f, 0.36f, 0.33f, 1.0f});
    const CharacterSettings& settings = CharacterSettings::Current();
    // EnemyBehaviour takes its route steps from aiSettings.speed, not from the movementSpeed that
    // BuildCharacter copied; tuning an opponent's walk means changing the "enemy" section.
    enemy.aiSettings = settings.enemy;
    enemy.rotationSpeed = settings.enemyRotationSpeed;
    return enemy.gameObject();
}

engine::GameObject& BuildBrick(engine::Transform* parent) {
    // Created on the first call and shared by every brick from then on, so changing the colour of
    // this material recolours all of them.
    static const auto material = MakeMaterial("Brick", {0.80f, 0.42f, 0.25f, 1.0f});
    static const auto multyMaterial = MakeMaterial("Multy Brick", {0.98f, 0.78f, 0.22f, 1.0f});
    static const auto mesh = tt::visuals::Brick();  // one mesh for every brick: one draw for all

    engine::GameObject& root = engine::GameObject::Create(std::string(kBrick), parent);
    root.AddComponent<engine::MeshRenderer>(mesh, material);
    auto& trigger = root.AddComponent<engine::BoxCollider>(engine::Vector3(0.34f, 0.14f, 0.17f));
    // The box is 0.14 tall and centred at 0.07, so it spans 0 to 0.14 and stands on the root's
    // origin instead of sinking halfway into the tile.
    trigger.SetCenter({0.0f, 0.07f, 0.0f});
    trigger.SetIsTrigger(true);

    // A multy brick shows as a small stack of golden bricks.
    engine::GameObject& multy = engine::GameObject::Create("MultyVisuals", &root.transform());
    for (int i = 1; i <= 2; ++i) {
        engine::GameObject& extra = engine::GameObject::Create("Extra", &multy.transform());
        // Each extra brick is one brick height further up and a quarter turn further round: the
        // first at 0.14 and 90 degrees, the second at 0.28 and 180 degrees. The root's own brick
        // is the bottom of the stack, and the trigger covers only that one.
        extra.transform().SetLocalPosition({0.0f, 0.14f * static_cast<float>(i), 0.0f});
        extra.transform().SetLocalEulerAngles({0.0f, 90.0f * static_cast<float>(i), 0.0f});
        extra.AddComponent<engine::MeshRenderer>(mesh, multyMaterial);
    }
    // A new brick starts as a plain one; the stack stays hidden until it is switched on through
    // multyVisuals.
    multy.SetActive(false);

    auto& brick = root.AddComponent<BrickBehavior>();
    brick.trigger = &trigger;
    brick.multyVisuals = &multy;
    return root;
}

engine::GameObject& BuildCoin(engine::Transform* parent) {
    static const auto material = MakeMaterial("Coin", {1.0f, 0.82f, 0.18f, 1.0f});
    static const auto mesh = tt::visuals::Coin();
    engine::GameObject& root = engine::GameObject::Create(std::string(kCoin), parent);
    auto& box = root.AddComponent<engine::BoxCollider>(engine::Vector3(0.45f, 0.5f, 0.45f));
    // The trigger is 0.5 tall around 0.35, so it reaches from 0.1 to 0.6 above the tile, with its
    // centre on the coin model's position.
    box.SetCenter({0.0f, 0.35f, 0.0f});
    box.SetIsTrigger(true);
    // The mesh sits on a child because CoinBehaviour shrinks only this holder when the coin is
    // picked, while the spin turns the root. OnEnable can then restore the scale for reuse without
    // touching the root.
    engine::GameObject& holder = engine::GameObject::Create("Graphics", &root.transform());
    holder.transform().SetLocalPosition({0.0f, 0.35f, 0.0f});
    holder.AddComponent<engine::MeshRenderer>(mesh, material);
    auto& coin = root.AddComponent<CoinBehaviour>();
    coin.graphicHolder = &holder.transform();
    return root;
}

void Register() {
    engine::Templates::Register(engine::Template(std::string(kPlayer), BuildPlayer));
    engine::Templates::Register(engine::Template(std::string(kEnemy), BuildEnemy));
    engine::Templates::Register(engine::Template(std::string(kBrick), BuildBrick));
    engine::Templates::Register(engine::Template(std::string(kCoin), BuildCoin));
}

CameraBehavior& BuildCamera(engine::Transform* parent) {
    const CharacterSettings& settings = CharacterSettings::Current();
    engine::GameObject& object = engine::GameObject::Create("Main Camera", parent);
    object.SetTag("MainCamera");
    object.transform().SetEulerAngles(settings.cameraRotation);
    // Position and angles are set in world space, so a parent's own transform does not shift the
    // start view. Using the offset as the position places the camera as if its target stood at the
    // world origin.
    object.transform().SetPosition(settings.cameraPositionOffset);
    object.AddComponent<engine::Camera>();
    auto& follow = object.AddComponent<CameraBehavior>();
    follow.positionOffset = settings.cameraPositionOffset;
    return follow;
}

Korvane::FloatingJoystick& BuildJoystick(engine::Transform& canvasTransform) {
    const CharacterSettings& settings = CharacterSettings::Current();
    engine::RectTransform& area = engine::CreateUIObject("Joystick", &canvasTransform);
    // Anchors and pivot are all at the bottom centre, so the area grows 540 to each side and 900
    // upwards from the middle of the canvas's lower edge.
    area.SetAnchorMin({0.5f, 0.0f});
    area.SetAnchorMax({0.5f, 0.0f});
    area.SetPivot({0.5f, 0.0f});
    area.SetSizeDelta({1080.0f, 900.0f});
    area.SetAnchoredPosition({0.0f, 0.0f});
    auto& areaImage = area.gameObject().AddComponent<engine::Image>();
    // The image is invisible but keeps its raycast setting, unlike the three images below, which
    // give theirs up. Touches anywhere in the area therefore land on the object that carries the
    // stick.
    areaImage.SetColor(engine::Color::clear());

    engine::RectTransform& base = engine::CreateUIObject("Background", &area);
    base.SetAnchorMin({0.0f, 0.0f});
    base.SetAnchorMax({0.0f, 0.0f});
    base.SetSizeDelta({300.0f, 300.0f});
    // Measured from the area's lower left corner: 540 is half of the 1080 width, so this must
    // change together with the area's size.
    base.SetAnchoredPosition({540.0f, 330.0f});
    auto& baseImage = base.gameObject().AddComponent<engine::Image>();
    baseImage.SetShape(engine::ImageShape::Circle);
    baseImage.SetRaycastTarget(false);

    // A child of the base, so the knob follows wherever the base is moved.
    engine::RectTransform& knob = engine::CreateUIObject("Handle", &base);
    knob.SetSizeDelta({130.0f, 130.0f});
    auto& knobImage = knob.gameObject().AddComponent<engine::Image>();
    knobImage.SetShape(engine::ImageShape::Circle);
    knobImage.SetRaycastTarget(false);

    engine::RectTransform& hint = engine::CreateUIObject("Pointer", &area);
    hint.SetAnchorMin({0.0f, 0.0f});
    hint.SetAnchorMax({0.0f, 0.0f});
    hint.SetSizeDelta({90.0f, 90.0f});
    // This is 60 right of and 50 below the base's position. The hint is a child of the area, so
    // moving the base does not carry it along.
    hint.SetAnchoredPosition({600.0f, 280.0f});
    auto& hintImage = hint.gameObject().AddComponent<engine::Image>();
    hintImage.SetShape(engine::ImageShape::Ring);
    hintImage.SetRaycastTarget(false);

    auto& stick = area.gameObject().AddComponent<Korvane::FloatingJoystick>();
    stick.handleRange = settings.joystickHandleRange;
    stick.deadZone = settings.joystickDeadZone;
    stick.backgroundImage = &baseImage;
    stick.handleImage = &knobImage;
    stick.pointerObject = &hint.gameObject();
    return stick;
}

}  // namespace CharacterTemplates
