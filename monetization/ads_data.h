// The ads settings asset (content/settings/ads_settings.json): which provider serves each placement,
// the consent switch and its links, the informational-log switch, and the network provider's own
// container. Read once at start-up; read-only afterwards.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane {

// Stored by name or by number in the settings asset.
enum class AdvertisingModules { Disable = 0, Dummy = 1, AdMob = 2, EngineAds = 3, IronSource = 4 };

const char* ToString(AdvertisingModules module);
// By name ("AdMob") or by number ("2"); nullopt for anything else.
std::optional<AdvertisingModules> ParseAdvertisingModule(std::string_view text);

// The network provider's settings. Unit ids and test devices are data, never code: a release
// build swaps them here without touching the provider.
struct AdMobData {
    std::string androidRewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
    std::string iOSRewardedVideoID = "ca-app-pub-3940256099942544/1712485313";
    // Devices that always get test ads, each 16 upper-case hexadecimal digits.
    std::vector<std::string> testDevices;
};

struct AdsData {
    static constexpr const char* kAssetPath = "settings/ads_settings.json";

    AdvertisingModules bannerType = AdvertisingModules::Dummy;
    AdvertisingModules interstitialType = AdvertisingModules::Dummy;
    AdvertisingModules rewardedVideoType = AdvertisingModules::Dummy;
    AdMobData adMobContainer;
    bool systemLogs = false;
    bool isGDPREnabled = false;
    bool isIDFAEnabled = false;
    std::string trackingDescription = "Your data will be used to deliver personalized ads to you.";
    std::string privacyLink;
    std::string termsOfUseLink;
    bool testMode = false;

    // The shipped asset. A missing or broken file logs "[AdsManager]: <file>: field '<f>': <problem>"
    // and gives nullptr, so the front runs without settings (no providers, every show answers false).
    static std::shared_ptr<AdsData> Load(std::string_view relativePath = kAssetPath);
    // nullptr with the reason in `error`.
    static std::shared_ptr<AdsData> FromJson(const std::string& json, std::string& error);
    // The same from a parsed file; `file` names it in the reason.
    static std::shared_ptr<AdsData> FromJson(const nlohmann::json& json, const std::string& file,
                                             std::string& error);
};

}  // namespace Korvane
