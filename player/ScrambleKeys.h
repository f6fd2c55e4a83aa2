// ScrambleKeys: the two XOR keys of the player's stored data, as settings.
//
// `XOR_KEY` (four entries) scrambles the records (profile, level list, task states);
// `UserEncryptDefault::myXorKey` (eight entries) scrambles single typed values. Only the low
// byte of each entry counts, and each low byte must be a control value from 1 to 31, so that no
// printable character, digit, sign, point or UTF-8 byte scrambles into a zero byte.
//
// The shipped keys are the defaults. A deployment may set others through the game's
// configuration (`configure`, or the environment variables TIVRA_RECORD_XOR_KEY and
// TIVRA_VALUE_XOR_KEY, each a comma-separated list of integers), but a key must never change
// once data has been stored with it: stored records would no longer read. Keys are never logged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- Types ----------------------------------------------------------------------------------

using RecordXorKey = std::array<int32_t, 4>;
using ValueXorKey = std::array<int32_t, 8>;

// ---- The keys -------------------------------------------------------------------------------

class ScrambleKeys {
public:
    // The record key in use (configured, else from the environment, else the shipped one).
    static const RecordXorKey& recordKey();
    // The single-value key in use.
    static const ValueXorKey& valueKey();

    // Sets both keys from the game's configuration. A key of the wrong length or with a low
    // byte outside 1..31 is refused (logged without its values) and the one in use stays.
    // An empty list leaves that key as it is. True when every given key was taken.
    static bool configure(const std::vector<int32_t>& recordKeyEntries, const std::vector<int32_t>& valueKeyEntries);
    // Back to the shipped keys (the environment is read again on next use). Tests only.
    static void resetForTests();

    // True when `entries` has `length` entries, each with a low byte from 1 to 31.
    static bool isValidKey(const std::vector<int32_t>& entries, size_t length);
    // Reads "1,2,3" into integers; false when a piece is not a whole number.
    static bool parseKeyText(const std::string& text, std::vector<int32_t>& out);
};

// The record key: a pointer to its four entries (XOR_KEY_LENGTH).
const int32_t* XOR_KEY();
constexpr int XOR_KEY_LENGTH = 4;
