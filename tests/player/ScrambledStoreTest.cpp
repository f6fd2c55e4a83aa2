// The scrambled store: the XOR scrambler with the shipped keys, typed scrambled values, the
// records and the key settings.
#include "PlayerFixture.h"

#include <fstream>

#include "player/ScrambledRecord.h"

namespace {

// The samples cover a JSON line with its newline, plain ASCII, bytes above 0x7F from UTF-8, and
// the punctuation that JSON or a path would escape.
const std::vector<std::string> kTexts = {
    "{\"coins\":120,\"endMills\":\"1710072000000\"}\n",
    "plain words with spaces, digits 0123456789 and signs -+.:;",
    "\xE5\x85\xB3\xE5\x8D\xA1 \xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\xAC",  // CJK, accents, an emoji
    "~!@#$%^&*()_{}|\"<>?`[]\\',./",
};

// XOR gives zero exactly when a text byte equals the key byte it meets, and a zero byte would end
// the text early. Comparing the sizes catches that, and the last argument of `encodeText` is the
// number of key entries in use.
TEST_F(PlayerStoreTest, ScramblingWithEitherKeyGivesBackTheTextAndNeverAZeroByte) {
    const RecordXorKey& record = ScrambleKeys::recordKey();
    const ValueXorKey& value = ScrambleKeys::valueKey();
    for (const std::string& text : kTexts) {
        const std::string scrambled = XORCrypto::instance()->encodeText(text, record.data(), 4);
        ASSERT_EQ(scrambled.size(), text.size()) << "a byte scrambled into zero: " << text;
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(XORCrypto::instance()->decodeText(scrambled, record.data(), 4), text);

        const std::string single = XORCrypto::instance()->encodeText(text, value.data(), 8);
        ASSERT_EQ(single.size(), text.size());
        EXPECT_EQ(XORCrypto::instance()->decodeText(single, value.data(), 8), text);

        // The in-place form on a zero-terminated buffer does the same.
        std::vector<char> buffer(text.begin(), text.end());
        // The in-place form is given no length, so it needs this terminator to know where the text
        // stops.
        buffer.push_back('\0');
        XORCrypto::instance()->encode(buffer.data(), record.data(), 4);
        EXPECT_EQ(std::string(buffer.data()), scrambled);
    }
}

// XOR with the same key is its own inverse, so scrambling the scrambled file again must return the
// first bytes. The sample includes control and high bytes because files, unlike the texts above,
// may hold any byte.
TEST_F(PlayerStoreTest, FileScramblerUndoesItselfAndReportsItsFailures) {
    const std::string path = writable() + "data.bin";
    const std::string bytes = "line one\nline two\n\x01\x7F\xFF";
    std::ofstream(path, std::ios::binary) << bytes;
    size_t length = 0;
    // The length comes back separately because the result is raw bytes, not a terminated string.
    // `once` owns the buffer.
    auto once = XORCrypto::instance()->encode(path.c_str(), &length, XOR_KEY(), XOR_KEY_LENGTH);
    ASSERT_TRUE(once);
    ASSERT_EQ(length, bytes.size());
    const std::string twicePath = writable() + "once.bin";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before `decode` opens it.
    std::ofstream(twicePath, std::ios::binary).write(reinterpret_cast<const char*>(once.get()), length);
    auto twice = XORCrypto::instance()->decode(twicePath.c_str(), &length, XOR_KEY(), XOR_KEY_LENGTH);
    ASSERT_TRUE(twice);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(twice.get()), length), bytes);

    EXPECT_FALSE(XORCrypto::instance()->encode(nullptr, &length, XOR_KEY(), XOR_KEY_LENGTH));
    EXPECT_FALSE(XORCrypto::instance()->encode(path.c_str(), nullptr, XOR_KEY(), XOR_KEY_LENGTH));
    // The value 99 is planted so that the zero checked below can only have been written by the
    // failing call.
    length = 99;
    EXPECT_FALSE(XORCrypto::instance()->encode((writable() + "missing").c_str(), &length, XOR_KEY(), XOR_KEY_LENGTH));
    EXPECT_EQ(length, 0u);
}

TEST_F(PlayerStoreTest, TypedValuesReadBackAsStoredAndAbsentKeysGiveTheDefault) {
    UserEncryptDefault* values = UserEncryptDefault::shareUserEncryptDefault();
    // Each default differs from the zero value of its type, so a getter that ignored the default
    // would be noticed.
    EXPECT_TRUE(values->getBoolForKey("never", true));
    EXPECT_EQ(values->getIntegerForKey("never", 7), 7);
    EXPECT_FLOAT_EQ(values->getFloatForKey("never", 2.5f), 2.5f);
    EXPECT_DOUBLE_EQ(values->getDoubleForKey("never", 4.25), 4.25);
    EXPECT_EQ(values->getStringForKey("never", "x"), "x");

    values->setIntegerForKey("twelve", 12);
    values->setIntegerForKey("one", 1);
    values->setIntegerForKey("negative", -45);
    values->setStringForKey("word", "abc");
    values->setDoubleForKey("tenth", 0.1);
    values->setBoolForKey("flag", true);
    values->setFloatForKey("float", 3.5f);

    restart();  // each set flushed: a new process reads the same values
    // The old pointer belongs to the store from before the restart and must not be used any more.
    values = UserEncryptDefault::shareUserEncryptDefault();
    // A stored 12 reads as false although the default is true, while a stored 1 reads as true. A
    // boolean is therefore not simply any number other than zero.
    EXPECT_FALSE(values->getBoolForKey("twelve", true));
    EXPECT_TRUE(values->getBoolForKey("one", false));
    EXPECT_TRUE(values->getBoolForKey("flag", false));
    EXPECT_EQ(values->getIntegerForKey("negative", 0), -45);
    // The default of 9 is for absent keys. Here the key exists but its text has no number in it,
    // so the result is 0.
    EXPECT_EQ(values->getIntegerForKey("word", 9), 0);  // not a number
    EXPECT_EQ(values->getStringForKey("word", ""), "abc");
    EXPECT_FLOAT_EQ(values->getFloatForKey("float", 0), 3.5f);
    // Doubles keep only float precision: 0.1 comes back as about 0.10000000149. Code that needs
    // exact doubles cannot rely on this pair of calls.
    EXPECT_EQ(values->getDoubleForKey("tenth", 0), static_cast<double>(0.1f));
    EXPECT_NE(values->getDoubleForKey("tenth", 0), 0.1);
    // Stored scrambled, not in the clear.
    EXPECT_NE(plain("word"), "abc");

    // A control character equal to a key byte ends the stored text there (and is logged).
    const char keyByte = static_cast<char>(UserEncryptDefault::myXorKey()[2] & 0xFF);
    // The key byte sits at position 2 of the text and is entry 2 of the key, so the two cancel to
    // zero. The text is cut there: "ab" is kept and "cd" is lost.
    values->setStringForKey("control", std::string("ab") + keyByte + "cd");
    EXPECT_EQ(values->getStringForKey("control", ""), "ab");
}

TEST_F(PlayerStoreTest, RecordsSurviveARestartAndAnEmptyTextReadsAsAbsent) {
    Json::Value document(Json::objectValue);
    document["coins"] = 12;
    document["name"] = "\xE5\x85\xB3";
    ASSERT_TRUE(ScrambledRecord::write("TY_2Test", document));
    // One line without spaces and a newline at the end, also for long lists of objects.
    Json::Value compact(Json::objectValue);
    compact["a"] = 1;
    compact["b"].append(true);
    compact["b"].append("x y");
    EXPECT_EQ(ScrambledRecord::toCompactText(compact), "{\"a\":1,\"b\":[true,\"x y\"]}\n");
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 40; ++i) list.append(compact);
    const std::string listText = ScrambledRecord::toCompactText(list);
    // The first newline found is also the last character, so there is exactly one.
    EXPECT_EQ(listText.find('\n'), listText.size() - 1);
    // The first space in the whole text must be the one inside "x y". In the first object the x is
    // at position 19 and its space at 20, so a space after an earlier colon or comma would be
    // found sooner and fail the check.
    EXPECT_EQ(listText.find(' '), listText.find("x y") + 1);

    restart();
    Json::Value back;
    ASSERT_EQ(ScrambledRecord::read("TY_2Test", back, Json::objectValue), ScrambledRecord::ReadResult::Parsed);
    EXPECT_EQ(back, document);

    // An empty text counts as absent, not broken, so no copy is set aside for it.
    setPlain("TY_2Empty", "");
    EXPECT_EQ(ScrambledRecord::read("TY_2Empty", back, Json::objectValue), ScrambledRecord::ReadResult::Absent);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "TY_2Empty.broken"));
}

// The same key breaks twice in a row. The first copy takes the name ending in `.broken` and the
// second gets `.broken.1`, so a later failure never overwrites the text saved by an earlier one.
TEST_F(PlayerStoreTest, BrokenRecordsAreKeptAsideUnderFreshNames) {
    setPlain("TY_2X", "not json at all");
    Json::Value back;
    EXPECT_EQ(ScrambledRecord::read("TY_2X", back, Json::objectValue), ScrambledRecord::ReadResult::Broken);
    // Valid JSON of the wrong kind is broken too.
    storeRecord("TY_2X", "[1,2]");
    EXPECT_EQ(ScrambledRecord::read("TY_2X", back, Json::objectValue), ScrambledRecord::ReadResult::Broken);

    // The copy holds the stored text as it was, which makes it possible to look into it later.
    std::ifstream first(dir_ / "TY_2X.broken", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "not json at all");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "TY_2X.broken.1"));
}

TEST_F(PlayerStoreTest, KeysMustKeepTheirFormToBeTaken) {
    // This is read before any `configure` call, to compare with after a refused key.
    const RecordXorKey shipped = ScrambleKeys::recordKey();
    struct Case {
        std::vector<int32_t> entries;
        bool taken;
    };
    // The rule is about the low byte of each entry. A low byte of 0x20 would turn a space into
    // zero, and a low byte of 0 would leave the text byte as it was. 0x105 is fine because its low
    // byte is 5.
    const Case cases[] = {
        {{1, 2, 3}, false},              // too short
        {{1, 2, 3, 0x20}, false},        // a printable low byte
        {{1, 2, 3, 0x100}, false},       // low byte 0
        {{0x105, 0x7, 0x1F, 0x3}, true},
    };
    for (const Case& c : cases) {
        // Without the reset, a key taken by one case would still be in force for the next.
        ScrambleKeys::resetForTests();
        EXPECT_EQ(ScrambleKeys::configure(c.entries, {}), c.taken);
        // A refused list changes nothing: entry 0 is still the shipped one, even though the first
        // three entries were acceptable.
        EXPECT_EQ(ScrambleKeys::recordKey()[0], c.taken ? c.entries[0] : shipped[0]);
    }

    // The reset comes before the variable is set, so that `valueKey` has to work out its key anew
    // and finds the text in the environment.
    ScrambleKeys::resetForTests();
    setenv("TIVRA_VALUE_XOR_KEY", "1,2,3,4,5,6,7,8", 1);
    EXPECT_EQ(ScrambleKeys::valueKey()[7], 8);
    unsetenv("TIVRA_VALUE_XOR_KEY");
    std::vector<int32_t> parsed;
    // One piece that is not a number refuses the whole text; it is not read as 0 the way a list
    // cell in a table is.
    EXPECT_FALSE(ScrambleKeys::parseKeyText("1,x,3", parsed));
}

}  // namespace
