// DesktopPlatform: the phone side of the game on a desktop.
//
// - Device and application values, and the service addresses, come from "device.json" in the
//   user's data folder (DesktopSettings); the writable folder is the engine's.
// - Toasts are drawn by the engine over the running scene; pages (the user agreement, the
//   activity page) open in the user's browser through xdg-open (only http, https and file
//   addresses, handed over as one argument, never through a shell).
// - Analytics events are appended as JSON lines to "analytics.jsonl" in the data folder:
//   {"t":<ms since 1970>,"call":"event","args":["tap_map","wheel"]}.
// - The ad network loads every item after "adLoadSeconds" (1 s) of game time and shows
//   banners, interstitials and rewarded videos as AdOverlay nodes; a video lasts its
//   placement's "seconds" value (5 by default).
//
// Example (the desktop's start-up):
//   auto desktopPlatform = std::make_shared<platform::DesktopPlatform>();
//   platform::install(desktopPlatform);
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/Ref.h"
#include "platform/AdOverlay.h"
#include "platform/DesktopSettings.h"
#include "platform/Platform.h"

namespace platform {

class DesktopPlatform final : public Platform, CoreManagerNative, Utils, MmChnlManager, ADManagerNative,
                              DataTJManagerNative {
public:
    // Opens an address in the browser; true when it was handed over.
    using Opener = std::function<bool(const std::string& url)>;

    // The data folder: `folder` (ending with "/"), or the engine's writable folder when empty.
    explicit DesktopPlatform(const std::string& folder = "");
    ~DesktopPlatform() override;

    const DesktopSettings& settings() const { return settings_; }
    // The analytics file's path.
    const std::string& eventsPath() const { return eventsPath_; }
    // Replaces the browser opener (tests).
    void setOpener(Opener opener);
    // The overlay showing item `id`, or null.
    AdOverlay* overlayFor(int id) const;

    // The address in `url` may be opened: an http, https or file address without blanks or
    // control characters.
    static bool isOpenableAddress(const std::string& url);

    // ---- Platform ----
    CoreManagerNative& coreManager() override { return *this; }
    Utils& utils() override { return *this; }
    MmChnlManager& mmChnlManager() override { return *this; }
    ADManagerNative& adManager() override { return *this; }
    DataTJManagerNative& dataTJ() override { return *this; }

    // CoreManagerNative
    std::string getWritablePath() override { return folder_; }
    std::string getExternalPath() override { return folder_; }
    void makeText(const std::string& text) override;
    bool openUserAgreement() override;
    bool openActivity(const std::string& url) override;

    // Utils
    int get_net_state() override { return 2; }
    std::string get_ext_path() override { return folder_; }
    std::string get_wrt_path() override { return folder_; }
    std::string get_imsi() override { return settings_.text("imsi"); }
    std::string get_imei() override { return settings_.text("imei"); }
    std::string get_lsn() override { return settings_.text("lsn"); }
    std::string macaddress() override { return settings_.text("mac"); }
    std::string get_mobile() override { return settings_.text("mobile"); }
    std::string get_appid() override { return settings_.text("appid"); }
    std::string get_prjid() override { return settings_.text("prjid"); }
    std::string get_mmid() override { return settings_.text("mmid"); }
    std::string get_package_name() override { return settings_.text("package"); }
    std::string getAppName() override { return settings_.text("appName"); }
    std::string get_app_ver() override { return settings_.text("version"); }
    std::string getCountry() override { return settings_.text("country"); }
    bool checkAppInstall(const std::string&) override { return false; }
    std::string getSystemProperty(const std::string& name) override;

    // MmChnlManager
    int getPayTimes() override { return static_cast<int>(settings_.number("payTimes", 0)); }

    // ADManagerNative
    void init() override {}
    std::string getSupportAgents() override { return settings_.text("supportAgents"); }
    void setProperty(const std::string& key, const std::string& value) override;
    void loadAdSource(const StringMap&) override {}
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
    // The scheduler's handle for the network's timers.
    class Timers : public engine::Ref {};

    bool openPage(const std::string& url);
    void appendEvent(const std::string& call, std::initializer_list<Json::Value> args);

    std::string folder_;
    DesktopSettings settings_;
    std::string eventsPath_;
    std::mutex eventsMutex_;
    Opener opener_;
    std::map<std::string, std::string> properties_;
    engine::RefPtr<Timers> timers_;
    std::map<int, engine::RefPtr<AdOverlay>> overlays_;  // shown items by id (main thread)
};

}  // namespace platform
