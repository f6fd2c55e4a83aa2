// Strings: the game's texts by key, from the string table of the player's language.
//
// The table "strings/chinese_%d.xml" (1 for Chinese, 0 otherwise: the language index of
// ConfigManage) is read on first use through the services layer's files, so an archived copy
// wins over the disk. It is a property list whose root dictionary pairs <key> with <string>.
// A key the table does not hold gives an empty text.
//
// Example: Toast::show(Strings::sharedStrings()->getStringForKey("order_ok"));
#pragma once

#include <string>
#include <unordered_map>

class Strings {
public:
    // The table of the current language, loaded on first use.
    static Strings* sharedStrings();
    // Drops the table, so the next sharedStrings reads it again (tests, language change).
    static void resetForTests();

    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // Lookup: the text for `key`, empty when the table does not hold it.
    const char* getCStringForKey(const std::string& key) const;
    std::string getStringForKey(const std::string& key) const { return getCStringForKey(key); }
    size_t size() const { return texts_.size(); }

    // Reading: the keys and texts of a property list's root dictionary; false (and a log line)
    // when the text is not such a list. Values other than <string> are skipped.
    static bool parsePropertyList(const std::string& xml, std::unordered_map<std::string, std::string>& out,
                                  const std::string& nameForLog);
    // "strings/chinese_%d.xml" for a language index.
    static std::string tableName(int languageIndex);

private:
    explicit Strings(int languageIndex);

    std::unordered_map<std::string, std::string> texts_;
};
