/*
 * XORs text or a file's bytes with a repeating key of 32-bit entries, through encodeChar for each
 * byte. XOR undoes itself, so the same call with the same key both encodes and decodes. There are
 * three forms: in place on a zero-terminated buffer, on a string copy, and from a file into a new
 * buffer.
 */
#include "kerapo/XORCrypto.h"

#include <cstdio>
#include <cstring>

#include "engine/Log.h"

XORCrypto* XORCrypto::instance() {
    static XORCrypto crypto;
    return &crypto;
}

unsigned char XORCrypto::encodeChar(unsigned char byte, int32_t keyEntry) {
    // Only the low 8 bits of the entry count: byte 0x41 with entry 0x102 uses 0x02 and gives 0x43.
    return static_cast<unsigned char>(byte ^ static_cast<unsigned char>(keyEntry & 0xFF));
}

void XORCrypto::encode(char* buffer, const int32_t* key, int keyLength) const {
    if (buffer == nullptr || key == nullptr || keyLength <= 0) {
        return;
    }
    // Measured once before the loop, so a zero byte produced on the way does not end the work
    // early.
    const size_t length = std::strlen(buffer);
    for (size_t i = 0; i < length; ++i) {
        // The key repeats: with keyLength 3, byte 4 uses key[1].
        buffer[i] = static_cast<char>(encodeChar(static_cast<unsigned char>(buffer[i]), key[i % keyLength]));
    }
}

std::string XORCrypto::encodeText(const std::string& text, const int32_t* key, int keyLength) const {
    std::string result(text.c_str());  // a zero-terminated buffer ends at its first zero byte
    if (key == nullptr || keyLength <= 0) {
        return result;
    }
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char>(encodeChar(static_cast<unsigned char>(result[i]), key[i % keyLength]));
    }
    // A key entry equal to a byte of the text makes a zero byte, which ends a stored text.
    const size_t zero = result.find('\0');
    // For example "BA" with the single entry 0x41 becomes 0x03, 0x00 and is cut to the one byte
    // 0x03.
    if (zero != std::string::npos) {
        result.resize(zero);
    }
    return result;
}

std::unique_ptr<unsigned char[]> XORCrypto::encode(const char* path, size_t* outLength, const int32_t* key,
                                                   int keyLength) const {
    if (path == nullptr || *path == '\0' || outLength == nullptr || key == nullptr || keyLength <= 0) {
        engine::logError("kerapo", "Invalid parameters.");
        return nullptr;
    }
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        engine::logError("kerapo", "Get data from file(%s) failed!", path);
        *outLength = 0;
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(file);
        engine::logError("kerapo", "Get data from file(%s) failed!", path);
        *outLength = 0;
        return nullptr;
    }
    // One byte more than the file, for the closing zero. The caller owns the buffer; an empty file
    // gives a non-null buffer with length 0, unlike the null returned on failure.
    auto buffer = std::make_unique<unsigned char[]>(static_cast<size_t>(size) + 1);
    size_t offset = 0;
    int c;
    while (offset < static_cast<size_t>(size) && (c = std::fgetc(file)) != EOF) {
        buffer[offset] = encodeChar(static_cast<unsigned char>(c), key[offset % keyLength]);
        ++offset;
    }
    // The closing zero is not counted in *outLength. Encoded data may hold zero bytes itself, so
    // callers must go by the length, which is the number of bytes actually read.
    buffer[offset] = 0;
    std::fclose(file);
    *outLength = offset;
    return buffer;
}
