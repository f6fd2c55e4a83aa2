/*
 * Keeps settings as text in a sorted map and moves them between memory and an XML file.
 * getInstance creates the store and runs load, which takes the folder's lock if the folder exists,
 * reads the file and fills values_ through readEntries. The getters parse the text on each call,
 * the setters replace it, and flush builds a new document from the whole map. load and flush are
 * tied together by saveProblem_: once it holds a reason, flush refuses until another load clears
 * it. The helpers at the top decide which texts go into the XML as they are and which go as
 * base64.
 */
#include "engine/UserDefault.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <tinyxml2.h>

#include "engine/DataFolderLock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "engine";
constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRoot = "userDefaultRoot";
constexpr const char* kEntry = "entry";
constexpr const char* kKey = "key";
constexpr const char* kKeyEncoding = "keyEncoding";
constexpr const char* kEncoding = "encoding";
constexpr const char* kBase64 = "base64";

std::unique_ptr<UserDefault> gInstance;
std::string gFilePath;  // empty: the default in the writable path

// ---- Base64 ---------------------------------------------------------------------------------

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four digits of six bits; one or two left-over bytes are filled up with zero
// bits and '='. The single byte "A" (0x41) gives n = 0x410000, whose top two digits are 16 and 16,
// hence "QQ==".
std::string encodeBase64(const std::string& in) {
    std::string out;
    // The exact output length, a started group counting as a full one: 4 bytes give 6 / 3 * 4 = 8
    // characters.
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The uint8_t casts matter where char is signed: a byte above 0x7F would otherwise be
        // sign-extended and overwrite its neighbours' bits.
        uint32_t n = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    if (i < in.size()) {
        uint32_t n = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) n |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < in.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// -1 stands for any other character, '=' included, which is how decodeBase64 refuses padding in
// the wrong place.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: padded groups of four; white space between them is skipped (editors may wrap lines).
bool decodeBase64(const std::string& text, std::string& out) {
    std::string in;
    for (char c : text)
        if (!(c == ' ' || c == '\n' || c == '\t' || c == '\r')) in += c;
    out.clear();
    // Empty input passes and decodes to empty. On a later failure `out` may hold the groups
    // decoded so far, so callers must drop it.
    if (in.size() % 4 != 0) return false;
    for (size_t i = 0; i < in.size(); i += 4) {
        bool last = i + 4 == in.size();
        // Padding counts only in the last group and only from its end: "QQ==" gives 2, "QQI="
        // gives 1. In "QQ=I" it is 0, so the '=' reaches base64Digit and fails.
        int padding = last ? (in[i + 3] == '=') + (in[i + 2] == '=' && in[i + 3] == '=') : 0;
        uint32_t bits = 0;
        for (size_t j = 0; j < 4; ++j) {
            int v = j >= 4 - size_t(padding) ? 0 : base64Digit(in[i + j]);
            if (v < 0) return false;
            bits = bits << 6 | uint32_t(v);
        }
        // For "QQ==" the bits are 0x410000: the first byte is "A", and the other two are only
        // padding and are not written.
        out += char(bits >> 16 & 0xFF);
        if (padding < 2) out += char(bits >> 8 & 0xFF);
        if (padding < 1) out += char(bits & 0xFF);
    }
    return true;
}

// ---- What XML carries exactly ---------------------------------------------------------------

// True when `text` is UTF-8 made only of characters that an XML 1.0 document holds and that
// come back unchanged when read: no control characters but tab and line feed (and not these
// either when `attribute`, as readers fold them into spaces), no carriage return (folded into a
// line feed), no noncharacters U+FFFE/U+FFFF, no surrogates.
bool carriesExactly(const std::string& text, bool attribute) {
    bool onlySpace = true;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9
        // starts as 0x03 with one more and becomes 0x03 << 6 | 0x29 = 0xE9.
        uint32_t c = *p;
        int more = 0;
        if (c < 0x80) more = 0;
        else if ((c & 0xE0) == 0xC0) { c &= 0x1F; more = 1; }
        else if ((c & 0xF0) == 0xE0) { c &= 0x0F; more = 2; }
        else if ((c & 0xF8) == 0xF0) { c &= 0x07; more = 3; }
        else return false;
        // Guards the reads of p[i] below against a sequence cut off by the end of the text.
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = c << 6 | (p[i] & 0x3F);
        }
        // Indexed by the number of continuation bytes: the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[more] || c > 0x10FFFF) return false;  // overlong or beyond Unicode
        if (c >= 0xD800 && c <= 0xDFFF) return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        if (c < 0x20 && !(c == '\t' || c == '\n')) return false;
        if (attribute && (c == '\t' || c == '\n')) return false;
        if (!(c == ' ' || c == '\t' || c == '\n')) onlySpace = false;
        p += more + 1;
    }
    // Text of white space alone is dropped by the reader; attributes keep it.
    return attribute || !onlySpace || text.empty();
}

// ---- Typed values as text -------------------------------------------------------------------

template <typename T>
std::string numberText(T value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same value,
    // whatever the locale: 0.1f becomes "0.1". 64 characters are ample for the int, float and
    // double used here.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text has to be the number: "12x" fails because parsing stops before its end, and a
// value out of T's range fails through ec. from_chars takes no leading '+', so one is skipped
// first.
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

// The folder a file is in: "a/b" for "a/b/c", "." for "c".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A slash at position 0 is the root folder itself; substr would give an empty path there.
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// ---- The instance -----------------------------------------------------------------------------

UserDefault* UserDefault::getInstance() {
    if (!gInstance) {
        gInstance.reset(new UserDefault());
        gInstance->load();
    }
    return gInstance.get();
}

void UserDefault::resetForTests() {
    // Values not flushed are lost. gFilePath stays, so the next getInstance reads the same path
    // again.
    gInstance.reset();
    DataFolderLock::releaseAll();  // as a process that ends gives up its folder
}

void UserDefault::setFilePath(const std::string& fullPath) {
    gFilePath = fullPath;
    // Without an instance the path is only remembered, and the first getInstance loads from it.
    if (gInstance) gInstance->load();
}

std::string UserDefault::getFilePath() {
    if (!gFilePath.empty()) return gFilePath;
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

UserDefault::UserDefault() = default;

// ---- Reading ----------------------------------------------------------------------------------

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // "1" and "0" count too, so a value stored by setIntegerForKey reads as a bool; any other
    // text, such as "2", gives the default.
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    int value;
    // `value` is left unset when the key is missing or parsing fails, and is read only after
    // parseNumber succeeded. A stored "2.5" is no integer and gives the default.
    return it != values_.end() && parseNumber(it->second, value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    auto it = values_.find(key);
    float value;
    return it != values_.end() && parseNumber(it->second, value) ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    auto it = values_.find(key);
    double value;
    // A value stored as float is parsed from its short text: 0.1f was kept as "0.1" and reads here
    // as the double 0.1, not as the widened float.
    return it != values_.end() && parseNumber(it->second, value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// ---- Writing ----------------------------------------------------------------------------------

void UserDefault::setBoolForKey(const std::string& key, bool value) { values_[key] = value ? "true" : "false"; }
void UserDefault::setIntegerForKey(const std::string& key, int value) { values_[key] = numberText(value); }
void UserDefault::setFloatForKey(const std::string& key, float value) { values_[key] = numberText(value); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { values_[key] = numberText(value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { values_[key] = value; }

std::vector<std::string> UserDefault::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void UserDefault::deleteValueForKey(const std::string& key) { values_.erase(key); }

bool UserDefault::flush() {
    // load takes the lock only if the folder exists, so on a first start this is where it is
    // created and locked. canSave comes first so that a store already refused does not touch the
    // folder.
    if (canSave() && !holdFolder())
        saveProblem_ = "another game running on the same data folder owns it";
    if (!canSave()) {
        // Said once; every later flush is refused the same way.
        if (!refusalLogged_) logError(kTag, "settings not saved to '%s': %s", path_.c_str(), saveProblem_.c_str());
        refusalLogged_ = true;
        return false;
    }
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRoot);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : values_) {
        tinyxml2::XMLElement* entry = doc.NewElement(kEntry);
        // The key goes into an attribute, where tabs and line feeds would not survive, hence the
        // stricter test than for the value.
        if (carriesExactly(key, true)) {
            entry->SetAttribute(kKey, key.c_str());
        } else {
            entry->SetAttribute(kKey, encodeBase64(key).c_str());
            entry->SetAttribute(kKeyEncoding, kBase64);
        }
        if (carriesExactly(value, false)) {
            // An empty value is written as an element without text, which readEntries turns back
            // into an empty string.
            if (!value.empty()) entry->SetText(value.c_str());
        } else {
            // A value of one space, for instance, is stored as "IA==" because the reader would
            // drop it as plain text.
            entry->SetAttribute(kEncoding, kBase64);
            entry->SetText(encodeBase64(value).c_str());
        }
        root->InsertEndChild(entry);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);

    // CStrSize counts the closing zero byte, which must not reach the file: load takes a zero byte
    // as damage. A failed write leaves saveProblem_ empty, so the next flush tries again.
    if (!writeFileAtomically(path_, printer.CStr(), size_t(printer.CStrSize() - 1))) {
        logError(kTag, "settings not saved to '%s'", path_.c_str());
        return false;
    }
    return true;
}

// ---- Loading ----------------------------------------------------------------------------------

bool UserDefault::holdFolder() {
    const std::string folder = folderOf(path_);
    // The folder has to exist before its lock can be taken.
    FileUtils::getInstance()->createDirectory(folder);
    // Only InUse refuses; any other answer lets the flush go on.
    return DataFolderLock::acquire(folder) != DataFolderLock::State::InUse;
}

void UserDefault::load() {
    // setFilePath runs load again on a living store, so everything the previous file left behind
    // is reset first, the refusal included.
    values_.clear();
    state_ = LoadState::Fresh;
    saveProblem_.clear();
    refusalLogged_ = false;
    path_ = getFilePath();

    // Another game on this folder: read what it saved, but never write, rename or clean up.
    const std::string folder = folderOf(path_);
    bool inUse = false;
    // A missing folder is not created just for reading; holdFolder does that at the first flush.
    if (FileUtils::getInstance()->isDirectoryExist(folder)) {
        inUse = DataFolderLock::acquire(folder) == DataFolderLock::State::InUse;
        if (!inUse) removeAtomicWriteLeftovers(path_);
    }
    if (inUse) {
        state_ = LoadState::InUse;
        saveProblem_ = "another game is running on the same data folder '" + folder + "'";
    }

    Data data;
    std::string error;
    const FileReadResult read = readRegularFile(path_, data, fileSizeLimitFor(path_), &error);
    // The state stays as set above: Fresh, or InUse when another game holds the folder.
    if (read == FileReadResult::Missing) return;  // first start
    if (read == FileReadResult::Failed || read == FileReadResult::NotRegular) {
        // Not a broken file: data that could not be read is never written over.
        logError(kTag, "settings file '%s' can't be read (%s); it is left as it is and nothing is saved this session",
                 path_.c_str(), error.c_str());
        state_ = LoadState::Unreadable;
        saveProblem_ = "the settings file '" + path_ + "' could not be read (" + error + ")";
        return;
    }

    // Keeping white space returns the spaces at the start and end of a value unchanged.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* problem = nullptr;
    // The order matters: a file over the limit is not parsed, and the zero byte is looked for
    // before Parse, which would take it as the end of the text and silently lose the rest. An
    // empty file fails in Parse and so counts as broken.
    if (read == FileReadResult::TooLarge)
        problem = error.c_str();
    else if (!data.empty() && std::memchr(data.data(), 0, data.size()))
        problem = "it holds a zero byte";
    else if (doc.Parse(reinterpret_cast<const char*>(data.data()), data.size()) != tinyxml2::XML_SUCCESS)
        problem = doc.ErrorStr();
    else if (!doc.RootElement() || std::strcmp(doc.RootElement()->Name(), kRoot) != 0)
        problem = "its root element is not userDefaultRoot";
    if (problem) {
        // Renaming is left to the game that holds the folder; this store stays empty and InUse.
        if (inUse) {
            logError(kTag, "settings file '%s' can't be read (%s); another game owns it, so it is left alone",
                     path_.c_str(), problem);
            return;
        }
        std::string aside = nextBrokenCopyPath(path_);
        // Moving the file away frees its path for the next flush. If that fails, the file is still
        // in place, and saveProblem_ below keeps flush from writing over it.
        bool kept = FileUtils::getInstance()->renameFile(path_, aside);
        logError(kTag, "settings file '%s' can't be read (%s); %s '%s', starting with no settings", path_.c_str(),
                 problem, kept ? "kept it as" : "could not keep it aside as", aside.c_str());
        state_ = LoadState::Broken;
        if (!kept) saveProblem_ = "the settings file '" + path_ + "' does not read and could not be kept aside";
        return;
    }

    // For a folder in use the entries are taken over all the same, but the state stays InUse.
    if (readEntries(doc.RootElement())) {
        if (!inUse) state_ = LoadState::Loaded;
        return;
    }
    // Some entries did not read: the file's bytes go aside before any flush writes over them.
    if (inUse) return;
    state_ = LoadState::Repaired;
    const std::string aside = nextBrokenCopyPath(path_);
    // Copied from the bytes read, not renamed: the original stays until a flush replaces it. If
    // the copy fails, the entries that did read remain usable in memory, but flush refuses.
    if (writeFileAtomically(aside, data.data(), data.size())) {
        logError(kTag, "settings file '%s': entries that do not read were dropped; the whole file is kept as '%s'",
                 path_.c_str(), aside.c_str());
    } else {
        saveProblem_ = "the settings file '" + path_ + "' has entries that do not read and could not be kept aside";
        logError(kTag, "settings file '%s': entries that do not read, and no copy could be kept; nothing is saved this "
                 "session", path_.c_str());
    }
}

// Fills values_ element by element. A bad entry is logged, skipped and makes the result false, but
// the ones after it are still read, so one damaged entry costs only itself.
bool UserDefault::readEntries(const tinyxml2::XMLElement* root) {
    bool whole = true;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string key;
        const char* keyText = e->Attribute(kKey);
        // Any other element, also an entry without a key attribute, goes by its element name.
        if (std::strcmp(e->Name(), kEntry) == 0 && keyText) {
            key = keyText;
            const char* keyEncoding = e->Attribute(kKeyEncoding);
            if (keyEncoding && std::strcmp(keyEncoding, kBase64) != 0) {
                logWarn(kTag, "settings file '%s', line %d: a key in an unknown encoding '%s'; dropped", path_.c_str(),
                        e->GetLineNum(), keyEncoding);
                whole = false;
                continue;
            }
            // Decoding replaces the raw attribute text already in `key`; without the mark that
            // text is the key.
            if (keyEncoding && !decodeBase64(keyText, key)) {
                logWarn(kTag, "settings file '%s', line %d: a key in base64 that does not decode; dropped", path_.c_str(),
                        e->GetLineNum());
                whole = false;
                continue;
            }
        } else {
            key = e->Name();  // the element named after its key
        }
        // GetText gives null for an element without text, which stands for an empty value.
        std::string value = e->GetText() ? e->GetText() : "";
        const char* encoding = e->Attribute(kEncoding);
        if (encoding && std::strcmp(encoding, kBase64) != 0) {
            logWarn(kTag, "settings file '%s', line %d: unknown encoding '%s' of '%s'; dropped", path_.c_str(),
                    e->GetLineNum(), encoding, key.c_str());
            whole = false;
            continue;
        }
        // The input is a copy because the result is written into `value` itself.
        if (encoding && !decodeBase64(std::string(value), value)) {
            logWarn(kTag, "settings file '%s', line %d: the value of '%s' does not decode; dropped", path_.c_str(),
                    e->GetLineNum(), key.c_str());
            whole = false;
            continue;
        }
        // When a key occurs twice, the later element wins.
        values_[key] = std::move(value);
    }
    return whole;
}

}  // namespace engine
