#include "common/Strings.h"

#include <memory>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "engine/Log.h"
#include "engine/XmlNesting.h"
#include "kerapo/FileUtils.h"
#include "player/ConfigManage.h"

namespace {

constexpr const char* kTag = "strings";

std::unique_ptr<Strings>& instanceSlot() {
    static std::unique_ptr<Strings> instance;
    return instance;
}

}  // namespace

Strings* Strings::sharedStrings() {
    std::unique_ptr<Strings>& slot = instanceSlot();
    if (!slot) slot.reset(new Strings(ConfigManage::getLanguageIndex()));
    return slot.get();
}

void Strings::resetForTests() { instanceSlot().reset(); }

std::string Strings::tableName(int languageIndex) {
    return "strings/chinese_" + std::to_string(languageIndex) + ".xml";
}

Strings::Strings(int languageIndex) {
    const std::string name = tableName(languageIndex);
    const std::string xml = kerapo::FileUtils::getInstance()->getFileData(name);
    if (xml.empty()) {
        engine::logWarn(kTag, "string table '%s' not found: every text is empty", name.c_str());
        return;
    }
    if (parsePropertyList(xml, texts_, name))
        engine::logInfo(kTag, "string table '%s': %zu texts", name.c_str(), texts_.size());
}

bool Strings::parsePropertyList(const std::string& xml, std::unordered_map<std::string, std::string>& out,
                                const std::string& nameForLog) {
    namespace pt = boost::property_tree;
    pt::ptree tree;
    if (!engine::isXmlNestingWithin(xml)) {
        engine::logWarn(kTag, "string table '%s' nests deeper than %d elements; not read", nameForLog.c_str(),
                        engine::kMaxXmlNesting);
        return false;
    }
    try {
        std::istringstream in(xml);
        pt::read_xml(in, tree);
    } catch (const std::exception& e) {  // the reader's errors, and any other
        engine::logWarn(kTag, "string table '%s' does not parse: %s", nameForLog.c_str(), e.what());
        return false;
    }
    const auto dict = tree.get_child_optional("plist.dict");
    if (!dict) {
        engine::logWarn(kTag, "string table '%s' has no root dictionary", nameForLog.c_str());
        return false;
    }
    // Children alternate: <key> then its value.
    const std::string* key = nullptr;
    std::string pendingKey;
    for (const auto& [tag, node] : *dict) {
        if (tag == "<xmlcomment>" || tag == "<xmlattr>") continue;
        if (tag == "key") {
            pendingKey = node.data();
            key = &pendingKey;
        } else if (key) {
            if (tag == "string") out[*key] = node.data();
            key = nullptr;
        }
    }
    return true;
}

const char* Strings::getCStringForKey(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? "" : it->second.c_str();
}
