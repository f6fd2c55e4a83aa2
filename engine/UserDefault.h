// UserDefault: the engine's key-value settings store.
//
// Typed values (bool, int, float, double, text) under text keys, kept in one file in the writable
// path ("UserDefault.xml"), read once when first used and written by `flush`. A flush is atomic:
// a crash at any moment leaves the previous or the new contents, never a torn or empty file.
// Setting a value does not write; call flush. Used on the main thread only.
//
// The file: a root element "userDefaultRoot" holding one element per key,
//   <entry key="SoundKeyTY_2">1</entry>
// with the key in the attribute and the value as the element's text. A key or a value that
// XML cannot carry exactly (bytes that are not UTF-8, control characters, a carriage return, a
// value of white space alone, and for keys also tabs and line feeds) is written in base64 and
// marked: keyEncoding="base64" for the key, encoding="base64" for the value. Elements named
// after their key (<SoundKeyTY_2>1</SoundKeyTY_2>) are read as well.
// Nothing the player owns is written over unread:
// - a file that does not parse is logged, kept aside as the file's name + ".broken" (then
//   ".broken.N", see nextBrokenCopyPath) and the store starts empty;
// - a file with entries that do not decode (damaged base64, an unknown encoding mark) is copied
//   aside the same way before anything else happens, and those entries are dropped, each logged;
// - a file that exists but cannot be read (permissions, an I/O error, not a regular file) is
//   left where it is and the store saves nothing for the rest of the session;
// - the store holds the DataFolderLock of its folder: a second game on the same folder reads
//   but saves nothing (canSave() is false; the start-up says the game is already running).
// The temporary files a crash during a flush left behind are removed when the file is read, by
// the process that holds the folder only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace engine {

class UserDefault {
public:
    // ---- Types ----
    // What reading the file came to.
    enum class LoadState {
        Fresh,       // no file yet: a first start
        Loaded,      // read whole
        Repaired,    // read; entries that did not decode were dropped after the file was kept aside
        Broken,      // did not parse: kept aside, the store started empty
        Unreadable,  // exists but could not be read: left alone, nothing is saved this session
        InUse,       // another running game holds the folder: read, nothing is saved
    };

    // The process-wide store, reading the file on first use.
    static UserDefault* getInstance();
    // Forgets the loaded values so that the next getInstance reads the file again (tests).
    static void resetForTests();
    // The file the store reads and writes (default: writable path + "UserDefault.xml"). A loaded
    // store reads the new file at once; values not flushed are dropped.
    static void setFilePath(const std::string& fullPath);
    static std::string getFilePath();

    // The value under `key`, or `defaultValue` when the key is absent or its text does not
    // read as that type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    // Sets the value in memory (overwriting any value of another type); flush writes it.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Every key held, in sorted order.
    std::vector<std::string> getKeys() const;
    // Forgets the key (the file loses it at the next flush).
    void deleteValueForKey(const std::string& key);
    // Writes every value to the file atomically. False (and a log line) when it could not, or
    // when the store may not save (see canSave).
    bool flush();

    // ---- What the load found ----
    LoadState getLoadState() const { return state_; }
    // False when a flush would write over data this store could not read (or could not keep
    // aside), or that another running game owns.
    bool canSave() const { return saveProblem_.empty(); }
    // Why nothing is saved, in words for the player and the log; empty when canSave().
    const std::string& getSaveProblem() const { return saveProblem_; }

private:
    UserDefault();
    void load();
    // Takes the folder's lock when this store does not hold it yet; false when another game does.
    bool holdFolder();
    // Reads the entries of a parsed document; true when every one of them read.
    bool readEntries(const tinyxml2::XMLElement* root);

    std::string path_;                           // the file read at load and written by flush
    std::map<std::string, std::string> values_;  // values kept as text, parsed on read
    LoadState state_ = LoadState::Fresh;
    std::string saveProblem_;                    // non-empty: flush refuses
    bool refusalLogged_ = false;
};

}  // namespace engine
