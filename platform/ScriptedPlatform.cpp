/*
 * Answers the phone-side interfaces from a table of named texts, a call list and an ad answer,
 * which share one mutex. Value getters look their text up through value(), while operations such
 * as toasts, ads and analytics go through record(), which stores the call and then tells the
 * observer. loadAd and openAd also hand a closure to later(), which queues it for the main thread,
 * where it reports through the native entries of ADManagerNative. What an ad will answer is
 * settled when the call is made, so a change of script affects only later calls.
 */
#include "platform/ScriptedPlatform.h"

#include <cstdlib>
#include <utility>

#include "engine/Director.h"

namespace platform {

// The match is exact and case-sensitive. On false `answer` is left untouched, so a default the
// caller put there survives.
bool parseAdAnswer(const std::string& text, AdAnswer& answer) {
    if (text == "complete") {
        answer = AdAnswer::Complete;
    } else if (text == "abort") {
        answer = AdAnswer::Abort;
    } else if (text == "nofill") {
        answer = AdAnswer::NoFill;
    } else {
        return false;
    }
    return true;
}

// Starting from an object value makes an empty map come out as {} and not as null.
Json::Value toJson(const StringMap& map) {
    Json::Value object(Json::objectValue);
    for (const auto& [key, value] : map) {
        object[key] = value;
    }
    return object;
}

namespace {

// Packs the arguments in call order. The array type is set explicitly so that a call without
// arguments is recorded as an empty array, not as null.
Json::Value args(std::initializer_list<Json::Value> values) {
    Json::Value array(Json::arrayValue);
    for (const Json::Value& v : values) {
        array.append(v);
    }
    return array;
}

// The numeric id the native entries expect, taken from the item's text map: "12" gives 12, and a
// missing or non-numeric id gives 0.
int itemId(const StringMap& item) {
    auto found = item.find("id");
    return found == item.end() ? 0 : std::atoi(found->second.c_str());
}

}  // namespace

// The keys are the names the getters below pass to value(), so a key spelled differently here
// would make its getter answer an empty text.
ScriptedPlatform::ScriptedPlatform(AdAnswer answer) : answer_(answer) {
    // Stand-ins that look like the real thing; tests set their own with setValue.
    values_ = {
        {"get_imsi", "460001234567890"},
        {"get_imei", "860000000000001"},
        {"get_lsn", "LSN0000000001"},
        {"macaddress", "02:00:00:00:00:01"},
        {"get_mobile", "13800000000"},
        {"get_appid", "tivra"},
        {"get_prjid", "1001"},
        {"get_mmid", "scripted"},
        {"get_package_name", "org.tivra.game"},
        {"getAppName", "Tivra"},
        {"get_app_ver", "0.1"},
        {"getCountry", "US"},
        {"ro.product.model", "scripted"},
        {"ro.build.version.sdk", "30"},
        {"support_agents", "Tolv,House"},
        {"pay_times", "0"},
    };
}

void ScriptedPlatform::setAdAnswer(AdAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
}

// Takes the mutex itself, and std::mutex is not recursive, so it must not be called from code that
// already holds mutex_.
AdAnswer ScriptedPlatform::getAdAnswer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
}

void ScriptedPlatform::setAutoAnswer(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    autoAnswer_ = on;
}

void ScriptedPlatform::setValue(const std::string& name, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[name] = text;
}

// Returns a copy made under the lock, so a setValue on another thread can't change it in the
// caller's hands. An unknown name gives an empty text, the same as a name set to an empty text.
std::string ScriptedPlatform::value(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
}

// An empty observer turns the notices off. A call already past the lock in record() still reaches
// the observer it copied there.
void ScriptedPlatform::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

// Hands out a copy, so a test can walk it while further calls are being recorded.
std::vector<ScriptedPlatform::Call> ScriptedPlatform::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// An empty `name` matches every operation of the part. Asking for "analytics" and "event" returns
// the text, attribute and attribute-with-number events together; the last kind has three
// arguments, the others two.
std::vector<ScriptedPlatform::Call> ScriptedPlatform::callsOf(const std::string& part, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.part == part && (name.empty() || call.name == name)) found.push_back(call);
    }
    return found;
}

void ScriptedPlatform::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

// The call is stored before the observer runs, so an observer that asks for calls() already finds
// it there.
void ScriptedPlatform::record(const std::string& part, const std::string& name, Json::Value arguments) {
    Call call{part, name, std::move(arguments)};
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        observer = observer_;
    }
    // Runs on a copy, outside the lock: an observer may call calls() or setValue(), which would
    // deadlock if the mutex were still held here.
    if (observer) observer(call);
}

// The auto-answer switch is read now, not when the answer runs, so turning it off doesn't cancel
// answers already queued. Closures passed here should capture values and not `this`, as loadAd and
// openAd do, because the platform may be replaced before the next frame.
void ScriptedPlatform::later(std::function<void()> answer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!autoAnswer_) return;
    }
    engine::Director::getInstance()->runOnMainThread(std::move(answer));
}

// ---- CoreManagerNative ----------------------------------------------------------------------

// Unset, the services layer falls back to the engine's writable folder (the test's own).
std::string ScriptedPlatform::getWritablePath() { return value("writable_path"); }

std::string ScriptedPlatform::getExternalPath() { return value("external_path"); }

void ScriptedPlatform::makeText(const std::string& text) { record("core", "makeText", args({text})); }

bool ScriptedPlatform::openUserAgreement() {
    record("core", "openUserAgreement", args({}));
    return true;
}

// An empty url is recorded too, but is the one case that reports failure.
bool ScriptedPlatform::openActivity(const std::string& url) {
    record("core", "openActivity", args({url}));
    return !url.empty();
}

// ---- Utils ----------------------------------------------------------------------------------

int ScriptedPlatform::get_net_state() { return 2; }
// Both folder getters go through the CoreManagerNative ones, so setting "external_path" or
// "writable_path" once changes the answer of both interfaces.
std::string ScriptedPlatform::get_ext_path() { return getExternalPath(); }
std::string ScriptedPlatform::get_wrt_path() { return getWritablePath(); }
std::string ScriptedPlatform::get_imsi() { return value("get_imsi"); }
std::string ScriptedPlatform::get_imei() { return value("get_imei"); }
std::string ScriptedPlatform::get_lsn() { return value("get_lsn"); }
std::string ScriptedPlatform::macaddress() { return value("macaddress"); }
std::string ScriptedPlatform::get_mobile() { return value("get_mobile"); }
std::string ScriptedPlatform::get_appid() { return value("get_appid"); }
std::string ScriptedPlatform::get_prjid() { return value("get_prjid"); }
std::string ScriptedPlatform::get_mmid() { return value("get_mmid"); }
std::string ScriptedPlatform::get_package_name() { return value("get_package_name"); }
std::string ScriptedPlatform::getAppName() { return value("getAppName"); }
std::string ScriptedPlatform::get_app_ver() { return value("get_app_ver"); }
std::string ScriptedPlatform::getCountry() { return value("getCountry"); }
// Only the exact text "1" counts as installed; an unset package is therefore not installed.
bool ScriptedPlatform::checkAppInstall(const std::string& packageName) {
    return value("installed:" + packageName) == "1";
}
// Property names share the table with the getter names and have no prefix, so a property is set
// with setValue under its plain name.
std::string ScriptedPlatform::getSystemProperty(const std::string& name) { return value(name); }

// ---- MmChnlManager --------------------------------------------------------------------------

int ScriptedPlatform::getPayTimes() { return std::atoi(value("pay_times").c_str()); }

// ---- ADManagerNative ------------------------------------------------------------------------

void ScriptedPlatform::init() { record("ad", "init", args({})); }

std::string ScriptedPlatform::getSupportAgents() { return value("support_agents"); }

void ScriptedPlatform::setProperty(const std::string& key, const std::string& text) {
    record("ad", "setProperty", args({key, text}));
}

void ScriptedPlatform::loadAdSource(const StringMap& source) { record("ad", "loadAdSource", args({toJson(source)})); }

// Reports status 4 for NoFill and 3 for the other two answers, at the next frame and not before
// loadAd returns.
void ScriptedPlatform::loadAd(const StringMap& item) {
    record("ad", "loadAd", args({toJson(item)}));
    const int id = itemId(item);
    const int status = getAdAnswer() == AdAnswer::NoFill ? 4 : 3;
    later([id, status] { ADManagerNative::nativeSetSourceItemStatus(id, status); });
}

// NoFill reports result 1 alone. The other answers first report status 7, then the result: 0 for
// Complete, 1 for Abort. Abort and NoFill thus end with the same result and differ only in that
// status.
void ScriptedPlatform::openAd(const StringMap& item) {
    record("ad", "openAd", args({toJson(item)}));
    const int id = itemId(item);
    const AdAnswer answer = getAdAnswer();
    later([id, answer] {
        if (answer == AdAnswer::NoFill) {
            ADManagerNative::nativeOpenResult(id, 1);
            return;
        }
        ADManagerNative::nativeSetSourceItemStatus(id, 7);
        ADManagerNative::nativeOpenResult(id, answer == AdAnswer::Complete ? 0 : 1);
    });
}

void ScriptedPlatform::closeAd(const StringMap& item) { record("ad", "closeAd", args({toJson(item)})); }

void ScriptedPlatform::checkAd(const StringMap& item) { record("ad", "checkAd", args({toJson(item)})); }

// Fixed values: they are not in the table, so setValue doesn't change them.
StringMap ScriptedPlatform::getScreenSize() { return {{"width", "640"}, {"height", "1136"}}; }

// Records the size in place of the bytes, which keeps the call list small. The cast names one
// integer type for Json::Value, since size_t is a different type from one platform to another.
void ScriptedPlatform::copyAndInstall(const std::string& fileName, const std::string& bytes) {
    record("ad", "copyAndInstall", args({fileName, static_cast<Json::UInt64>(bytes.size())}));
}

// ---- DataTJManagerNative --------------------------------------------------------------------

void ScriptedPlatform::startLevel(const std::string& id) { record("analytics", "startLevel", args({id})); }

void ScriptedPlatform::finishLevel(const std::string& id, const std::string& reason) {
    record("analytics", "finishLevel", args({id, reason}));
}

void ScriptedPlatform::failLevel(const std::string& id, const std::string& reason) {
    record("analytics", "failLevel", args({id, reason}));
}

// An absent text is recorded as null, so a test can tell it from an empty one, and the argument
// count stays at two.
void ScriptedPlatform::event(const std::string& id, const std::optional<std::string>& text) {
    record("analytics", "event", args({id, text ? Json::Value(*text) : Json::Value(Json::nullValue)}));
}

void ScriptedPlatform::event(const std::string& id, const Attributes& attributes) {
    record("analytics", "event", args({id, toJson(attributes)}));
}

// Recorded under "event" like the two overloads above; the number as third argument tells it
// apart.
void ScriptedPlatform::eventValue(const std::string& id, const Attributes& attributes, int number) {
    record("analytics", "event", args({id, toJson(attributes), number}));
}

void ScriptedPlatform::use(const std::string& item, int count, double price) {
    record("analytics", "use", args({item, count, price}));
}

void ScriptedPlatform::buy(const std::string& item, int count, double price) {
    record("analytics", "buy", args({item, count, price}));
}

// Both bonus overloads record the same name: two arguments here, four for the item form below.
void ScriptedPlatform::bonus(double amount, int source) { record("analytics", "bonus", args({amount, source})); }

void ScriptedPlatform::bonus(const std::string& item, int count, double price, int source) {
    record("analytics", "bonus", args({item, count, price, source}));
}

void ScriptedPlatform::profileSignIn(const std::string& id, const std::string& provider) {
    record("analytics", "profileSignIn", args({id, provider}));
}

void ScriptedPlatform::profileSignOff() { record("analytics", "profileSignOff", args({})); }

}  // namespace platform
