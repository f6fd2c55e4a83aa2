/*
 * Supplies the desktop's device and service values from one JSON object that is filled in the
 * constructor and not changed afterwards. A readable file is taken exactly as it stands, with no
 * defaults merged in, so a key it lacks reads as empty text or the caller's fallback. Defaults
 * serve when the file is missing or doesn't parse, and only a missing file is written. The getters
 * check the JSON type, so a wrongly typed entry doesn't throw.
 */
#include "platform/DesktopSettings.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace platform {

namespace {

constexpr const char* kTag = "platform";

// Built as text, so leading zeros survive and the length is exactly `count`.
std::string digits(std::mt19937_64& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
}

// "en_US.UTF-8" gives "US"; "C" or nothing gives "US".
std::string countryFromLocale() {
    // LC_ALL comes first, but a value without a country falls through: LC_ALL=C with
    // LANG=de_DE.UTF-8 gives "DE".
    const char* names[] = {"LC_ALL", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value) continue;
        const std::string locale = value;
        const size_t underscore = locale.find('_');
        if (underscore != std::string::npos && locale.size() >= underscore + 3) return locale.substr(underscore + 1, 2);
    }
    return "US";
}

}  // namespace

Json::Value DesktopSettings::defaults() {
    std::random_device seed;
    // Two 32-bit draws fill the 64-bit seed, one in each half.
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    Json::Value values(Json::objectValue);
    // Two fixed digits and 13 random ones make the 15 of an IMEI; the IMSI below gets 15 from 3
    // and 12.
    values["imei"] = "86" + digits(random, 13);
    values["imsi"] = "460" + digits(random, 12);
    values["lsn"] = digits(random, 16);
    // The first octet 02 marks a locally administered unicast address, so it can't match a
    // manufacturer's. Decimal pairs are valid hex octets.
    values["mac"] = "02:" + digits(random, 2) + ":" + digits(random, 2) + ":" + digits(random, 2) + ":" +
                    digits(random, 2) + ":" + digits(random, 2);
    values["mobile"] = "";
    values["appid"] = "tivra";
    values["prjid"] = "1001";
    values["mmid"] = "desktop";
    values["package"] = "org.tivra.game";
    values["appName"] = "Tivra";
    values["version"] = "0.1";
    values["country"] = countryFromLocale();
    values["model"] = "desktop";
    values["sdk"] = "";
    values["payTimes"] = 0;
    values["supportAgents"] = "Tolv,House";
    values["adLoadSeconds"] = 1.0;
    values["agreementUrl"] = "";
    Json::Value services(Json::objectValue);
    for (const char* name : {"time", "channel", "adNetwork", "freeGet"}) services[name] = "";
    values["services"] = services;
    return values;
}

// The folder must already end with "/", because the name is joined on directly.
DesktopSettings::DesktopSettings(const std::string& folder) : path_(folder + "device.json") {
    std::ifstream in(path_, std::ios::binary);
    if (in) {
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::Value read;
        if (Json::parseFromStream(builder, in, &read, &errors) && read.isObject()) {
            values_ = read;
        } else {
            engine::logWarn(kTag, "%s does not parse (%s); its defaults are used and the file is left as it is",
                            path_.c_str(), errors.c_str());
            values_ = defaults();
        }
        return;
    }
    values_ = defaults();
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    const std::string text = Json::writeString(writer, values_) + "\n";
    // A failed write costs only persistence: values_ is already set, but the next run makes new
    // identifiers.
    if (!engine::writeFileAtomically(path_, text.data(), text.size())) {
        engine::logWarn(kTag, "cannot write %s; the device values of this run are not kept", path_.c_str());
    }
}

std::string DesktopSettings::text(const std::string& key) const {
    const Json::Value& value = values_.isMember(key) ? values_[key] : Json::Value::nullSingleton();
    // Numbers and booleans convert, so an edited "sdk": 30 reads as "30"; null, lists and objects
    // give empty text.
    return value.isConvertibleTo(Json::stringValue) && !value.isNull() ? value.asString() : std::string();
}

std::string DesktopSettings::text(const std::string& group, const std::string& key) const {
    if (!values_.isMember(group) || !values_[group].isObject()) return {};
    const Json::Value& value = values_[group][key];
    // Stricter than the single-key form: a number inside a group gives empty text.
    return value.isString() ? value.asString() : std::string();
}

double DesktopSettings::number(const std::string& key, double fallback) const {
    const Json::Value& value = values_.isMember(key) ? values_[key] : Json::Value::nullSingleton();
    // A quoted "2" is not numeric and gives the fallback.
    return value.isNumeric() ? value.asDouble() : fallback;
}

}  // namespace platform
