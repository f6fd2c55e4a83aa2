/*
 * Turns configuration text into an ADConfig in two stages: the text is checked for nesting and
 * read into a property tree, then the children of the root are walked and copied into sources and
 * positions. Parse failures and a missing required section give an empty optional, so a caller
 * never gets a half-filled configuration. The helpers above parse give absent attributes and
 * parameters an empty value, which keeps the walk free of exceptions for optional data.
 */
#include "kerapo/ADConfig.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <stdexcept>

#include "engine/XmlNesting.h"
#include "kerapo/Log.h"
#include "kerapo/lexical.h"
#include "kerapo/utils.h"

namespace kerapo {

namespace {

using boost::property_tree::ptree;

std::string attribute(const ptree& node, const char* name) {
    return node.get<std::string>(std::string("<xmlattr>.") + name, "");
}

// Gives an empty map when the node has no extraparam child or that child has no attributes. Keys
// are the attribute names as written.
std::map<std::string, std::string> extraValues(const ptree& node) {
    std::map<std::string, std::string> values;
    if (auto extra = node.get_child_optional("extraparam")) {
        if (auto attributes = extra->get_child_optional("<xmlattr>")) {
            for (const auto& [key, value] : *attributes) values[key] = value.data();
        }
    }
    return values;
}

// The items of a comma list, empty pieces dropped.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> items;
    for (const std::string& piece : utils::splitString(text, ",")) {
        if (!piece.empty()) items.push_back(piece);
    }
    return items;
}

}  // namespace

std::optional<ADConfig> ADConfig::parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    ptree document;
    try {
        // Has to come before read_xml, which recurses by level. Throwing here sends a text that is
        // too deep through the same log line and empty result as a malformed one.
        if (!engine::isXmlNestingWithin(text)) throw std::runtime_error("nested deeper than any configuration");
        std::istringstream in(text);
        boost::property_tree::read_xml(in, document);
    } catch (const std::exception& e) {
        log2("ADLog", "ad configuration does not parse: %s", e.what());
        return std::nullopt;
    }
    const auto root = document.get_child_optional("root");
    if (!root || !root->get_child_optional("adsources") || !root->get_child_optional("adpositions")) {
        log2("ADLog", "ad configuration without adsources or adpositions");
        return std::nullopt;
    }
    ADConfig config;
    // Walking the children, instead of looking them up by name, lets repeated adsources or
    // adpositions elements add to the same lists; a repeated VideoLimitNum keeps the last value.
    for (const auto& [name, child] : *root) {
        if (name == "adsources") {
            for (const auto& [sourceName, sourceNode] : child) {
                if (sourceName != "adsource" || !sourceNode.get_child_optional("<xmlattr>")) continue;
                auto source = std::make_shared<ADSource>();
                source->agent = attribute(sourceNode, "agent");
                source->appid = attribute(sourceNode, "appid");
                source->appkey = attribute(sourceNode, "appkey");
                for (const auto& [placementName, placementNode] : sourceNode) {
                    if (placementName != "placement") continue;
                    auto placement = std::make_shared<ADSource::placement>();
                    placement->type = attribute(placementNode, "type");
                    placement->code = attribute(placementNode, "code");
                    placement->limitname = attribute(placementNode, "limitname");
                    placement->values = extraValues(placementNode);
                    source->placements.push_back(placement);
                }
                config.sources.push_back(source);
            }
        } else if (name == "adpositions") {
            for (const auto& [positionName, positionNode] : child) {
                if (positionName != "adposition" || !positionNode.get_child_optional("<xmlattr>")) continue;
                auto position = std::make_shared<ADPosition>();
                position->name = attribute(positionNode, "name");
                position->type = attribute(positionNode, "type");
                position->rate = lexical::toInt(attribute(positionNode, "rate"));
                position->delaytime = lexical::toInt(attribute(positionNode, "delaytime"));
                // agents and percents are paired by index when a position opens: "A,B" with
                // "30,70" gives A 30 and B 70. Their lengths are not compared here, so code that
                // uses them must check the index.
                position->agents = commaList(attribute(positionNode, "agent"));
                for (const std::string& percent : commaList(attribute(positionNode, "agentpecent"))) {
                    position->percents.push_back(lexical::toInt(percent));
                }
                position->values = extraValues(positionNode);
                config.positions.push_back(position);
            }
        } else if (name == "VideoLimitNum") {
            config.videoLimitNum = lexical::toInt(child.data());
        } else if (name == "Debug") {
            config.debug = lexical::toInt(child.data());
        } else if (name == "clickLimitNum") {
            config.clickLimitNum = lexical::toInt(child.data());
        }
    }
    return config;
}

}  // namespace kerapo
