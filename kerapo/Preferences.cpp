/*
 * Keeps settings as a property tree in memory, loaded from one XML file when the instance is first
 * made. Getters and setters go through read and write, which check the key and work on the tree
 * under the mutex; setters change memory only, and flush is what puts the tree on disk. A file
 * that can't be read, or is broken and can't be moved aside, sets unreadable_: values can still be
 * set and read during the run, but flush refuses to write.
 */
#include "kerapo/Preferences.h"

#include <boost/property_tree/xml_parser.hpp>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/XmlNesting.h"
#include "kerapo/FileUtils.h"

namespace kerapo {

namespace {

constexpr const char* kTag = "kerapo";
constexpr const char* kFileName = "KerapoPrefs.xml";

std::mutex g_instanceMutex;
std::unique_ptr<Preferences> g_instance;

// True when every dot-separated part of `key` is an XML element name the file can carry back.
bool isStorableKey(const std::string& key) {
    if (key.empty()) return false;
    size_t start = 0;
    // A start equal to the size still gets a round: for "a." the second round begins at 2, finds
    // an empty part and refuses the key. For "a.b" start ends at 4, past the size of 3, and the
    // key passes.
    while (start <= key.size()) {
        size_t dot = key.find('.', start);
        if (dot == std::string::npos) dot = key.size();
        const std::string part = key.substr(start, dot - start);
        if (part.empty()) return false;
        const unsigned char first = static_cast<unsigned char>(part[0]);
        if (!(std::isalpha(first) || first == '_')) return false;
        for (unsigned char c : part) {
            if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
        }
        if (part.size() >= 3 && (part[0] == 'x' || part[0] == 'X') && (part[1] == 'm' || part[1] == 'M') &&
            (part[2] == 'l' || part[2] == 'L')) {
            return false;  // names starting with "xml" are reserved
        }
        if (part == "<xmlattr>") return false;
        start = dot + 1;
    }
    return true;
}

}  // namespace

Preferences* Preferences::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        // The constructor reads the file under the instance lock, so other threads wait here until
        // the values are loaded.
        g_instance.reset(new Preferences());
    }
    return g_instance.get();
}

void Preferences::resetForTests() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Pointers handed out earlier are invalid after this; the next getInstance reads the file
    // again.
    g_instance.reset();
}

Preferences::Preferences() : path_(FileUtils::getInstance()->getWritablePath() + kFileName) {
    // Read as a regular file within its bound: a FIFO in its place never blocks the start-up.
    engine::Data data;
    std::string error;
    const engine::FileReadResult read = engine::readRegularFile(path_, data, engine::fileSizeLimitFor(path_), &error);
    if (read == engine::FileReadResult::Missing) {
        return;  // no file yet: an empty tree
    }
    if (read != engine::FileReadResult::Ok) {
        // Not a broken file: one we cannot read. Nothing we write may replace it.
        engine::logError(kTag, "Preferences: cannot read %s (%s); its values are not used and it is not written",
                         path_.c_str(), error.c_str());
        unreadable_ = true;
        return;
    }
    const std::string text(data.begin(), data.end());
    try {
        // Depth is checked before read_xml, whose parser goes deeper into the call stack for each
        // nested element.
        if (!engine::isXmlNestingWithin(text)) {
            throw std::runtime_error("nested deeper than any preferences file");
        }
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree_);
        if (!tree_.get_child_optional("root")) {
            throw std::runtime_error("no root element");
        }
    } catch (const std::exception& e) {
        // A text that parses but has no root has already filled the tree, so it is emptied here.
        tree_.clear();
        // Kept aside under a name of its own (an earlier copy is never replaced); when it can't
        // be, the file stays and nothing is written over it.
        const std::string aside = engine::nextBrokenCopyPath(path_);
        // After the rename path_ is free and unreadable_ stays false, so the next flush can write
        // a new file there.
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            engine::logWarn(kTag, "Preferences: %s does not parse (%s); kept aside as %s, starting empty", path_.c_str(),
                            e.what(), aside.c_str());
        } else {
            engine::logError(kTag, "Preferences: %s does not parse (%s) and can't be kept aside (%s); it is not written",
                             path_.c_str(), e.what(), std::strerror(errno));
            unreadable_ = true;
        }
    }
}

// XML allows one top element, so the keys live below root: "a.b" is stored at "root.a.b", as
// element b inside a.
std::string Preferences::getPathKey(const std::string& key) { return "root." + key; }

template <typename T>
T Preferences::read(const std::string& key, T defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isStorableKey(key)) return defaultValue;
    try {
        // get_optional gives nothing both for a missing path and for text that does not convert,
        // such as "abc" read as an int; the default is returned in both cases.
        if (auto value = tree_.get_optional<T>(getPathKey(key))) {
            return *value;
        }
    } catch (const std::exception&) {
    }
    return defaultValue;
}

template <typename T>
bool Preferences::write(const std::string& key, const T& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isStorableKey(key)) {
        engine::logWarn(kTag, "Preferences: the key '%s' cannot be stored (use letters, digits, '_' and '-' between dots)",
                        key.c_str());
        return false;
    }
    try {
        // put creates the missing elements on the path and overwrites a value already there, so
        // setting a key again does not add a second element.
        tree_.put(getPathKey(key), value);
    } catch (const std::exception& e) {
        engine::logWarn(kTag, "Preferences: cannot set '%s': %s", key.c_str(), e.what());
        return false;
    }
    return true;
}

int Preferences::getValue(const std::string& key, int defaultValue) { return read<int>(key, defaultValue); }
bool Preferences::getValue(const std::string& key, bool defaultValue) { return read<bool>(key, defaultValue); }
int64_t Preferences::getValue(const std::string& key, int64_t defaultValue) {
    return read<int64_t>(key, defaultValue);
}
std::string Preferences::getValue(const std::string& key, const std::string& defaultValue) {
    return read<std::string>(key, defaultValue);
}
// Without this overload a string literal would pick the bool one, because pointer to bool is a
// standard conversion and std::string a user-defined one. A null default counts as empty text.
std::string Preferences::getValue(const std::string& key, const char* defaultValue) {
    return read<std::string>(key, defaultValue ? defaultValue : "");
}

bool Preferences::setValue(const std::string& key, int value) { return write(key, value); }
bool Preferences::setValue(const std::string& key, bool value) { return write(key, value); }
bool Preferences::setValue(const std::string& key, int64_t value) { return write(key, value); }
bool Preferences::setValue(const std::string& key, const std::string& value) { return write(key, value); }
// Needed for the same overload reason as the getter; null is stored as empty text.
bool Preferences::setValue(const std::string& key, const char* value) {
    return write(key, std::string(value ? value : ""));
}

bool Preferences::flush() {
    // Held through the write, so two flushes never put an older tree over a newer one.
    std::lock_guard<std::mutex> lock(mutex_);
    if (unreadable_) {
        engine::logWarn(kTag, "Preferences: not writing %s, which could not be read", path_.c_str());
        return false;
    }
    std::ostringstream out;
    try {
        // Indent count 0 adds no line breaks or padding; the constructor's read_xml does not trim
        // and would take them in as text of the parent elements.
        boost::property_tree::write_xml(out, tree_,
                                        boost::property_tree::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    } catch (const std::exception& e) {
        engine::logWarn(kTag, "Preferences: cannot write the tree: %s", e.what());
        return false;
    }
    const std::string text = out.str();
    return engine::writeFileAtomically(path_, text.data(), text.size());
}

}  // namespace kerapo
