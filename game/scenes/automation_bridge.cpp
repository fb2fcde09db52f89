/*
 * Turns the running game's state into one JSON object and carries out the automation port's
 * commands on the game's own controls. AutomationState joins the objects made by the small
 * builders above it, which put null, zero or empty values where a controller they test for does
 * not exist. A press enters at PressButton, which first looks for an open modal panel, then hands
 * store tabs and cells to PressStoreControl and other handlers to UIController. Commands that
 * return a string report failure by its text and success by an empty one. Nothing is kept here
 * between calls.
 */
#include "game/scenes/automation_bridge.h"

#include "engine/core/game_object.h"
#include "engine/platform/ads/mobile_ads.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/ad_video_overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "framework/audio/audio_controller.h"
#include "framework/prefs/prefs_settings.h"
#include "game/characters/ai_controller.h"
#include "game/characters/backpack_behavior.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/scenes/autoplay_bot.h"
#include "game/store/store_controller.h"
#include "game/ui/settings_panel.h"
#include "game/ui/store_item_ui.h"
#include "game/ui/store_page.h"
#include "game/ui/store_tab.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_store.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "monetization/ads_manager.h"
#include "monetization/gdpr_panel.h"
#include "monetization/providers/ad_mob_handler.h"
#include "monetization/providers/dummy_handler.h"

namespace tt::scenes {

namespace {
using nlohmann::json;

// These strings are also what PressStoreControl accepts as a tab's "type" and compares with the
// tabs, so both places must change together. A type other than CharacterColorProduct reads as the
// hat one.
const char* ProductTypeName(StoreProductType type) {
    return type == StoreProductType::CharacterColorProduct ? "CharacterColorProduct" : "CharacterHatProduct";
}

// Writes both ids into the caller's object, with null for a slot that has nothing worn. The
// returned value is a copy; the callers here drop it and go on with the object they passed in.
json WornIds(const ProductSetting& setting, json& into) {
    into["skinId"] = setting.WornSkin() != nullptr ? json(setting.WornSkin()->ID()) : json(nullptr);
    into["hatId"] = setting.WornHat() != nullptr ? json(setting.WornHat()->ID()) : json(nullptr);
    return into;
}

json StoreState() {
    // The page is looked up only when a UIController exists. Just "open" depends on it; the other
    // fields come from static state and are filled in either way.
    UIStore* store = UIController::instance != nullptr ? UIController::GetPage<UIStore>() : nullptr;
    json state;
    state["open"] = store != nullptr && store->IsPageDisplayed();
    state["tab"] = ProductTypeName(UIStore::CurrentProductType());
    state["page"] = UIStore::CurrentPageIndex();
    state["pages"] = UIStore::PagesAmount();
    state["selectedSkinId"] = StoreController::SelectedCharacterSkinId();
    state["selectedHatId"] = StoreController::SelectedCharacterHatId();
    state["unlocked"] = StoreController::savedData.unlockedProductsIds;
    state["randomUnlockRunning"] = UIStore::IsAnimationRunning();
    return state;
}

json OpponentsState() {
    json list = json::array();
    for (EnemyBehaviour* enemy : AIController::EnemiesList()) {
        // Opponents whose object is switched off are left out, while a dead one that is still
        // active stays in with "dead" true. The length of this list can therefore differ from
        // "opponentsAlive".
        if (enemy == nullptr || !enemy->gameObject().activeInHierarchy()) continue;
        json entry;
        entry["nickname"] = enemy->nicknameText != nullptr ? enemy->nicknameText->text() : std::string();
        WornIds(enemy->productSettings, entry);
        entry["dead"] = enemy->IsDied();
        list.push_back(std::move(entry));
    }
    return list;
}

// A store tab by its type, or a cell by its product on the page shown now.
std::string PressStoreControl(const std::string& handler, const json& command) {
    UIStore* store = UIController::instance != nullptr ? UIController::GetPage<UIStore>() : nullptr;
    // A hidden store is refused before the command's fields are read, so a wrong "type" or
    // "product" is reported only once the store is open.
    if (store == nullptr || !store->IsPageDisplayed())
        return "press: " + handler + ": the store is not displayed";
    engine::Button* button = nullptr;
    if (handler == "StoreTab") {
        auto it = command.find("type");
        if (it == command.end() || !it->is_string() ||
            (*it != "CharacterColorProduct" && *it != "CharacterHatProduct"))
            return "press: field 'type' must be \"CharacterColorProduct\" or \"CharacterHatProduct\"";
        for (StoreTab* tab : store->tabsList)
            if (tab != nullptr && ProductTypeName(tab->Type()) == it->get<std::string>())
                button = tab->GetComponent<engine::Button>();
    } else {
        // Reached for a handler other than "StoreTab"; PressButton sends only "StoreItemUI"
        // besides it.
        auto it = command.find("product");
        if (it == command.end() || !it->is_number_integer())
            return "press: field 'product' must be a product id";
        const int id = it->get<int>();
        const int page = UIStore::CurrentPageIndex();
        // The index is checked against the list and the entry against null before the cells are
        // walked. Only the current page is searched, so a product on another page has to be paged
        // to first.
        if (page < static_cast<int>(UIStore::PagesList().size()) &&
            UIStore::PagesList()[static_cast<std::size_t>(page)])
            for (StoreItemUI* cell : UIStore::PagesList()[static_cast<std::size_t>(page)]->StoreItemsList())
                if (cell->ProductRef() != nullptr && cell->ProductRef()->ID() == id)
                    button = cell->GetComponent<engine::Button>();
        // Tells a product that is not on this page apart from a cell that is there but hidden,
        // which the next check reports.
        if (button == nullptr)
            return "press: StoreItemUI: product " + std::to_string(id) + " is not shown on the current page";
    }
    // The checks go from the plainest reason to the least, so the caller learns the first thing
    // that stands in the way. Press can still decline a shown, interactable button, hence the test
    // of its result.
    if (button == nullptr || !button->IsShown()) return "press: " + handler + ": not shown";
    if (!button->IsInteractable()) return "press: " + handler + ": the button is not interactable";
    if (!button->Press())
        return "press: " + handler + ": the button did not take the press (still appearing?)";
    return {};
}

// Without a player the whole "player" value is null, not an object of empty fields. The cell is
// null when the position belongs to no storey or no cell is found there, and a missing backpack
// counts as 0 bricks.
json PlayerState() {
    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr) return nullptr;
    const engine::Vector3 position = player->transform().position();
    Korvane::MapLayer* layer = Korvane::HexMap::GetLayer(position);
    Korvane::Hex* cell = layer != nullptr ? Korvane::HexMap::WorldPosToHex(layer, position) : nullptr;
    json state;
    state["position"] = {position.x, position.y, position.z};
    state["layer"] = Korvane::HexMap::IndexOf(layer);
    if (cell != nullptr) {
        state["cell"] = {cell->GridHexCoords().x, cell->GridHexCoords().y};
    } else {
        state["cell"] = nullptr;
    }
    state["bricks"] = player->Backpack() != nullptr ? player->Backpack()->GetBricksAmount() : 0;
    state["dead"] = player->IsDied();
    WornIds(player->productSettings, state);
    return state;
}
// The cast gives null both when there is no Dummy handler and when the handler is of another
// class, so callers need only the one null test.
Korvane::AdsDummyController* TestVideoPanel() {
    auto* dummy = dynamic_cast<Korvane::DummyHandler*>(
        Korvane::AdsManager::GetHandler(Korvane::AdvertisingModules::Dummy));
    return dummy != nullptr ? dummy->DummyController() : nullptr;
}

// A panel that covers the screen and takes every tap: only its own buttons can be pressed.
struct ModalPanel {
    const char* name = nullptr;
    // Null means that no modal panel is open. Callers test this field and not the name.
    const engine::GameObject* root = nullptr;
};

// The panels are tried in a fixed order and the first open one is returned: with the consent panel
// and a video both up, only buttons inside the consent panel pass.
ModalPanel TopModalPanel() {
    if (Korvane::GDPRPanel::IsPanelOpened()) return {"GDPRPanel", Korvane::GDPRPanel::instance->panelObject};
    if (engine::AdVideoOverlay* overlay = engine::AdVideoOverlay::instance;
        overlay != nullptr && overlay->IsShowing())
        return {"AdVideoOverlay", overlay->panel};
    if (Korvane::AdsDummyController* panel = TestVideoPanel(); panel != nullptr && panel->IsShowing())
        return {"AdsDummyController", panel->rewardedVideoObject};
    return {};
}

bool IsInside(const engine::Button& button, const engine::GameObject* root) {
    // The walk starts at the button's own transform, so a button that sits on the root object
    // itself counts as inside. It ends without a match after the topmost parent.
    for (const engine::Transform* t = &button.transform(); t != nullptr; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

json SettingsState() {
    json state;
    state["open"] = SettingsPanel::instance != nullptr && SettingsPanel::instance->IsActiveSettingsButton();
    state["volume"] = Korvane::AudioController::GetVolume();
    state["vibration"] = Korvane::AudioController::IsVibrationEnabled();
    return state;
}

json AdsState() {
    json state;
    // Null marks a consent that has not been given or refused yet, which a plain false could not
    // tell apart from a refusal.
    if (Korvane::AdsManager::IsGDPRStateExist()) {
        state["consent"] = Korvane::AdsManager::GetGDPRState();
    } else {
        state["consent"] = nullptr;
    }
    state["consentPanel"] = Korvane::GDPRPanel::IsPanelOpened();
    const auto& settings = Korvane::AdsManager::Settings();
    state["provider"] = Korvane::ToString(settings != nullptr ? settings->rewardedVideoType
                                                              : Korvane::AdvertisingModules::Disable);
    // Asked once and written under two keys, so "rewardedLoaded" and "loaded" agree within one
    // reply.
    const bool loaded = Korvane::AdsManager::IsRewardBasedVideoLoaded();
    state["rewardedLoaded"] = loaded;
    state["loaded"] = loaded;
    // The retry count exists only on the AdMob handler. With no such handler the field is null,
    // which differs from 0 attempts.
    auto* network = dynamic_cast<Korvane::AdMobHandler*>(
        Korvane::AdsManager::GetHandler(Korvane::AdvertisingModules::AdMob));
    if (network != nullptr) {
        state["retryAttempt"] = network->RewardedRetryAttempt();
    } else {
        state["retryAttempt"] = nullptr;
    }
    Korvane::AdsDummyController* panel = TestVideoPanel();
    const engine::ads::MobileAds* sdk = engine::ads::MobileAds::InstanceIfExists();
    // Without an SDK instance a default VideoState stands in, so the fields below can be read
    // without another test.
    const engine::ads::VideoState video = sdk != nullptr ? sdk->Video() : engine::ads::VideoState{};
    // True for a video of the SDK or for the test panel. The seconds left come from the SDK's
    // video alone, so they say nothing about the test panel.
    state["videoShowing"] = video.showing || (panel != nullptr && panel->IsShowing());
    state["videoSecondsLeft"] = video.secondsLeft;
    return state;
}
}  // namespace

json AutomationState() {
    json state = json::object();
    // Guards the fields that are read through GameController and the stored nickname. The match
    // values further down are static and are read without it.
    const bool inGame = GameController::instance != nullptr;
    state["page"] = UIController::instance != nullptr ? UIController::LastShownPageName() : std::string();
    state["displayed"] =
        UIController::instance != nullptr ? UIController::DisplayedPageNames() : std::vector<std::string>{};
    state["levelId"] = inGame ? GameController::LevelNumber() : 0;
    // The level number counts from 0 and this one from 1: levelId 4 gives level 5. The sum is done
    // in 64 bits, so the largest int does not overflow.
    state["level"] = inGame ? std::int64_t{GameController::LevelNumber()} + 1 : 0;
    state["coins"] = inGame ? GameController::Coins() : 0;
    state["nickname"] =
        inGame ? Korvane::PrefsSettings::GetString(Korvane::PrefsSettings::Key::Nickname) : std::string();
    state["playersLeft"] = LevelController::PlayersAmount();
    state["opponentsAlive"] = AIController::AliveEnemiesAmount();
    state["gameplayActive"] = LevelController::IsGameplayActive();
    state["survivedSeconds"] = LevelController::survivedSeconds;
    state["player"] = PlayerState();
    state["settings"] = SettingsState();
    state["ads"] = AdsState();
    state["opponents"] = OpponentsState();
    state["store"] = StoreState();
    return state;
}

std::string PressButton(const std::string& handler, const json& command) {
    const ModalPanel modal = TopModalPanel();
    // Handed to UIController as the test for a button: an empty string lets it through, other text
    // is the reason for the refusal. It refers to the local modal, so it must not be kept after
    // this call returns.
    const auto underModal = [&modal](const engine::Button& button) -> std::string {
        if (modal.root == nullptr || IsInside(button, modal.root)) return {};
        return std::string("refused, the modal panel ") + modal.name + " is open over it";
    };
    if (handler == "StoreTab" || handler == "StoreItemUI") {
        // A modal panel refuses store controls outright, without the IsInside test, because tabs
        // and cells belong to the store page and not to one of the panels.
        if (modal.root != nullptr)
            return "press: " + handler + ": refused, the modal panel " + modal.name + " is open over it";
        return PressStoreControl(handler, command);
    }
    std::string whyNot;
    if (UIController::PressButton(handler, whyNot, underModal)) return {};
    // Checked only after the press has failed. With a modal panel open the reason from whyNot is
    // given instead, since that panel can be up before the game's screens exist.
    if (UIController::instance == nullptr && modal.root == nullptr)
        return "press: the game's screens are not loaded yet";
    return whyNot.empty() ? "press: no shown, interactable button runs '" + handler + "'" : whyNot;
}

std::string TypeNickname(const std::string& text) {
    UIMainMenu* menu = UIController::instance != nullptr ? UIController::GetPage<UIMainMenu>() : nullptr;
    if (menu == nullptr) return "nickname: the main menu is not loaded yet";
    engine::InputField* field = menu->nicknameInput;
    if (field == nullptr || !field->gameObject().activeInHierarchy())
        return "nickname: the nickname field is not shown";
    if (!menu->IsPageDisplayed()) return "nickname: the main menu is not displayed";
    if (!field->IsInteractable()) return "nickname: the nickname field is not interactable";
    // Setting the text between activating and deactivating the field makes it a complete edit,
    // begun and ended as if the player had typed. The checks above come first, so a refused
    // command leaves the field as it was.
    field->ActivateInputField();
    field->SetText(text);
    field->DeactivateInputField();
    return {};
}

bool HoldStick(float x, float y) {
    PlayerBehaviour* player = PlayerBehaviour::instance;
    if (player == nullptr || player->floatingJoystick == nullptr) return false;
    // The centre clears the simulated input instead of holding a stick at zero deflection. While
    // the autoplay bot is on and a match runs, its Update sets the same stick each frame and so
    // replaces a value held from here.
    if (x == 0.0f && y == 0.0f) {
        player->floatingJoystick->ClearSimulatedInput();
    } else {
        player->floatingJoystick->SetSimulatedInput({x, y});
    }
    return true;
}

bool SetAutoplay(bool on) {
    // The bot lives in the game scene, so before that is loaded there is nothing to switch.
    // Switching it off also lets go of a stick it was holding.
    if (AutoplayBot::instance == nullptr) return false;
    AutoplayBot::instance->SetOn(on);
    return true;
}

std::string Screenshot(const std::string& path) {
    engine::Renderer* renderer = engine::Renderer::Current();
    // A host without drawing is told apart from a failed write, since trying again helps only in
    // the second case.
    if (renderer == nullptr || !renderer->drawsFrames())
        return "screenshot: this host draws nothing (start it with --offscreen)";
    if (!renderer->Screenshot(path))
        return "screenshot: could not write '" + path +
               "' (no frame drawn yet, or the write failed: the log names the reason)";
    return {};
}

}  // namespace tt::scenes
