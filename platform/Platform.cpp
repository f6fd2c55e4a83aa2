#include "platform/Platform.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

// The phone side that is not there: every value empty, every question answered no.
class SilentPlatform final : public Platform, CoreManagerNative, Utils, MmChnlManager, ADManagerNative,
                             DataTJManagerNative {
public:
    // The service classes are private bases, so outside code reaches them only through these
    // accessors. The references are to this same object and last only as long as the platform is
    // held.
    CoreManagerNative& coreManager() override { return *this; }
    Utils& utils() override { return *this; }
    MmChnlManager& mmChnlManager() override { return *this; }
    ADManagerNative& adManager() override { return *this; }
    DataTJManagerNative& dataTJ() override { return *this; }
    // Tells callers that the empty answers below come from having no phone side, not from a real
    // device.
    bool isAvailable() const override { return false; }

    std::string getWritablePath() override { return {}; }
    std::string getExternalPath() override { return {}; }
    void makeText(const std::string&) override {}
    bool openUserAgreement() override { return false; }
    bool openActivity(const std::string&) override { return false; }

    int get_net_state() override { return 0; }
    std::string get_ext_path() override { return {}; }
    std::string get_wrt_path() override { return {}; }
    std::string get_imsi() override { return {}; }
    std::string get_imei() override { return {}; }
    std::string get_lsn() override { return {}; }
    std::string macaddress() override { return {}; }
    std::string get_mobile() override { return {}; }
    std::string get_appid() override { return {}; }
    std::string get_prjid() override { return {}; }
    std::string get_mmid() override { return {}; }
    std::string get_package_name() override { return {}; }
    std::string getAppName() override { return {}; }
    std::string get_app_ver() override { return {}; }
    std::string getCountry() override { return {}; }
    bool checkAppInstall(const std::string&) override { return false; }
    std::string getSystemProperty(const std::string&) override { return {}; }

    int getPayTimes() override { return 0; }

    void init() override {}
    std::string getSupportAgents() override { return {}; }
    void setProperty(const std::string&, const std::string&) override {}
    void loadAdSource(const StringMap&) override {}
    void loadAd(const StringMap&) override {}
    // No status or open result is reported from here, so code that waits for one would wait for
    // ever.
    void openAd(const StringMap&) override {}
    void closeAd(const StringMap&) override {}
    void checkAd(const StringMap&) override {}
    StringMap getScreenSize() override { return {}; }
    void copyAndInstall(const std::string&, const std::string&) override {}

    void startLevel(const std::string&) override {}
    void finishLevel(const std::string&, const std::string&) override {}
    void failLevel(const std::string&, const std::string&) override {}
    void event(const std::string&, const std::optional<std::string>&) override {}
    void event(const std::string&, const Attributes&) override {}
    void eventValue(const std::string&, const Attributes&, int) override {}
    void use(const std::string&, int, double) override {}
    void buy(const std::string&, int, double) override {}
    void bonus(double, int) override {}
    void bonus(const std::string&, int, double, int) override {}
    void profileSignIn(const std::string&, const std::string&) override {}
    void profileSignOff() override {}
};

// Guards the slot; the reference installed() returns may be used only while this is held.
std::mutex g_mutex;
// Never destroyed at exit: a platform still installed then would be torn down after the engine
// it draws with. Install null before the engine ends to let it go in order.
std::shared_ptr<Platform>& installed() {
    static auto* slot = new std::shared_ptr<Platform>();
    return *slot;
}

}  // namespace

std::shared_ptr<Platform> current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!installed()) {
        // Stored, not just returned, so later calls share this one object until install() replaces
        // it.
        installed() = std::make_shared<SilentPlatform>();
    }
    return installed();
}

void install(std::shared_ptr<Platform> platform) {
    // Locals are destroyed in reverse order, so this must stay declared before the lock. A
    // platform's destructor may run long or call current(), which would deadlock on the held
    // mutex.
    std::shared_ptr<Platform> previous;  // destroyed outside the lock
    std::lock_guard<std::mutex> lock(g_mutex);
    // Installing null empties the slot, and the next current() call fills it with a new silent
    // platform.
    previous = std::exchange(installed(), std::move(platform));
}

}  // namespace platform
