/*
 * Holds the two XOR keys behind one lazily filled state: shipped values first, then valid entries
 * from the environment, then whatever configure is given. The accessors and configure reach the
 * keys through state(), which reads the environment once, on the first call. Each key is accepted
 * or refused as a whole and apart from the other, so a bad one leaves the key in use untouched.
 * Candidates pass isValidKey before copyKey writes them.
 */
#include "player/ScrambleKeys.h"

#include <cstdlib>
#include <mutex>

#include "engine/Log.h"

namespace {

// The shipped keys. They must never change: every installed profile is scrambled with them.
constexpr RecordXorKey kShippedRecordKey = {0x5A3C0015, 0x11E70003, 0x2B90001E, 0x7F41000B};
constexpr ValueXorKey kShippedValueKey = {0x19D20011, 0x04B80006, 0x6E2F001A, 0x3A150002,
                                          0x52C40017, 0x0D6B000C, 0x47A1001D, 0x28F30004};

// Assigning a fresh KeyState brings back the shipped keys and also clears environmentRead, so the
// next access reads the environment again.
struct KeyState {
    bool environmentRead = false;
    RecordXorKey record = kShippedRecordKey;
    ValueXorKey value = kShippedValueKey;
};

std::mutex g_mutex;
KeyState g_state;

// Reads N entries without checking the size, so callers must first run isValidKey with a length
// equal to N.
template <size_t N>
void copyKey(const std::vector<int32_t>& entries, std::array<int32_t, N>& out) {
    for (size_t i = 0; i < N; ++i) {
        out[i] = entries[i];
    }
}

// Runs with g_mutex held by state(), so it must not call recordKey, valueKey or configure: they
// would lock the same non-recursive mutex again. An unset or empty variable keeps the shipped key
// without a log line.
void readEnvironment(KeyState& state) {
    const char* recordText = std::getenv("TIVRA_RECORD_XOR_KEY");
    const char* valueText = std::getenv("TIVRA_VALUE_XOR_KEY");
    std::vector<int32_t> entries;
    if (recordText != nullptr && *recordText != '\0') {
        if (ScrambleKeys::parseKeyText(recordText, entries) && ScrambleKeys::isValidKey(entries, 4)) {
            copyKey(entries, state.record);
        } else {
            engine::logError("player", "TIVRA_RECORD_XOR_KEY is not four integers with low bytes 1..31; using the shipped record key");
        }
    }
    if (valueText != nullptr && *valueText != '\0') {
        if (ScrambleKeys::parseKeyText(valueText, entries) && ScrambleKeys::isValidKey(entries, 8)) {
            copyKey(entries, state.value);
        } else {
            engine::logError("player", "TIVRA_VALUE_XOR_KEY is not eight integers with low bytes 1..31; using the shipped value key");
        }
    }
}

// The reference is to g_state itself, so a caller that keeps it sees what a later configure
// writes.
KeyState& state() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_state.environmentRead) {
        g_state.environmentRead = true;
        readEnvironment(g_state);
    }
    return g_state;
}

}  // namespace

const RecordXorKey& ScrambleKeys::recordKey() { return state().record; }

const ValueXorKey& ScrambleKeys::valueKey() { return state().value; }

bool ScrambleKeys::configure(const std::vector<int32_t>& recordKeyEntries, const std::vector<int32_t>& valueKeyEntries) {
    // Going through state() gets the environment read before the configured entries are copied.
    // Otherwise the first later access would read it and could replace them.
    KeyState& keys = state();
    bool ok = true;
    if (!recordKeyEntries.empty()) {
        if (isValidKey(recordKeyEntries, 4)) {
            copyKey(recordKeyEntries, keys.record);
        } else {
            // A refused record key only lowers the result; the value key below is still examined
            // and may be taken.
            engine::logError("player", "configured record key refused: it needs four entries with low bytes 1..31");
            ok = false;
        }
    }
    if (!valueKeyEntries.empty()) {
        if (isValidKey(valueKeyEntries, 8)) {
            copyKey(valueKeyEntries, keys.value);
        } else {
            engine::logError("player", "configured value key refused: it needs eight entries with low bytes 1..31");
            ok = false;
        }
    }
    return ok;
}

void ScrambleKeys::resetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = KeyState();
}

bool ScrambleKeys::isValidKey(const std::vector<int32_t>& entries, size_t length) {
    if (entries.size() != length) {
        return false;
    }
    for (int32_t entry : entries) {
        // Only the low byte is tested: 0x101 passes with 1, 0x120 fails with 32, and -1 fails with
        // 255.
        const int low = entry & 0xFF;
        if (low < 1 || low > 31) {
            return false;
        }
    }
    return true;
}

bool ScrambleKeys::parseKeyText(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    size_t start = 0;
    // The <= gives a trailing comma one more pass: in "1,2," start reaches 4, the text's size, and
    // the empty last piece makes the parse fail. An empty text fails the same way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string piece = text.substr(start, comma - start);
        char* end = nullptr;
        // Base 0 accepts decimal, 0x hex and leading-zero octal, so "010" reads as 8. Spaces
        // before a number are skipped here, those after it by the loop below.
        const long long value = std::strtoll(piece.c_str(), &end, 0);
        if (piece.empty() || end == piece.c_str()) {
            return false;
        }
        while (*end == ' ') {
            ++end;
        }
        if (*end != '\0') {
            return false;
        }
        out.push_back(static_cast<int32_t>(value));
        start = comma + 1;
    }
    return !out.empty();
}

const int32_t* XOR_KEY() { return ScrambleKeys::recordKey().data(); }
