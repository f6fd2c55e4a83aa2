// Preferences: the services layer's own values, kept in "KerapoPrefs.xml" in the writable path.
//
// One XML property tree: every key lives under the root element "root", a dot in a key makes a
// nested element ("a.b" is <root><a><b>...</b></a></root>), values are element text. The file is
// read once, at the first getInstance; a file that does not parse (or nests deeper than any
// preferences file) is kept aside as "KerapoPrefs.xml.broken[.N]" and the tree starts empty; one
// that cannot be read (or kept aside) is never written over. Setting a value changes the tree only; `flush` writes the whole file atomically (a new
// file beside the old, flushed, renamed over it). Safe from any thread.
//
// Values kept here: "UserAgreementAccept", "MMChnl", "ConfigAD", "VideoDay", "VideoDayOpenNum".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include <boost/property_tree/ptree.hpp>

namespace kerapo {

class Preferences {
public:
    // The one instance, loading the file on first use.
    static Preferences* getInstance();
    // Drops the instance so that the next getInstance reads the file again (tests).
    static void resetForTests();

    // ---- Reading: the stored value, or `defaultValue` when missing or not of that type ----
    int getValue(const std::string& key, int defaultValue);
    bool getValue(const std::string& key, bool defaultValue);
    int64_t getValue(const std::string& key, int64_t defaultValue);
    std::string getValue(const std::string& key, const std::string& defaultValue);
    std::string getValue(const std::string& key, const char* defaultValue);

    // ---- Writing: in the tree until flush; false when the tree refuses the key ----
    bool setValue(const std::string& key, int value);
    bool setValue(const std::string& key, bool value);
    bool setValue(const std::string& key, int64_t value);
    bool setValue(const std::string& key, const std::string& value);
    bool setValue(const std::string& key, const char* value);
    // Writes the whole tree to the file; false (and a log line) when it could not.
    bool flush();

    // "root." + key: where a key lives in the tree.
    static std::string getPathKey(const std::string& key);
    // The file's full path.
    const std::string& getFilePath() const { return path_; }

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

private:
    Preferences();
    template <typename T>
    T read(const std::string& key, T defaultValue);
    template <typename T>
    bool write(const std::string& key, const T& value);

    std::mutex mutex_;
    std::string path_;
    bool unreadable_ = false;  // the file exists but could not be read: never written over
    boost::property_tree::ptree tree_;
};

}  // namespace kerapo
