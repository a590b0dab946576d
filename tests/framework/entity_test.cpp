/*
 * Checks records that keep their fields as JSON text in a world's settings store, under a key
 * built from the class name and an id. A record is made by New, tied to a world and an id by
 * Register, and only then do Save and Load reach the store. Save just marks the record: the text
 * is made from its fields when the store saves or the key is read. Registries are static for each
 * record class, so tests reset them to start without records from elsewhere. Faulty input is
 * reported on the world's console, which the tests capture.
 */
#include "framework/entity.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {

using Vellmark::ManagerFramework::Entity;

struct GameData : Entity<GameData> {
  int Level = 0;
  std::optional<std::vector<std::string>> LastLevels;

  bool Init() override { return true; }
  // One list of fields serves both directions: v either writes each field out or fills it in
  // through the reference. The names become the JSON keys, and the order of the calls is the order
  // in the stored text.
  template <class V>
  void Describe(V& v) {
    v("Level", Level);
    v("LastLevels", LastLevels);
  }
};

// A second class with a field of the same name, so a shared entry would show.
struct Options : Entity<Options> {
  int Level = 7;

  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("Level", Level);
  }
};

// Counts how often it is read or written.
struct CountedEntity : Entity<CountedEntity> {
  int Money = 0;
  // Static, so it counts across all records of the class; the test zeroes it after Register to
  // measure only what saving causes.
  static inline int described = 0;
  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    ++described;
    v("Money", Money);
  }
};

// A float field, because infinity and NaN are values that an int could not hold.
struct Wallet : Entity<Wallet> {
  float Money = 0.0f;
  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("Money", Money);
  }
};

// Init answering false makes New throw std::logic_error, so no record comes out of it.
struct Refused : Entity<Refused> {
  bool Init() override { return false; }
  template <class V>
  void Describe(V&) {}
};

// g++ 12 warns about the fields a designated initializer leaves out, so set them by name.
engine::WorldOptions StoredIn(const std::filesystem::path& dataDir) {
  engine::WorldOptions options;
  options.dataDir = dataDir;
  return options;
}

// The key of a GameData record registered without naming an id.
constexpr const char* kDefaultKey = "__ENTITY(GameData)#default";

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Entity<GameData>::_ResetRegistryForTests();
    Entity<Options>::_ResetRegistryForTests();
  }

  // Returns the record even when Register fails: an ASSERT cannot be used in a function that
  // returns a value, so the failure is only noted and the test goes on.
  std::shared_ptr<GameData> Registered(std::string_view id = "default") {
    auto record = GameData::New();
    EXPECT_TRUE(record->Register(world, id)) << id;
    return record;
  }
  std::string Stored(const std::string& key) { return world.settings().GetString(key); }

  // Declared before the world because the world's options need its path, and members are destroyed
  // in reverse order, so the world goes before the folder its store lies in.
  qbtest::TempDir dir{"qb_entity"};
  engine::World world{StoredIn(dir.path())};
};

// An id is 4 to 32 ASCII letters or digits in either case. The cases sit on both sides of the
// limits: 4 and 32 characters pass, 3 and 33 do not. The last one is refused for its non-ASCII
// bytes, not its length.
TEST_F(EntityTest, IdFormIgnoresCase) {
  struct Case {
    std::string id;
    bool accepted;
  };
  const Case cases[] = {
      {"default", true},           {"ABCD", true},  {"a1B2", true},        {std::string(32, 'z'), true},
      {"abc", false},              {"", false},     {std::string(33, 'a'), false},
      {"ab-cd", false},            {"ab cd", false}, {"abcd\n", false},    {"caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty registry, so the count of ids is exactly 1 or 0.
    Entity<GameData>::_ResetRegistryForTests();
    auto record = GameData::New();
    EXPECT_EQ(record->Register(world, c.id), c.accepted) << '"' << c.id << '"';
    EXPECT_EQ(record->Id(), c.accepted ? c.id : "");
    EXPECT_EQ(GameData::Ids().size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(GameData::Get(c.id) == record, c.accepted);
  }
}

TEST_F(EntityTest, TakenIdAndSecondRegistrationAreRefused) {
  auto first = Registered();
  auto second = GameData::New();
  // No id is given, so this asks for "default", which the first record already holds.
  EXPECT_FALSE(second->Register(world));
  EXPECT_EQ(GameData::Get(), first);
  EXPECT_FALSE(first->Register(world, "another")) << "already registered, even under a new id";
  EXPECT_EQ(first->Id(), "default");
  EXPECT_EQ(GameData::Get("another"), nullptr);

  // A refused registration leaves the record unbound, so it can still take a free id. Ids are
  // listed in the order they were registered.
  EXPECT_TRUE(second->Register(world, "SLOT2"));
  EXPECT_EQ(GameData::Ids(), (std::vector<std::string>{"default", "SLOT2"}));
  EXPECT_EQ(GameData::Get("slot2"), nullptr) << "ids are matched exactly";
}

TEST_F(EntityTest, RefusedInitThrows) {
  EXPECT_THROW(Refused::New(), std::logic_error);
}

TEST_F(EntityTest, UnregisteredRecordNeitherWritesNorReads) {
  // Planted so that both faults would show: a write would replace the 9, and a read would change
  // Level from 4 to 9.
  world.settings().SetString(kDefaultKey, R"({"Level":9})");
  auto loose = GameData::New();
  loose->Level = 4;
  loose->Save();
  EXPECT_EQ(Stored(kDefaultKey), R"({"Level":9})");
  // The key that an empty id would give.
  EXPECT_FALSE(world.settings().HasKey("__ENTITY(GameData)#"));
  loose->Load();
  EXPECT_EQ(loose->Level, 4);
}

// A copy holds the same values but is a record of its own: it must not write over the
// original's entry, and it may be registered under its own id.
TEST_F(EntityTest, CopyOfARegisteredRecordIsUnregistered) {
  auto original = Registered();
  original->Level = 3;
  original->Save();

  // Made as a shared pointer because the copy is registered further down, and Register refuses a
  // record that no shared pointer owns.
  auto copy = std::make_shared<GameData>(*original);
  EXPECT_EQ(copy->Id(), "");
  // Had the copy taken over the id, its save would put 99 where the original's 3 is expected.
  copy->Level = 99;
  copy->Save();
  EXPECT_EQ(Stored(kDefaultKey), R"({"Level":3,"LastLevels":[]})");

  EXPECT_TRUE(copy->Register(world, "copy"));
  copy->Save();
  EXPECT_EQ(Stored("__ENTITY(GameData)#copy"), R"({"Level":99,"LastLevels":[]})");

  // Assigning values keeps the target's own identity.
  *original = *copy;
  EXPECT_EQ(original->Id(), "default");
  EXPECT_EQ(original->Level, 99);
}

TEST_F(EntityTest, RecordOutsideASharedPointerIsRefusedWithAReason) {
  engine::ConsoleCapture capture(world.console());
  GameData onStack;
  // Register answers false and logs the reason; it does not throw.
  EXPECT_FALSE(onStack.Register(world));
  EXPECT_TRUE(GameData::Ids().empty());
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "cannot be registered: it was not made by New()"));
}

// Without a registry reset between them: each world's record is gone with its world, so
// the next launch in the same process registers and loads its own.
TEST(EntityWorldsTest, ARecordNeverOutlivesItsWorld) {
  Entity<GameData>::_ResetRegistryForTests();
  qbtest::TempDir dir{"qb_entity_worlds"};
  std::shared_ptr<GameData> kept;
  for (int launch = 0; launch < 2; ++launch) {
    engine::World world{StoredIn(dir.path())};
    auto data = GameData::Get();
    EXPECT_EQ(data, nullptr) << "launch " << launch;
    data = GameData::New();
    ASSERT_TRUE(data->Register(world));
    data->Load();
    EXPECT_EQ(data->Level, launch);
    data->Level = launch + 1;
    data->Save();
    // Held past the world's end on purpose, to show that the record is unbound even while someone
    // still owns it.
    kept = data;
  }
  // The world it was bound to is gone: saving or loading now touches nothing.
  EXPECT_EQ(kept->Id(), "");
  kept->Save();
  kept->Load();
  EXPECT_EQ(kept->Level, 2);
  EXPECT_TRUE(GameData::Ids().empty());
}

TEST_F(EntityTest, StoredTextIsExact) {
  auto data = Registered();
  data->Level = 2;
  data->Save();
  EXPECT_EQ(Stored(kDefaultKey), R"({"Level":2,"LastLevels":[]})");

  data->LastLevels.emplace();
  data->Save();
  EXPECT_EQ(Stored(kDefaultKey), R"({"Level":2,"LastLevels":[]})") << "empty and absent lists read back alike";

  data->LastLevels->assign({"Quarry \"A\"", "B"});
  data->Save();
  EXPECT_EQ(Stored(kDefaultKey), R"({"Level":2,"LastLevels":["Quarry \"A\"","B"]})");
}

// JSON has no infinity: a null stored in its place would read back as a fault and lose the value.
TEST_F(EntityTest, ARecordHoldingANonFiniteNumberKeepsItsStoredValue) {
  Entity<Wallet>::_ResetRegistryForTests();
  auto wallet = Wallet::New();
  ASSERT_TRUE(wallet->Register(world));
  engine::ConsoleCapture console(world.console());
  wallet->Money = 12.5f;
  wallet->Save();
  EXPECT_EQ(Stored("__ENTITY(Wallet)#default"), R"({"Money":12.5})");
  // Reading the key after each save forces the text to be made, so a bad value would show at once
  // in place of 12.5.
  for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    wallet->Money = bad;
    wallet->Save();
    EXPECT_EQ(Stored("__ENTITY(Wallet)#default"), R"({"Money":12.5})");
  }
  // Two saves were refused, first infinity and then NaN, but only the first is reported.
  EXPECT_EQ(console.Count(engine::LogType::Error), 1) << "said once";
}

TEST_F(EntityTest, LoadOverwritesOnlyStoredFields) {
  auto data = Registered();
  data->Level = 5;
  data->Load();  // nothing stored
  EXPECT_EQ(data->Level, 5);
  EXPECT_FALSE(data->LastLevels.has_value());

  // Level is left out, so it must stay 5, and the unknown key must be ignored without spoiling the
  // rest.
  world.settings().SetString(kDefaultKey, R"({"LastLevels":["x"],"Unknown":1})");
  data->Load();
  EXPECT_EQ(data->Level, 5);
  EXPECT_EQ(data->LastLevels, (std::vector<std::string>{"x"}));
  EXPECT_EQ(data->Id(), "default") << "loading keeps the registration";
}

// Money changes on every hit: the record is written out when the store saves, not on each change.
TEST_F(EntityTest, ARecordSavedOnEveryChangeIsWrittenOutOncePerSave) {
  Entity<CountedEntity>::_ResetRegistryForTests();
  auto money = CountedEntity::New();
  ASSERT_TRUE(money->Register(world));
  CountedEntity::described = 0;
  for (int hit = 1; hit <= 50; ++hit) {
    money->Money = hit;
    money->Save();
  }
  // Fifty saves have not looked at the fields once.
  EXPECT_EQ(CountedEntity::described, 0);
  world.settings().EndFrame();
  // A single pass covers all fifty saves and takes the value the record holds by then, 50.
  EXPECT_EQ(CountedEntity::described, 1);
  EXPECT_EQ(Stored("__ENTITY(CountedEntity)#default"), R"({"Money":50})");
  world.settings().EndFrame();
  // Neither the read of the key nor an EndFrame with no new save describes the record again.
  EXPECT_EQ(CountedEntity::described, 1);
  Entity<CountedEntity>::_ResetRegistryForTests();
}

TEST_F(EntityTest, ClassesKeepSeparateEntries) {
  auto data = Registered();
  auto options = Options::New();
  ASSERT_TRUE(options->Register(world));
  data->Level = 1;
  options->Level = 2;
  data->Save();
  options->Save();
  EXPECT_EQ(Stored("__ENTITY(Options)#default"), R"({"Level":2})");
  world.settings().EndFrame();  // the texts are made when the store saves

  // Must come after EndFrame: the text is made from the fields as they are at that moment, so
  // zeroing them earlier would have stored the zeros. Now only the loads can bring back 1 and 2.
  data->Level = 0;
  options->Level = 0;
  data->Load();
  options->Load();
  EXPECT_EQ(data->Level, 1);
  EXPECT_EQ(options->Level, 2);
}

// Covers text that is not JSON, a wrong field type, an array in place of an object, a bad list
// element and a fraction for an int.
TEST_F(EntityTest, UnreadableTextIsKeptAsideAndReported) {
  const char* texts[] = {
      "not json", R"({"Level":"two"})", R"([1,2])", R"({"Level":2,"LastLevels":[1]})", R"({"Level":1.5})",
  };
  for (const char* text : texts) {
    // Frees the default id for the next record; the copy kept aside is deleted too, so that one
    // left by the previous text cannot pass the check.
    Entity<GameData>::_ResetRegistryForTests();
    world.settings().DeleteKey(std::string(kDefaultKey) + ".unreadable");
    world.settings().SetString(kDefaultKey, text);
    auto data = Registered();
    // Starts after registration, so that the count of errors below belongs to Load alone.
    engine::ConsoleCapture capture(world.console());
    data->Load();
    // Loading is all or nothing: in the fourth text Level 2 is readable, yet it stays 0 because
    // the list beside it is not.
    EXPECT_EQ(data->Level, 0) << text;
    EXPECT_FALSE(data->LastLevels.has_value()) << text;
    EXPECT_EQ(Stored(std::string(kDefaultKey) + ".unreadable"), text);
    EXPECT_EQ(Stored(kDefaultKey), text) << "the entry itself is left for the next save";
    // An ASSERT, since the next line's failure message takes the first captured line and needs one
    // to exist.
    ASSERT_EQ(capture.Count(engine::LogType::Error), 1) << text;
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, kDefaultKey)) << capture.Lines()[0].text;
  }
}

TEST_F(EntityTest, UnreadableReportNamesTheField) {
  world.settings().SetString(kDefaultKey, R"({"Level":2,"LastLevels":["a",3]})");
  auto data = Registered();
  engine::ConsoleCapture capture(world.console());
  data->Load();
  // The index counts from zero: "a" is element 0, and the number 3 in a list of strings is element
  // 1.
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "LastLevels[1]")) << capture.Lines().at(0).text;
}

TEST_F(EntityTest, ValuesSurviveAReopen) {
  {
    auto data = Registered();
    data->Level = 12;
    data->LastLevels = std::vector<std::string>{"one", "two"};
    data->Save();
    // Save alone only marks the record. Closing the store puts the values on disk before a second
    // world opens the same folder, while the fixture's world still exists.
    world.settings().Close();
  }
  // The first world is still alive, so its record would keep the default id taken.
  Entity<GameData>::_ResetRegistryForTests();
  engine::World reopened{StoredIn(dir.path())};
  auto data = GameData::New();
  ASSERT_TRUE(data->Register(reopened));
  data->Load();
  EXPECT_EQ(data->Level, 12);
  EXPECT_EQ(data->LastLevels, (std::vector<std::string>{"one", "two"}));
}

}  // namespace

// Same simple class name as the record above: both would be stored as
// "__ENTITY(GameData)#<id>", so the second class to register is refused.
namespace other {
struct GameData : Vellmark::ManagerFramework::Entity<GameData> {
  int Level = 0;
  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("Level", Level);
  }
};
}  // namespace other

namespace {

TEST_F(EntityTest, ClassesWithTheSameSimpleNameCannotShareEntries) {
  // The fixture resets only the registries of its own GameData and Options, so this class is
  // cleared here and again at the end.
  Entity<other::GameData>::_ResetRegistryForTests();
  auto mine = Registered();
  auto theirs = other::GameData::New();
  engine::ConsoleCapture capture(world.console());
  EXPECT_FALSE(theirs->Register(world));
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "GameData")) << "the clash is reported";
  theirs->Level = 50;
  // The refused record is unbound, so this save does nothing; the registered one was never saved,
  // so the key must not exist at all.
  theirs->Save();
  EXPECT_FALSE(world.settings().HasKey(kDefaultKey));

  // Once the first class holds no records, the name is free again.
  Entity<GameData>::_ResetRegistryForTests();
  // The same object that was refused above succeeds now, so a name clash leaves no lasting mark on
  // the record.
  EXPECT_TRUE(theirs->Register(world));
  Entity<other::GameData>::_ResetRegistryForTests();
}

}  // namespace
