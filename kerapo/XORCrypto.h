// XORCrypto: the byte-wise XOR scrambler with a repeating key that hides the player's stored
// records from casual editing.
//
// Only the low byte of each key entry takes part. Scrambling undoes itself: applying the same
// key twice gives back the original bytes. A key whose low bytes are all control values below 32
// never turns a printable character or a UTF-8 byte into a zero byte, so a scrambled text stays
// a whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// ---- The scrambler --------------------------------------------------------------------------

class XORCrypto {
public:
    // The one scrambler of the process (it has no state).
    static XORCrypto* instance();

    // `byte` XOR the low byte of `keyEntry`.
    static unsigned char encodeChar(unsigned char byte, int32_t keyEntry);
    static unsigned char decodeChar(unsigned char byte, int32_t keyEntry) { return encodeChar(byte, keyEntry); }

    // Scrambles a zero-terminated buffer in place, up to its first zero byte (measured before
    // any byte changes). `decode` is the same operation.
    void encode(char* buffer, const int32_t* key, int keyLength) const;
    void decode(char* buffer, const int32_t* key, int keyLength) const { encode(buffer, key, keyLength); }

    // The same on a text value: scrambles up to the first zero byte and returns the result,
    // which ends where a zero-terminated buffer would.
    std::string encodeText(const std::string& text, const int32_t* key, int keyLength) const;
    std::string decodeText(const std::string& text, const int32_t* key, int keyLength) const {
        return encodeText(text, key, keyLength);
    }

    // Reads the whole file at `path` scrambled with the key. The caller owns the buffer; its
    // length goes to `*outLength`. Null when `path` or `outLength` is missing ("Invalid
    // parameters.") or the file cannot be opened (logged, `*outLength` set to 0).
    std::unique_ptr<unsigned char[]> encode(const char* path, size_t* outLength, const int32_t* key, int keyLength) const;
    std::unique_ptr<unsigned char[]> decode(const char* path, size_t* outLength, const int32_t* key, int keyLength) const {
        return encode(path, outLength, key, keyLength);
    }

    XORCrypto(const XORCrypto&) = delete;
    XORCrypto& operator=(const XORCrypto&) = delete;

private:
    XORCrypto() = default;
};
