// Placed library parts: an object the host holds no parameters for takes its library part's
// defaults (but not one whose memo the host failed to give), a released memo is read again
// from the host, and an object names its library part.
#include <gtest/gtest.h>

#include <string>

#include "host/library/library_index.h"
#include "model/component_source.h"
#include "model/element_kinds.h"
#include "model/library.h"
#include "model_fixture.h"
#include "support/failing_host.h"

namespace {

class ComponentElemTest : public testing_support::ModelHost {
 protected:
  void SetUp() override {
    ModelHost::SetUp();
    ASSERT_TRUE(host().addLibraryFolder(std::string(TRESTLAR_FIXTURES) + "/model/parts"));
    bracket_ = host().library().find("Bracket", 0);
    ASSERT_NE(bracket_, 0);
  }

  // An object of part index at (x, y) that the host holds no parameters for.
  standin::HostElement& bare(int32_t part, double x, double y) {
    platform::ElementRecord r = model().defaults(platform::kObject);
    r.part.libIndex = part;
    r.part.pos = {x, y};
    return model().create(model().plan(), r);
  }

  std::unique_ptr<lunvik::Object> read(const standin::HostElement& e) {
    auto element = plan().findByGuid(lunvik::ElementLink(e.header()));
    return std::unique_ptr<lunvik::Object>(dynamic_cast<lunvik::Object*>(element.release()));
  }

  int32_t bracket_ = 0;
};

TEST_F(ComponentElemTest, AnObjectWithoutParametersTakesItsPartsDefaults) {
  standin::HostElement& placed = bare(bracket_, 1, 2);
  ASSERT_TRUE(placed.parameters.empty());
  auto object = read(placed);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->parameters().count(), 6);
  auto* reach = dynamic_cast<lunvik::LengthParameter*>(object->parameter("REACH"));
  ASSERT_NE(reach, nullptr);
  EXPECT_DOUBLE_EQ(reach->get(), 0.35);
  auto* holes = dynamic_cast<lunvik::RealParameter*>(object->parameter("holes"));
  ASSERT_NE(holes, nullptr);
  EXPECT_EQ(holes->rows(), 3);
  EXPECT_DOUBLE_EQ(holes->get(2, 1), 0.2);
  EXPECT_TRUE(object->parametersAreDefaults());
  EXPECT_DOUBLE_EQ(object->defaultA(), 0.4);
  EXPECT_DOUBLE_EQ(object->defaultB(), 0.25);

  // Stored, the defaults become the element's own parameters.
  reach->set(0.5);
  ASSERT_TRUE(plan().store(*object));
  ASSERT_EQ(placed.parameters.size(), 6u);
  auto again = read(placed);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->parametersAreDefaults());
  EXPECT_DOUBLE_EQ(again->defaultA(), 0.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<lunvik::LengthParameter*>(again->parameter("reach"))->get(), 0.5);
}

TEST_F(ComponentElemTest, TheDefaultsStandInAlsoWhenTheWholeMemoIsRead) {
  standin::HostElement& placed = bare(bracket_, 0, 0);
  lunvik::WholeMemoScope whole;
  auto object = read(placed);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->parametersAreDefaults());
  EXPECT_EQ(object->parameters().count(), 6);
}

TEST_F(ComponentElemTest, AnObjectWithItsOwnParametersKeepsThem) {
  standin::HostElement* placed = place(0, 0, {{"length", 2.5}});
  ASSERT_NE(placed, nullptr);
  auto object = read(*placed);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->parametersAreDefaults());
  ASSERT_NE(object->parameter("length"), nullptr);
  EXPECT_EQ(object->parameter("reach"), nullptr);
}

TEST_F(ComponentElemTest, AReleasedMemoIsReadAgainWithoutItsUnstoredChanges) {
  standin::HostElement* placed = place(0, 0, {{"length", 2.5}});
  ASSERT_NE(placed, nullptr);
  auto object = read(*placed);
  ASSERT_NE(object, nullptr);
  auto* length = dynamic_cast<lunvik::LengthParameter*>(object->parameter("length"));
  ASSERT_NE(length, nullptr);
  length->set(3.0);
  ASSERT_TRUE(plan().store(*object));
  dynamic_cast<lunvik::LengthParameter*>(object->parameter("length"))->set(4.0);
  const std::size_t stored = placed->parameters.size();

  object->releaseMemo();
  EXPECT_FALSE(object->lunvik::ParameterMemo::isLoaded());
  EXPECT_FALSE(object->lunvik::GableMemo::isLoaded());
  // Stored while released, it leaves the host's parameters as they are.
  ASSERT_TRUE(plan().store(*object));
  EXPECT_EQ(placed->parameters.size(), stored);
  double value = 0;
  ASSERT_TRUE(read(*placed)->number("length", value));
  EXPECT_DOUBLE_EQ(value, 3.0);
  // Used again, it reads what the host holds.
  ASSERT_TRUE(object->number("length", value));
  EXPECT_DOUBLE_EQ(value, 3.0);
  EXPECT_EQ(object->parameters().count(), int32_t(stored));

  // A memo the host failed to give stays failed: released, it is not read anew and stored.
  std::unique_ptr<lunvik::Object> failed;
  ASSERT_TRUE(testing_support::withFailingCall("HostGetElementMemo", 1, [&] {
    failed = read(*placed);
    failed->parameters().count();
  }));
  ASSERT_TRUE(failed->memoReadFailed());
  failed->releaseMemo();
  EXPECT_FALSE(failed->number("length", value));
  EXPECT_FALSE(plan().store(*failed));
}

TEST_F(ComponentElemTest, APartTheHostDoesNotKnowLeavesTheListEmpty) {
  auto object = read(bare(999, 0, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->parameters().count(), 0);
  EXPECT_FALSE(object->parametersAreDefaults());
}

TEST_F(ComponentElemTest, AMemoTheHostFailsToGiveIsNeitherTheDefaultsNorStored) {
  standin::HostElement& withNone = bare(bracket_, 0, 0);
  standin::HostElement* withOwn = place(1, 0, {{"length", 2.5}});
  ASSERT_NE(withOwn, nullptr);
  // Read on demand and read whole, of an object without parameters and one with its own.
  for (bool whole : {false, true}) {
    for (standin::HostElement* placed : {&withNone, withOwn}) {
      const std::size_t stored = placed->parameters.size();
      std::unique_ptr<lunvik::Object> object;
      double length = 0;
      bool gotLength = false;
      ASSERT_TRUE(testing_support::withFailingCall("HostGetElementMemo", 1, [&] {
        lunvik::WholeMemoScope scope;
        lunvik::setDeferMemoLoading(!whole);
        object = read(*placed);
        gotLength = object && object->number("length", length);
      }));
      ASSERT_NE(object, nullptr);
      EXPECT_TRUE(object->memoReadFailed());
      EXPECT_FALSE(object->parametersAreDefaults());
      EXPECT_FALSE(gotLength);
      EXPECT_EQ(object->parameter("reach"), nullptr);
      // Stored, it would lose the parameters it has.
      EXPECT_FALSE(plan().store(*object));
      EXPECT_EQ(placed->parameters.size(), stored);
    }
  }
  // Read from a sound host, each is as it was.
  auto fresh = read(withNone);
  EXPECT_EQ(fresh->parameters().count(), 6);
  EXPECT_TRUE(fresh->parametersAreDefaults());
  double length = 0;
  ASSERT_TRUE(read(*withOwn)->number("length", length));
  EXPECT_DOUBLE_EQ(length, 2.5);
}

TEST_F(ComponentElemTest, AnObjectNamesItsLibraryPart) {
  auto object = read(bare(bracket_, 0, 0));
  ASSERT_NE(object, nullptr);
  lunvik::ComponentLink link = object->componentLink();
  EXPECT_TRUE(link.isValid());
  EXPECT_EQ(link.type(), platform::kPartObject);
  EXPECT_EQ(link.index(), bracket_);
  auto source = project().library().getComponent(link, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->name(), "Bracket");
  // A lamp's link is of the lamp type; an element of no part names none.
  lunvik::Lamp lamp;
  EXPECT_FALSE(lamp.componentLink().isValid());
  platform::ElementRecord r = model().defaults(platform::kLamp);
  r.part.libIndex = bracket_;
  lunvik::Lamp placedLamp(r, lunvik::ElementLink(r.header));
  EXPECT_EQ(placedLamp.componentLink().type(), platform::kPartLamp);
}

}  // namespace
