// The key-value store survives restarts, crashes during a write and corrupt files.
#include "engine/platform/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/durable_file.h"
#include "engine/platform/platform.h"
#include "tests/support/headless_world.h"

namespace {

using engine::KeyValueStore;
using engine::PlayerPrefs::GetFloat;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;

// Checks the store from two sides: through PlayerPrefs and the shared Instance(), which frames,
// focus loss, quitting and Restart() act on, and through separate KeyValueStore objects built on
// the same path, which know only what is on the disk. The usual path is a change in memory, a
// hand-over by StepFrame() or a direct Save(), a Flush() where the background write must have
// ended, then a reading by a restarted or second store. Other tests plant a damaged or special
// file first and build a store over it, since loading, moving aside and clearing leftovers happen
// in the constructor.
class KeyValueStoreTest : public tt::test::HeadlessWorld {
protected:
    std::filesystem::path StoreFile() const { return dataDir() / KeyValueStore::kFileName; }
    // Floats are compared by bit pattern because == cannot judge them here: NaN differs from
    // itself, and -0.0f equals 0.0f, so a lost sign would pass.
    static std::uint32_t Bits(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    }
};

TEST_F(KeyValueStoreTest, ValuesRoundTripExactlyAcrossRestarts) {
    // Values a decimal or plain JSON number could lose: the sign of zero, a subnormal (1e-40 is
    // below the smallest normal float, about 1.18e-38), and NaN and infinity, which JSON numbers
    // cannot express.
    const float floats[] = {0.1f,
                            -0.0f,
                            1e-40f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity()};
    const std::string texts[] = {"", "plain", "Ünïcødé ✓ 漢字 🎮", "quote \" back\\slash\nnew line", "\t;{}"};
    for (size_t i = 0; i < std::size(floats); ++i)
        engine::PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(texts); ++i)
        engine::PlayerPrefs::SetString("s" + std::to_string(i), texts[i]);
    engine::PlayerPrefs::SetInt("min", std::numeric_limits<std::int32_t>::min());
    engine::PlayerPrefs::SetInt("max", std::numeric_limits<std::int32_t>::max());
    StepFrame();  // the end of the frame hands the file to the writer
    // The write may still be running in the background after the frame, so the file is looked for
    // only once Flush has waited for it.
    KeyValueStore::Instance().Flush();
    EXPECT_TRUE(std::filesystem::exists(StoreFile()));

    Restart();
    // The defaults 7.0f and "x" are in neither list, so an entry lost on the way shows up as a
    // mismatch. This matters most for the empty string.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(GetFloat("f" + std::to_string(i), 7.0f)), Bits(floats[i])) << i;
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(GetString("s" + std::to_string(i), "x"), texts[i]);
    EXPECT_EQ(GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(GetInt("max"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(KeyValueStoreTest, TheFileIsTheJsonLibrarysOwnLayoutOfTheEntries) {
    // What the store wrote before it wrote the text itself: the document dumped with one tab per
    // level, invalid text repaired, and a line end.
    auto libraryLayout = [](const std::string& file) {
        // The file is compared with its own parsed and re-dumped form, so this judges layout and
        // not values. The library's object sorts its keys, which makes key order part of the
        // check, and its parser throws on invalid UTF-8, so bad bytes must be repaired before they
        // reach the file.
        return nlohmann::json::parse(file).dump(1, '\t', false, nlohmann::json::error_handler_t::replace) +
               "\n";
    };
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // The rows run in order on one store and their entries pile up until the last row deletes them
    // all. A new row therefore also changes what the later ones write.
    const Row rows[] = {
        {"no entries",
         [] {
             // Setting and then deleting leaves the store changed but without entries, so an empty
             // document gets written.
             engine::PlayerPrefs::SetInt("k", 1);
             engine::PlayerPrefs::DeleteKey("k");
         }},
        {"one of each",
         [] {
             engine::PlayerPrefs::SetInt("coins", -2147483647 - 1);
             engine::PlayerPrefs::SetFloat("volume", -0.0f);
             engine::PlayerPrefs::SetString("name", "Guest 12");
         }},
        {"keys in byte order",
         [] {
             // In byte order 'Z' (0x5A) comes before 'a' (0x61), so "Zed" precedes "a b"; an order
             // that ignored case would put them the other way round.
             engine::PlayerPrefs::SetInt("Zed", 1);
             engine::PlayerPrefs::SetInt("a b", 2);
         }},
        {"texts the library escapes",
         [] {
             engine::PlayerPrefs::SetString("quote", "say \"hi\" \\ now\n\t\x01");
             engine::PlayerPrefs::SetString("Ünï ✓", "漢字 🎮");
             // Byte 0xff occurs nowhere in UTF-8, and 0xc3 opens a two-byte sequence that 'z' does
             // not continue, so both need repair.
             engine::PlayerPrefs::SetString("broken", std::string("ab\xff\xc3z"));
         }},
        {"all gone", [] { engine::PlayerPrefs::DeleteAll(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        // Without this, a row that changed nothing could pass on the file left by the row before
        // it.
        ASSERT_TRUE(KeyValueStore::Instance().dirty());
        ASSERT_TRUE(KeyValueStore::Instance().Save());
        std::string file;
        ASSERT_TRUE(engine::DurableFile::ReadAll(StoreFile(), file));
        EXPECT_EQ(file, libraryLayout(file));
    }
}

TEST_F(KeyValueStoreTest, TypesDefaultsAndDeletion) {
    engine::PlayerPrefs::SetInt("k", 5);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("k"));
    EXPECT_FLOAT_EQ(GetFloat("k", 2.5f), 2.5f) << "an entry of another type reads as the default";
    EXPECT_EQ(GetString("missing", "d"), "d");
    engine::PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("k"));
    // The set and the deletion fall in the same frame, so the restart shows that the set does not
    // come back by itself.
    StepFrame();
    Restart();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("k"));
}

TEST_F(KeyValueStoreTest, WritesOnlyWhenSomethingChanged) {
    StepFrame();
    EXPECT_FALSE(std::filesystem::exists(StoreFile())) << "nothing changed, nothing written";
    engine::PlayerPrefs::SetInt("k", 1);
    EXPECT_TRUE(KeyValueStore::Instance().dirty());
    // No frame is stepped here, so the focus change itself has to do the writing.
    app().SetFocus(false);
    EXPECT_FALSE(KeyValueStore::Instance().dirty()) << "focus loss writes at once";
    engine::PlayerPrefs::SetInt("k", 1);
    EXPECT_FALSE(KeyValueStore::Instance().dirty()) << "setting the same value is no change";
}

TEST_F(KeyValueStoreTest, CrashBeforeRenameKeepsTheOldFile) {
    engine::PlayerPrefs::SetInt("coins", 10);
    StepFrame();
    engine::PlayerPrefs::SetInt("coins", 20);
    // Makes the next write stop after its temporary file is made and before the rename, so Save
    // reports failure and the store's file still holds 10.
    KeyValueStore::Instance().SimulateCrashBeforeRename();
    EXPECT_FALSE(KeyValueStore::Instance().Save());
    const auto leftovers = engine::DurableFile::Leftovers(StoreFile());
    ASSERT_EQ(leftovers.size(), 1u);
    const std::filesystem::path tmp = leftovers[0];
    // A crash also leaves a half-written temporary file behind.
    std::ofstream(tmp, std::ios::trunc) << "{\"format\":1,\"entr";

    // A second store on the same path sees only the disk, while the shared one still holds 20 in
    // memory. Its constructor also removes the leftover, and no error is logged for it.
    KeyValueStore reopened(StoreFile());
    EXPECT_EQ(reopened.GetInt("coins"), 10);
    EXPECT_FALSE(std::filesystem::exists(tmp)) << "the unfinished write is cleared away";
    EXPECT_EQ(log.ErrorCount(), 0);
}

// What is on the disk, read as the next start of the game would.
std::int32_t CoinsOnDisk(const std::filesystem::path& file) {
    // The default of -1 tells a missing entry from every value these tests save. Building the
    // store also clears leftover temporary files, so a test that counts them must do so before
    // calling this.
    return KeyValueStore(file).GetInt("coins", -1);
}

TEST_F(KeyValueStoreTest, FramesHandChangesToTheWriterAndFocusLossAndExitWaitForTheDisk) {
    KeyValueStore& store = KeyValueStore::Instance();
    engine::PlayerPrefs::SetInt("coins", 1);
    StepFrame();
    // Not dirty means handed over, not yet on the disk; only the Flush below makes the reading
    // from disk dependable.
    EXPECT_FALSE(store.dirty()) << "the frame handed the change over";
    engine::PlayerPrefs::SetInt("coins", 2);  // while the first write may still be under way
    StepFrame();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(CoinsOnDisk(StoreFile()), 2) << "a change after a hand-over is in the next write";

    engine::PlayerPrefs::SetInt("coins", 3);
    // Neither a frame nor a Flush stands between this and the reading, so a write merely started
    // here could be missed.
    app().SetFocus(false);
    EXPECT_EQ(CoinsOnDisk(StoreFile()), 3) << "focus loss waits for the disk";
    app().SetFocus(true);
    engine::PlayerPrefs::SetInt("coins", 4);
    app().Quit();
    EXPECT_EQ(CoinsOnDisk(StoreFile()), 4) << "exit waits for the disk";
}

// A kill while the writer is between writing the temporary file and renaming it, in a frame's
// background write: the next start reads the old file and clears the leftover away.
TEST_F(KeyValueStoreTest, AnInterruptedBackgroundWriteLeavesTheOldFileLoadable) {
    KeyValueStore& store = KeyValueStore::Instance();
    engine::PlayerPrefs::SetInt("coins", 10);
    // A direct Save puts 10 on the disk before the failure is set up, so the interrupted write has
    // an old file to leave behind.
    EXPECT_TRUE(store.Save());
    engine::PlayerPrefs::SetInt("coins", 20);
    store.SimulateCrashBeforeRename();
    StepFrame();
    // The failed background write comes to light here: Flush returns false and the store is dirty
    // again, which lets a later frame retry without a new SetInt.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty()) << "the change is still to be written";
    // Counted before CoinsOnDisk, whose temporary store clears the leftover; the check after it
    // relies on that.
    EXPECT_EQ(engine::DurableFile::Leftovers(StoreFile()).size(), 1u);
    EXPECT_EQ(CoinsOnDisk(StoreFile()), 10);
    EXPECT_TRUE(engine::DurableFile::Leftovers(StoreFile()).empty());
    StepFrame();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(CoinsOnDisk(StoreFile()), 20) << "the next frame writes it again";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideKeepingEveryEarlierCopy) {
    // Four kinds of damage: no JSON, an object without its entries, JSON of the wrong shape, and
    // an empty file.
    const char* bad[] = {"not json at all", "{\"format\":1}", "[1,2]", ""};
    int copies = 0;
    for (const char* text : bad) {
        // The restart comes before the bad text is planted, so that the local store below is the
        // first to read it and move it aside.
        Restart();
        std::ofstream(StoreFile(), std::ios::trunc) << text;
        log.Clear();
        KeyValueStore store(StoreFile());
        ++copies;
        EXPECT_EQ(store.size(), 0u) << text;
        EXPECT_FALSE(std::filesystem::exists(StoreFile())) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "moved it to"), 1) << text;
    }
    // The copies are named with ".corrupt", then ".corrupt.1", ".corrupt.2" and ".corrupt.3". Copy
    // n must hold bad[n], so a later copy that replaced an earlier one would be caught.
    std::filesystem::path first = StoreFile();
    first += ".corrupt";
    for (int n = 0; n < copies; ++n) {
        std::filesystem::path copy = first;
        if (n > 0) copy += "." + std::to_string(n);
        std::string text;
        ASSERT_TRUE(engine::DurableFile::ReadAll(copy, text)) << copy;
        EXPECT_EQ(text, bad[n]);
    }
}

// A corrupt file that cannot be moved aside (here its kept copy's name would be longer than a file
// name may be) is said so, left where it is and never saved over.
TEST_F(KeyValueStoreTest, ACorruptFileThatCannotBeMovedAsideIsLeftInPlace) {
    // A name of 250 characters fits the usual limit of 255, but adding ".corrupt" makes 258, so
    // the rename fails while the file itself can be created.
    const std::filesystem::path file = dataDir() / std::string(250, 'p');
    std::ofstream(file, std::ios::trunc) << "not json at all";
    log.Clear();
    KeyValueStore store(file);
    EXPECT_TRUE(store.saveBlocked());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "File name too long"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "left in place, not saved over"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "moved it to"), 0);
    // The blocked store still accepts values in memory; the change gives Save something to write,
    // and it must refuse.
    store.SetInt("k", 1);
    EXPECT_FALSE(store.Save());
    std::string text;
    ASSERT_TRUE(engine::DurableFile::ReadAll(file, text));
    EXPECT_EQ(text, "not json at all");
}

TEST_F(KeyValueStoreTest, OneBadEntryIsDroppedAloneAndIntegersBeyondRangeAreClamped) {
    // Three entries are unusable in different ways and three integers are out of range.
    // 18446744073709551615 is 2^64 - 1, which read as a signed 64-bit number would become -1 and
    // slip past the clamp, so it has to be handled as unsigned.
    std::ofstream(StoreFile(), std::ios::trunc) << R"({"format":1,"entries":{
        "good":{"type":"int","value":7},
        "text":{"type":"string","value":"kept"},
        "wrongType":{"type":"int","value":"x"},
        "badBits":{"type":"float","bits":"zz"},
        "notAnObject":3,
        "huge":{"type":"int","value":10000000000},
        "unsignedMax":{"type":"int","value":18446744073709551615},
        "veryNegative":{"type":"int","value":-10000000000}}})";
    log.Clear();
    KeyValueStore store(StoreFile());
    EXPECT_TRUE(std::filesystem::exists(StoreFile())) << "a file with good entries stays";
    EXPECT_EQ(store.GetInt("good"), 7);
    EXPECT_EQ(store.GetString("text"), "kept");
    // The key is searched for with its quotes, and one error for each shows that every dropped
    // entry is named.
    for (const char* key : {"wrongType", "badBits", "notAnObject"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("\"") + key + "\""), 1) << key;
    }
    EXPECT_EQ(store.GetInt("huge"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("unsignedMax"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("veryNegative"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "beyond the integer range"), 3);
}

// A folder, a FIFO or a file no one can open (a link to itself) where the file should be: never read
// (no hang), never moved or saved over, one error naming the reason.
TEST_F(KeyValueStoreTest, ASpecialOrUnreadableFileInThePlaceOfTheStoreIsLeftUntouched) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that opened it
    // without checking its type would hang the test.
    enum class Kind { Folder, Fifo, LinkLoop };
    const struct {
        Kind kind;
        const char* logged;
    } cases[] = {{Kind::Folder, "not a regular file"},
                 {Kind::Fifo, "not a regular file"},
                 {Kind::LinkLoop, "Too many levels of symbolic links"}};
    for (const auto& c : cases) {
        const int kind = static_cast<int>(c.kind);
        Restart();
        // Removes what the previous case left; for a link it removes the link itself and does not
        // follow it.
        std::filesystem::remove_all(StoreFile());
        // The link's target is its own file name, relative to its folder, so resolving it never
        // ends. The else below belongs to this if because the ASSERT macro carries a complete if
        // and else of its own.
        if (c.kind == Kind::Fifo)
            ASSERT_EQ(::mkfifo(StoreFile().c_str(), 0600), 0);
        else if (c.kind == Kind::Folder)
            std::filesystem::create_directory(StoreFile());
        else
            std::filesystem::create_symlink(StoreFile().filename(), StoreFile());
        log.Clear();
        KeyValueStore store(StoreFile());
        EXPECT_TRUE(store.saveBlocked()) << kind;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1) << kind;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "saving nothing over it"), 1) << kind;
        store.SetInt("k", 1);
        EXPECT_FALSE(store.Save()) << kind;
        // symlink_status looks at the link itself; following the loop would fail instead of
        // telling what is there.
        const auto status = std::filesystem::symlink_status(StoreFile());
        EXPECT_EQ(c.kind == Kind::Fifo, std::filesystem::is_fifo(status)) << kind;
        EXPECT_EQ(c.kind == Kind::Folder, std::filesystem::is_directory(status)) << kind;
        EXPECT_EQ(c.kind == Kind::LinkLoop, std::filesystem::is_symlink(status)) << kind;
        std::filesystem::path aside = StoreFile();
        aside += ".corrupt";
        // A link moved aside would point to a name that is gone, and a plain exists would call it
        // absent, so the link itself is looked up here too.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << kind;
    }
    std::filesystem::remove_all(StoreFile());
}

TEST_F(KeyValueStoreTest, AFolderNamedLikeAnOldTemporaryFileDoesNotBlockSaving) {
    std::filesystem::path oldTmp = StoreFile();
    oldTmp += ".tmp";
    // A folder cannot be opened for writing as a file, so saving has to succeed without using this
    // name for its temporary file, and loading must not report the folder as an error.
    std::filesystem::create_directories(oldTmp);
    engine::PlayerPrefs::SetInt("coins", 3);
    EXPECT_TRUE(KeyValueStore::Instance().Save());
    Restart();
    EXPECT_EQ(GetInt("coins"), 3);
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
