/*
 * Turns a lesson script's XML into steps and elements that the process owns, so nothing refers to
 * the XML document once parsing is over. Loading a level's lesson empties the process, reads the
 * level's script, goes on to the booster script when the type asks for it, and keeps the result
 * only when it can be played to its end. Reading a file ends in the text parser, which checks the
 * document before it adds the first step. Unknown elements are skipped and do not fail the lesson.
 */
#include "session/TeachParser.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "session/ClippingElem.h"
#include "session/DialogElem.h"
#include "session/ImageElem.h"
#include "session/SelectorElem.h"

namespace {

constexpr const char* kTag = "teach";

// Takes the first child of that name and copies its text, since the XML's own string dies with the
// document. A null parent, a missing child and a child without text give an empty string, so
// callers need no checks. Spaces are not trimmed: " true " does not count as "true".
std::string textOf(const tinyxml2::XMLElement* parent, const char* child) {
    if (!parent) return {};
    const tinyxml2::XMLElement* e = parent->FirstChildElement(child);
    const char* text = e ? e->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

// Reads the leading number and ignores what follows: "12.5px" gives 12.5, "abc" gives 0.
float numberOf(const tinyxml2::XMLElement* parent, const char* child) {
    const std::string text = textOf(parent, child);
    return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}

int intOf(const tinyxml2::XMLElement* parent, const char* child) {
    const std::string text = textOf(parent, child);
    return text.empty() ? 0 : static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// The element of `classname` with its kind's options; null for an unknown kind.
std::unique_ptr<BaseElem> readKind(const std::string& classname, const tinyxml2::XMLElement* option) {
    if (classname == "dialog") {
        auto d = std::make_unique<DialogElem>();
        d->text = textOf(option, "text");
        d->withBtn = textOf(option, "withbtn") == "true";
        return d;
    }
    if (classname == "image") {
        auto i = std::make_unique<ImageElem>();
        i->filename = textOf(option, "filename");
        i->moveaction = textOf(option, "moveaction");
        return i;
    }
    if (classname == "clipping") {
        auto c = std::make_unique<ClippingElem>();
        const tinyxml2::XMLElement* boxes = option ? option->FirstChildElement("clipboxs") : nullptr;
        // No option or no clipboxs child leaves the list empty; a box that lacks ix or iy still
        // counts, with 0 for the missing one.
        for (auto* box = boxes ? boxes->FirstChildElement("box") : nullptr; box; box = box->NextSiblingElement("box"))
            c->boxes.emplace_back(intOf(box, "ix"), intOf(box, "iy"));
        return c;
    }
    if (classname == "selector") {
        auto s = std::make_unique<SelectorElem>();
        s->touchtype = textOf(option, "touchtype");
        s->touchaction = textOf(option, "touchaction");
        return s;
    }
    return nullptr;
}

}  // namespace

int TeachParser::parseFile(const std::string& path, TeachProcess& process) {
    auto* files = engine::FileUtils::getInstance();
    // Not logged, as a level without a lesson is an ordinary case, unlike a file that is there but
    // empty.
    if (!files->isFileExist(path)) return -1;
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        engine::logWarn(kTag, "lesson script %s is empty or cannot be read", path.c_str());
        return -1;
    }
    return parseText(text, process, path);
}

int TeachParser::parseText(const std::string& xml, TeachProcess& process, const std::string& source) {
    tinyxml2::XMLDocument doc;
    // Both failures return before the first addStep, which is what leaves the process untouched.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        engine::logWarn(kTag, "lesson script %s does not parse: %s", source.c_str(), doc.ErrorStr());
        return -1;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        engine::logWarn(kTag, "lesson script %s has no root element", source.c_str());
        return -1;
    }
    for (auto* stepNode = root->FirstChildElement("step"); stepNode; stepNode = stepNode->NextSiblingElement("step")) {
        auto step = std::make_unique<TeachStep>();
        for (auto* e = stepNode->FirstChildElement("elem"); e; e = e->NextSiblingElement("elem")) {
            const std::string classname = textOf(e, "classname");
            std::unique_ptr<BaseElem> elem = readKind(classname, e->FirstChildElement("option"));
            if (!elem) {
                engine::logInfo(kTag, "%s: element of unknown kind \"%s\" skipped", source.c_str(), classname.c_str());
                continue;
            }
            elem->classname = classname;
            elem->name = textOf(e, "name");
            elem->x = numberOf(e, "x");
            elem->y = numberOf(e, "y");
            elem->width = numberOf(e, "width");
            elem->height = numberOf(e, "height");
            step->addElem(std::move(elem));
        }
        // A step is added even when all its elements were skipped; isPlayable decides later
        // whether an earlier selector can carry it.
        process.addStep(std::move(step));
    }
    // Each script read overwrites this flag, while its steps are appended to those already there.
    process.isToolLesson = textOf(root, "type") == "tool" ? 1 : 0;
    return 0;
}

int TeachParser::loadLessonOfLevel(unsigned level, TeachProcess& process) {
    process.reset();
    const std::string path = lessonPath(level);
    if (parseFile(path, process) != 0) {
        process.reset();
        return -1;
    }
    std::string used = path;
    // The first script's steps are dropped here, or the second's would follow them. This happens
    // once: a tool type in the second script leads to no further file.
    if (process.isToolLesson == 1) {
        process.reset();
        used = toolLessonPath(level);
        if (parseFile(used, process) != 0) {
            engine::logWarn(kTag, "booster lesson of level %u: %s is missing or unreadable; no lesson", level,
                            used.c_str());
            process.reset();
            return -1;
        }
    }
    std::string why;
    if (!process.isPlayable(&why)) {
        engine::logWarn(kTag, "lesson %s is played without: %s", used.c_str(), why.c_str());
        process.reset();
        return -1;
    }
    return 0;
}

std::string TeachParser::lessonPath(unsigned level) {
    char path[64];
    std::snprintf(path, sizeof path, "config/teach_%u.xml", level);
    return path;
}

std::string TeachParser::toolLessonPath(unsigned level) {
    // With a ten-digit level the path has 32 characters, so it fits with its terminator.
    char path[64];
    std::snprintf(path, sizeof path, "config/teach_%u_free.xml", level);
    return path;
}
