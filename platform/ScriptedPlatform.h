// ScriptedPlatform: the phone side for tests and the simulator. It records every call made on
// it, answers with values the test sets, and plays its ad networks by a script: every item
// loads at once and every open is watched to the end (`complete`), shown and closed early
// (`abort`), or no item ever loads (`nofill`).
//
// Network answers arrive the way a phone's do: later, on the main thread, at the director's next
// frame (Director::runOnMainThread), through the native entries of ADManagerNative.
//
// Example (the simulator's --ads abort):
//   auto scripted = std::make_shared<platform::ScriptedPlatform>(platform::AdAnswer::Abort);
//   scripted->setObserver([](const platform::ScriptedPlatform::Call& call) { print(call); });
//   platform::install(scripted);
#pragma once

#include <json/value.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// ---- Types ----------------------------------------------------------------------------------

// What the scripted ad networks do with every item.
enum class AdAnswer { Complete, Abort, NoFill };

// "complete", "abort", "nofill" to an answer; false when the text is none of them.
bool parseAdAnswer(const std::string& text, AdAnswer& answer);

class ScriptedPlatform final : public Platform, CoreManagerNative, Utils, MmChnlManager, ADManagerNative,
                               DataTJManagerNative {
public:
    // One recorded call: the part called ("core", "utils", "channel", "ad", "analytics"), the
    // operation, and its arguments in order (maps as JSON objects, a null value as null).
    // Analytics calls are named after the analytics operation (the map-and-number event is
    // "event").
    struct Call {
        std::string part;
        std::string name;
        Json::Value args{Json::arrayValue};
    };
    // Sees each call as it is made, on the calling thread.
    using Observer = std::function<void(const Call&)>;

    explicit ScriptedPlatform(AdAnswer answer = AdAnswer::Complete);

    // ---- Script ----
    void setAdAnswer(AdAnswer answer);
    AdAnswer getAdAnswer() const;
    // Off: the networks record calls and answer nothing; the test reports through the entries.
    void setAutoAnswer(bool on);
    // The value a Utils getter (by its method name, "get_imei", ...) or "writable_path",
    // "external_path", "support_agents", "pay_times", "installed:<package>" answers.
    void setValue(const std::string& name, const std::string& value);

    // ---- Record ----
    void setObserver(Observer observer);
    // Every call so far, oldest first.
    std::vector<Call> calls() const;
    // The calls on one part (and with one name, when given).
    std::vector<Call> callsOf(const std::string& part, const std::string& name = "") const;
    void clearCalls();

    // ---- Platform ----
    CoreManagerNative& coreManager() override { return *this; }
    Utils& utils() override { return *this; }
    MmChnlManager& mmChnlManager() override { return *this; }
    ADManagerNative& adManager() override { return *this; }
    DataTJManagerNative& dataTJ() override { return *this; }

    // CoreManagerNative
    std::string getWritablePath() override;
    std::string getExternalPath() override;
    void makeText(const std::string& text) override;
    bool openUserAgreement() override;
    bool openActivity(const std::string& url) override;

    // Utils
    int get_net_state() override;
    std::string get_ext_path() override;
    std::string get_wrt_path() override;
    std::string get_imsi() override;
    std::string get_imei() override;
    std::string get_lsn() override;
    std::string macaddress() override;
    std::string get_mobile() override;
    std::string get_appid() override;
    std::string get_prjid() override;
    std::string get_mmid() override;
    std::string get_package_name() override;
    std::string getAppName() override;
    std::string get_app_ver() override;
    std::string getCountry() override;
    bool checkAppInstall(const std::string& packageName) override;
    std::string getSystemProperty(const std::string& name) override;

    // MmChnlManager
    int getPayTimes() override;

    // ADManagerNative
    void init() override;
    std::string getSupportAgents() override;
    void setProperty(const std::string& key, const std::string& value) override;
    void loadAdSource(const StringMap& source) override;
    void loadAd(const StringMap& item) override;
    void openAd(const StringMap& item) override;
    void closeAd(const StringMap& item) override;
    void checkAd(const StringMap& item) override;
    StringMap getScreenSize() override;
    void copyAndInstall(const std::string& fileName, const std::string& bytes) override;

    // DataTJManagerNative
    void startLevel(const std::string& id) override;
    void finishLevel(const std::string& id, const std::string& reason) override;
    void failLevel(const std::string& id, const std::string& reason) override;
    void event(const std::string& id, const std::optional<std::string>& value) override;
    void event(const std::string& id, const Attributes& attributes) override;
    void eventValue(const std::string& id, const Attributes& attributes, int number) override;
    void use(const std::string& item, int count, double price) override;
    void buy(const std::string& item, int count, double price) override;
    void bonus(double amount, int source) override;
    void bonus(const std::string& item, int count, double price, int source) override;
    void profileSignIn(const std::string& id, const std::string& provider) override;
    void profileSignOff() override;

private:
    void record(const std::string& part, const std::string& name, Json::Value args);
    std::string value(const std::string& name) const;
    // Runs `answer` at the director's next frame, when answers are automatic.
    void later(std::function<void()> answer);

    mutable std::mutex mutex_;
    AdAnswer answer_;
    bool autoAnswer_ = true;
    std::map<std::string, std::string> values_;
    std::vector<Call> calls_;
    Observer observer_;
};

// Turns a text map into a JSON object (for recording and printing).
Json::Value toJson(const StringMap& map);

}  // namespace platform
