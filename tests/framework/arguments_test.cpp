/*
 * Packs mixed values into one event payload and reads them back by index and type, checking both
 * what comes out and how a wrong read fails. A read of the wrong type or past the last value
 * throws ArgumentError with a message naming the event, the index and the types, while plain
 * indexing past the end throws std::out_of_range. Text is copied into the payload, objects are
 * held by pointer. The event name in the messages comes from _SetEvent, so the tests that compare
 * whole messages call it before reading.
 */
#include "framework/arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/type_name.h"

namespace {

using Vellmark::ManagerFramework::ArgumentError;
using Vellmark::ManagerFramework::Arguments;
using Vellmark::ManagerFramework::Value;

enum class Mode { Idle, Dig };
enum class Other { A };
struct Mine {};

// Only ArgumentError is turned into text; another exception escapes and fails the test. A read
// that succeeds gives "no error", which shows up as a mismatch against the expected message.
std::string ErrorOf(const auto& read) {
  try {
    read();
  } catch (const ArgumentError& e) {
    return e.what();
  }
  return "no error";
}

// A null C string is stored as empty text, and a char array counts as text, not as a pointer to an
// object.
TEST(ArgumentsEdgeTest, TextFromNullAndFromWritableBuffers) {
  const char* none = nullptr;
  char buffer[] = "ore";
  Arguments args{none, buffer};
  EXPECT_EQ(args.Get<std::string>(0), "");
  EXPECT_EQ(args.Get<std::string_view>(1), "ore");
  EXPECT_EQ(args[1].GetKind(), Value::Kind::String);
}

// Built before it is published from temporaries that are gone by then: the array keeps
// its own copy of every text, short or long, and so does a copy of the array.
TEST(ArgumentsEdgeTest, StringsAreOwnedByThePayload) {
  const std::string name = "Turret";
  std::optional<Arguments> original;
  original.emplace(Arguments{name + "!", 3, std::string(200, 'a') + "b", 1.5f, std::string(40, 'c')});
  std::string reuse(201, 'z');  // likely lands where the freed temporary was
  Arguments copy = *original;
  // Destroying the source first means that a copy sharing its text would now read freed memory.
  original.reset();
  EXPECT_EQ(copy.Get<std::string>(0), "Turret!");
  EXPECT_EQ(copy.Get<int>(1), 3);
  EXPECT_EQ(copy.Get<std::string_view>(2), std::string(200, 'a') + "b");
  EXPECT_EQ(copy.Get<std::string>(4), std::string(40, 'c'));
  EXPECT_EQ(reuse.size(), 201u);
}

TEST(ArgumentsEdgeTest, IndexPastTheEndThrows) {
  Arguments few{1, 2};
  EXPECT_EQ(few[1].GetKind(), Value::Kind::Int);
  EXPECT_THROW((void)few[2], std::out_of_range) << "an unused inline slot is not a value";
  // The bound is the number of values given: with five, index 4 is the last good one and 5 throws.
  Arguments many{1, 2, 3, 4, 5};
  EXPECT_EQ(many[4].GetKind(), Value::Kind::Int);
  EXPECT_THROW((void)many[5], std::out_of_range);
}

TEST(ArgumentsEdgeTest, ErrorsNameEnumerationAndObjectTypes) {
  Mine mine;
  Arguments args{Other::A, &mine};
  args._SetEvent("Dig");
  const std::string mode = engine::FullTypeName<Mode>();
  EXPECT_EQ(ErrorOf([&] { (void)args.Get<Mode>(0); }),
            "Event \"Dig\": argument 0 is " + engine::FullTypeName<Other>() + ", not " + mode);
  EXPECT_EQ(ErrorOf([&] { (void)args.Get<Mode>(2); }),
            "Event \"Dig\": argument 2 (" + mode + ") is missing; the payload has 2 value(s)");
  // For pointers the message names the types pointed to, without the star.
  EXPECT_EQ(ErrorOf([&] { (void)args.Get<int*>(1); }),
            "Event \"Dig\": argument 1 is " + engine::FullTypeName<Mine>() + ", not int");
  // Adding const to the stored pointer's type is accepted.
  EXPECT_EQ(args.Get<const Mine*>(1), &mine);
}

TEST(ArgumentsTest, TypedReadsAndClearErrors) {
  enum class Kind { A, B };
  int object = 7;
  std::vector<int> list{1, 2};
  Arguments args{true, 3, 1.5f, "text", glm::vec3(1, 2, 3), Kind::B, &object, &list};
  args._SetEvent("Sample");
  EXPECT_TRUE(args.Get<bool>(0));
  EXPECT_EQ(args.Get<int>(1), 3);
  EXPECT_EQ(args.Get<float>(2), 1.5f);
  EXPECT_EQ(args.Get<std::string_view>(3), "text");
  EXPECT_EQ(args.Get<glm::vec3>(4), glm::vec3(1, 2, 3));
  EXPECT_EQ(args.Get<Kind>(5), Kind::B);
  EXPECT_EQ(args.Get<int*>(6), &object);
  EXPECT_EQ(args.Get<std::vector<int>*>(7)->size(), 2u);

  try {
    (void)args.Get<float>(1);
    FAIL();
  } catch (const ArgumentError& e) {
    // Numbers are not converted: the int 3 is refused as a float, although it would fit.
    EXPECT_STREQ(e.what(), "Event \"Sample\": argument 1 is int, not float");
  }
  try {
    (void)args.Get<bool>(8);
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("argument 8 (bool) is missing"), std::string::npos) << e.what();
  }
  // The stored pointer is an int*, and another integer type behind the pointer is a mismatch too.
  EXPECT_THROW((void)args.Get<long*>(6), ArgumentError);
}

}  // namespace
