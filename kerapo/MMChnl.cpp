/*
 * Turns a response document into a map of element texts plus typed copies of the known ones.
 * initParam parses and checks the text in local variables and takes the mutex only to store the
 * result, so a refused text leaves the state alone and a getter on another thread sees the old
 * configuration or the new one, not a half-stored one. The getters return copies made under the
 * same mutex, which stay valid when a later text replaces the state.
 */
#include "kerapo/MMChnl.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

#include "kerapo/Log.h"
#include "kerapo/lexical.h"

namespace kerapo {

namespace {
constexpr const char* kTag = "MMChannelLog";

// A missing element leaves the field as it was, which is how defaults and earlier values survive.
void setInt(const std::map<std::string, std::string>& values, const char* name, int& field) {
    auto found = values.find(name);
    if (found != values.end()) field = lexical::toInt(found->second);
}

void setText(const std::map<std::string, std::string>& values, const char* name, std::string& field) {
    auto found = values.find(name);
    if (found != values.end()) field = found->second;
}
}  // namespace

bool MMChnl::initParam(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    std::map<std::string, std::string> values;
    try {
        boost::property_tree::ptree tree;
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree);
        const auto response = tree.get_child_optional("response");
        if (!response) {
            log2(kTag, "channel configuration without a response element; refused");
            return false;
        }
        for (const auto& [name, child] : *response) {
            // property_tree lists attributes and comments as children under these reserved names;
            // they are not elements.
            if (name == "<xmlattr>" || name == "<xmlcomment>") continue;
            values[name] = boost::algorithm::trim_copy(child.data());
        }
    } catch (const std::exception& e) {
        log2(kTag, "channel configuration does not parse (%s); refused", e.what());
        return false;
    }
    // A missing resultCode counts as success, so a file without one is accepted.
    if (auto code = values.find("resultCode"); code != values.end() && lexical::toInt(code->second) != 0) {
        log2(kTag, "init MMChnlNet Fail, resultCode = %d", lexical::toInt(code->second));
        return false;
    }

    std::lock_guard<std::mutex> lock(mutex_);
    // The map is replaced whole but the fields are carried over: after a text with gift 1 and then
    // one without gift, getFields().gift is still 1 while getValueForKey("gift") gives none.
    Fields fields = fields_;  // absent elements keep their values
    setInt(values, "mm", fields.mm);
    setInt(values, "more", fields.more);
    setInt(values, "gift", fields.gift);
    setInt(values, "audit", fields.audit);
    setText(values, "headline", fields.headline);
    setText(values, "bonus", fields.bonus);
    setText(values, "activity", fields.activity);
    setInt(values, "wxshare", fields.wxshare);
    if (auto found = values.find("timestamp"); found != values.end()) fields.timestamp = lexical::toInt64(found->second);
    setText(values, "timesegment", fields.timesegment);
    setText(values, "adSequence", fields.adSequence);
    setInt(values, "freeBtn", fields.freeBtn);
    setInt(values, "lottery", fields.lottery);
    setInt(values, "wxred", fields.wxred);
    setInt(values, "ad", fields.ad);
    fields_ = fields;
    // Moved from only after the last setInt and setText, which read it.
    values_ = std::move(values);
    raw_ = text;
    inited_ = true;
    return true;
}

std::optional<std::string> MMChnl::getValueForKey(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::map<std::string, std::string> MMChnl::getValues() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

MMChnl::Fields MMChnl::getFields() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fields_;
}

std::string MMChnl::getMMChnl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raw_;
}

bool MMChnl::isInited() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inited_;
}

}  // namespace kerapo
