/*
 * Turns the ads settings JSON into an AdsData object, or into a reason why it can't be used. Load
 * reads the asset from content and logs failures, while the FromJson overloads hand the reason
 * back to the caller; all of them end in Read, so the same checks apply whatever the source.
 * Settings are accepted whole or not at all: one bad field gives nullptr.
 */
#include "monetization/ads_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/log.h"

namespace Korvane {

namespace {
struct ModuleName {
    AdvertisingModules module;
    const char* name;
};
// Serves both directions, ToString and ParseAdvertisingModule, so a new enum value needs a row
// here or it prints as "Unknown" and can't be parsed.
constexpr ModuleName kModuleNames[] = {
    {AdvertisingModules::Disable, "Disable"},       {AdvertisingModules::Dummy, "Dummy"},
    {AdvertisingModules::AdMob, "AdMob"},           {AdvertisingModules::EngineAds, "EngineAds"},
    {AdvertisingModules::IronSource, "IronSource"},
};

// Leaves `out` at its default when the key is absent or an earlier field has already failed. A key
// that is present must parse: null, a boolean or 2.0 is neither string nor integer and fails.
void ReadModule(engine::content::Fields& fields, const nlohmann::json& object, const char* name,
                AdvertisingModules& out) {
    if (!fields.ok() || !object.contains(name)) return;
    const nlohmann::json& value = object.at(name);
    std::optional<AdvertisingModules> parsed;
    if (value.is_string()) parsed = ParseAdvertisingModule(value.get<std::string>());
    // Written out as text so that numbers go through the same table: 2 becomes "2" and gives
    // AdMob, while 7 matches no row and fails.
    if (value.is_number_integer()) parsed = ParseAdvertisingModule(std::to_string(value.get<long long>()));
    if (!parsed) {
        fields.Fail(name, "must be one of Disable, Dummy, AdMob, EngineAds, IronSource (or 0-4)");
        return;
    }
    out = *parsed;
}

// Lower-case digits are refused too, so an id pasted in lower case fails the whole file.
bool IsTestDeviceId(const std::string& id) {
    if (id.size() != 16) return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Every field is optional, so an empty object {} is valid and yields the defaults of AdsData. The
// first argument only names the source in error texts.
std::shared_ptr<AdsData> Read(const std::string& file, const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = file + ": the settings must be a JSON object";
        return nullptr;
    }
    auto data = std::make_shared<AdsData>();
    engine::content::Fields fields(file, json);
    ReadModule(fields, json, "bannerType", data->bannerType);
    ReadModule(fields, json, "interstitialType", data->interstitialType);
    ReadModule(fields, json, "rewardedVideoType", data->rewardedVideoType);
    fields.Bool("systemLogs", data->systemLogs, false);
    fields.Bool("isGDPREnabled", data->isGDPREnabled, false);
    fields.Bool("isIDFAEnabled", data->isIDFAEnabled, false);
    fields.String("trackingDescription", data->trackingDescription, false);
    fields.String("privacyLink", data->privacyLink, false);
    fields.String("termsOfUseLink", data->termsOfUseLink, false);
    fields.Bool("testMode", data->testMode, false);
    if (const nlohmann::json* admob = fields.Object("adMobContainer", false)) {
        engine::content::Fields container = fields.Child(*admob, "adMobContainer");
        container.String("androidRewardedVideoID", data->adMobContainer.androidRewardedVideoID, false);
        container.String("iOSRewardedVideoID", data->adMobContainer.iOSRewardedVideoID, false);
        if (const nlohmann::json* devices = container.Array("testDevices", false)) {
            for (const auto& device : *devices) {
                if (!device.is_string() || !IsTestDeviceId(device.get<std::string>())) {
                    container.Fail("testDevices", "every entry must be 16 upper-case hexadecimal digits");
                    // One bad entry already rejects the settings, so the rest of the list isn't
                    // looked at.
                    break;
                }
                data->adMobContainer.testDevices.push_back(device.get<std::string>());
            }
        }
        // Brings the container's result into the parent before the check below, which looks at the
        // parent alone.
        fields.Merge(container);
    }
    if (!fields.ok()) {
        error = fields.error();
        return nullptr;
    }
    return data;
}
}  // namespace

const char* ToString(AdvertisingModules module) {
    for (const auto& entry : kModuleNames)
        if (entry.module == module) return entry.name;
    return "Unknown";
}

// The match is exact and case-sensitive: "AdMob" and "2" give AdMob, but "admob", "02" and " 2"
// give nullopt.
std::optional<AdvertisingModules> ParseAdvertisingModule(std::string_view text) {
    for (const auto& entry : kModuleNames) {
        if (text == entry.name) return entry.module;
        if (text == std::to_string(static_cast<int>(entry.module))) return entry.module;
    }
    return std::nullopt;
}

std::shared_ptr<AdsData> AdsData::Load(std::string_view relativePath) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relativePath, json, error)) {
        engine::Log::Error("[AdsManager]: " + error);
        return nullptr;
    }
    std::shared_ptr<AdsData> data = Read(std::string(relativePath), json, error);
    if (data == nullptr) engine::Log::Error("[AdsManager]: " + error);
    return data;
}

std::shared_ptr<AdsData> AdsData::FromJson(const nlohmann::json& json, const std::string& file,
                                           std::string& error) {
    return Read(file, json, error);
}

std::shared_ptr<AdsData> AdsData::FromJson(const std::string& text, std::string& error) {
    // With exceptions switched off, malformed text comes back as a discarded value instead of
    // throwing, and is turned into an ordinary error here.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "inline settings: not JSON";
        return nullptr;
    }
    return Read("inline settings", json, error);
}

}  // namespace Korvane
