/*
 * Gathers device and application values from the platform, plus one id from a packaged XML file,
 * and hands out copies of them. init() collects everything into locals and then stores it under
 * the mutex in one go; the getters all go through get(), which takes the same mutex. Before
 * init(), and after resetForTests(), the getters return empty texts.
 */
#include "kerapo/SysConfig.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <stdexcept>

#include "engine/XmlNesting.h"
#include "kerapo/FileUtils.h"
#include "kerapo/Log.h"
#include "platform/Platform.h"

namespace kerapo {

SysConfig* SysConfig::getInstance() {
    static SysConfig config;  // created once, even when first asked from two threads
    return &config;
}

namespace {
// The text of <data><appid> in "feedata.xml"; "null" when the file or the element is missing.
std::string readMarketAppid() {
    const std::string text = FileUtils::getInstance()->getFileData("feedata.xml");
    // A missing file and an empty one both arrive here as an empty text and give the same answer.
    if (text.empty()) return "null";
    try {
        // Checked before parsing because read_xml recurses once per nesting level, so very deep
        // input could exhaust the stack. The throw lands in the catch below, so such a file is
        // logged and answered with "null" like one that does not parse.
        if (!engine::isXmlNestingWithin(text)) throw std::runtime_error("nested deeper than any configuration");
        boost::property_tree::ptree tree;
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree);
        // An element that is present but empty gives "", not "null". No trim flag is passed to
        // read_xml, so blanks around the id are kept: <appid> 12 </appid> gives " 12 ".
        if (auto appid = tree.get_optional<std::string>("data.appid")) return *appid;
    } catch (const std::exception& e) {
        log2("SysConfigLog", "feedata.xml does not parse: %s", e.what());
    }
    return "null";
}
}  // namespace

void SysConfig::init() {
    auto phone = platform::current();
    platform::Utils& utils = phone->utils();
    // Logs only the availability and the net state; the identifiers read below must stay out of
    // the log.
    log2("SysConfigLog", "init: platform %s, net state %d", phone->isAvailable() ? "ready" : "not there",
         utils.get_net_state());
    // The reads go into locals without the mutex held. Slow platform calls then do not block the
    // getters on other threads, and a call that came back into a getter would not deadlock on the
    // non-recursive mutex.
    const std::string extPath = utils.get_ext_path();
    const std::string writablePath = utils.get_wrt_path();
    const std::string imsi = utils.get_imsi();
    const std::string imei = utils.get_imei();
    const std::string lsn = utils.get_lsn();
    const std::string mac = utils.macaddress();
    const std::string mobile = utils.get_mobile();
    const std::string appid = utils.get_appid();
    const std::string prjid = utils.get_prjid();
    const std::string mmid = utils.get_mmid();
    const std::string mmAppid = readMarketAppid();
    const std::string version = utils.get_app_ver();
    const std::string package = utils.get_package_name();
    const std::string appName = utils.getAppName();
    const std::string country = utils.getCountry();
    const std::string model = utils.getSystemProperty("ro.product.model");
    // On Android this property is the API level as a number in text, such as "30", not the release
    // name shown to users.
    const std::string systemVersion = utils.getSystemProperty("ro.build.version.sdk");

    // One lock covers all the assignments, so no getter sees a half-written string. Two getter
    // calls in a row may still fall on either side of a repeated init().
    std::lock_guard<std::mutex> lock(mutex_);
    extPath_ = extPath;
    writablePath_ = writablePath;
    imsi_ = imsi;
    imei_ = imei;
    lsn_ = lsn;
    macaddress_ = mac;
    mobile_ = mobile;
    appid_ = appid;
    prjid_ = prjid;
    mmid_ = mmid;
    mmAppid_ = mmAppid;
    appVersion_ = version;
    package_ = package;
    appName_ = appName;
    country_ = country;
    model_ = model;
    systemVersion_ = systemVersion;
    // Set in the same locked section as the values, so a thread that sees isInited() return true
    // also finds them stored. It does not promise that they are non-empty.
    inited_ = true;
}

bool SysConfig::isInited() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inited_;
}

void SysConfig::resetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lists every string member by address; a new string field must be added here too, or its
    // value survives the reset.
    for (std::string* field : {&extPath_, &writablePath_, &imsi_, &imei_, &lsn_, &macaddress_, &mobile_, &model_,
                               &systemVersion_, &appid_, &prjid_, &mmid_, &mmAppid_, &package_, &appName_,
                               &appVersion_, &country_}) {
        field->clear();
    }
    inited_ = false;
}

// Takes a pointer to member, so that one function does the locking for every getter: getImsi()
// passes &SysConfig::imsi_. The copy is made before the lock is released; returning a reference
// would let callers read the string while init() rewrites it.
std::string SysConfig::get(const std::string SysConfig::*field) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return this->*field;
}

std::string SysConfig::getExtPath() const { return get(&SysConfig::extPath_); }
std::string SysConfig::getWritablePath() const { return get(&SysConfig::writablePath_); }
std::string SysConfig::getImsi() const { return get(&SysConfig::imsi_); }
std::string SysConfig::getImei() const { return get(&SysConfig::imei_); }
std::string SysConfig::getLsn() const { return get(&SysConfig::lsn_); }
std::string SysConfig::getMacaddress() const { return get(&SysConfig::macaddress_); }
std::string SysConfig::getMobile() const { return get(&SysConfig::mobile_); }
std::string SysConfig::getMoilemodel() const { return get(&SysConfig::model_); }
std::string SysConfig::getSystemVersion() const { return get(&SysConfig::systemVersion_); }
std::string SysConfig::getAppid() const { return get(&SysConfig::appid_); }
std::string SysConfig::getPrjid() const { return get(&SysConfig::prjid_); }
std::string SysConfig::getMmid() const { return get(&SysConfig::mmid_); }
std::string SysConfig::getMmAppid() const { return get(&SysConfig::mmAppid_); }
std::string SysConfig::getPackage() const { return get(&SysConfig::package_); }
std::string SysConfig::getAppName() const { return get(&SysConfig::appName_); }
std::string SysConfig::getAppVersion() const { return get(&SysConfig::appVersion_); }
std::string SysConfig::getCountry() const { return get(&SysConfig::country_); }

}  // namespace kerapo
