// The Assembly menu's commands inside the stand-in host: markers and groups made, updated and
// detached; members moved rigidly between the homes and back; the homes set; the groups mode
// each command leaves; and bad selections, locks and failing host calls that change nothing.
#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/vector3.h"
#include "host/core/fault_table.h"
#include "model/drawing.h"
#include "runtime/addon.h"
#include "runtime/host_interface.h"
#include "support/angles.h"
#include "support/host_values.h"
#include "support/loaded_host.h"
#include "timber/framing_member.h"
#include "tools/rotate_tool.h"

namespace {

namespace fs = std::filesystem;
using platform::Guid;
using standin::HostElement;
using standin::PointerAnswer;
using testing_support::angleGap;
using testing_support::kPi;

// Where a member stands and how it lies.
struct Attitude {
  // x and y are the plan position and z the level (part.level); angle is the plan angle, and
  // incline and swivel are the values of the parameters of those names, as attitude() reads them.
  double x, y, z, angle, incline, swivel;
};

// Every test starts from a new project whose library folder is a copy of the source tree's library
// inside the app-data folder. The records are cleared last, so undo steps, alerts and pointer
// requests count only what the test itself does.
class AssemblyTest : public testing_support::LoadedHost {
 protected:
  void SetUp() override {
    LoadedHost::SetUp();
    const std::string folder = appData() + "/library";
    fs::create_directories(folder);
    // Only the entries directly inside the source library folder are visited; the iteration does
    // not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(std::string(TRESTLAR_SOURCE_DIR) + "/library"))
      fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
    host().newProject();
    host().setLibraryFolders({folder});
    host().clearRecords();
  }
  standin::ProjectModel& model() { return host().model(); }
  // The GUID must name an element that find() returns, because the result is dereferenced without
  // a check.
  HostElement& now(const Guid& g) { return *model().find(g); }
  bool gone(const Guid& g) {
    // With true as its second argument, find() can also return a deleted element, so gone() is
    // true both when nothing is found and when the element found carries the deleted flag.
    const HostElement* e = model().find(g, true);
    return !e || e->deleted;
  }
  static double value(const HostElement& e, const char* name) { return testing_support::storedValue(e, name); }
  static void setValue(HostElement& e, const char* name, double v) {
    // Every parameter whose name matches, ignoring letter case, gets the real value. When no name
    // matches, nothing changes and nothing reports it.
    for (auto& p : e.parameters)
      if (strcasecmp(p.record.name, name) == 0) p.record.value.real = v;
  }
  // A 3 m member, 0.2 x 0.1, placed with the element tool and then given its attitude.
  Guid member(const Attitude& at) {
    // The plan is made current first so the placement lands in the plan database, where markers()
    // and liveGroups() look.
    model().setCurrent(model().plan().id);
    HostElement* e = model().placeObject("Rectilinear",
                                         {standin::ParameterValue::ofNumber("A", 3), standin::ParameterValue::ofNumber("B", 0.2)},
                                         at.x, at.y, at.z, at.angle, nullptr, platform::kObject, platform::fourcc("Vrnh"));
    EXPECT_NE(e, nullptr);
    // The depth, incline and swivel are written straight into the stored parameters after
    // placement; no host call is involved.
    setValue(*e, "profDeep", 0.1);
    setValue(*e, "incline", at.incline);
    setValue(*e, "swivel", at.swivel);
    return e->record.header.guid;
  }
  // A small frame: a sill, an inclined and swivelled brace, and a post standing upright.
  std::vector<Guid> frame(double x = 0, double y = 0) {
    // The third member has incline -π/2, so it stands upright. That sends it through the upright
    // branch of expectSame, where only the facing of its sides is compared.
    return {member({x, y, 0, 0.3, 0, 0}), member({x + 1, y + 0.5, 0.2, 1.1, -0.6, 0.4}),
            member({x + 2, y + 1, 0, 2.0, -kPi / 2, 0.25})};
  }
  Attitude attitude(const Guid& g) {
    const HostElement& e = now(g);
    return {e.record.part.pos.x, e.record.part.pos.y, e.record.part.level, e.record.part.angle, value(e, "incline"),
            value(e, "swivel")};
  }
  std::vector<Attitude> attitudes(const std::vector<Guid>& all) {
    std::vector<Attitude> out;
    for (const Guid& g : all) out.push_back(attitude(g));
    return out;
  }
  void expectSame(const std::vector<Attitude>& before, const std::vector<Guid>& all, double within, const char* what) {
    // Members are compared by index, so before must hold at least as many attitudes as all, in the
    // same order as all.
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Attitude a = attitude(all[i]);
      const Attitude& b = before[i];
      EXPECT_NEAR(a.x, b.x, within) << what << " member " << i;
      EXPECT_NEAR(a.y, b.y, within) << what << " member " << i;
      EXPECT_NEAR(a.z, b.z, within) << what << " member " << i;
      EXPECT_LE(angleGap(a.incline, b.incline), within) << what << " member " << i;
      // A member counts as upright when |incline| is within 1e-9 of π/2. Any other member compares
      // its plan angle and swivel directly and skips the axis test.
      if (std::fabs(std::fabs(b.incline) - kPi / 2) > 1e-9) {
        EXPECT_LE(angleGap(a.angle, b.angle), within) << what << " member " << i;
        EXPECT_LE(angleGap(a.swivel, b.swivel), within) << what << " member " << i;
        continue;
      }
      // An upright member has no plan direction of its own: only where its sides face counts.
      lunvik::Vector3 ua, va, ub, vb;
      // The last argument is 0 in both calls. Only the second axis (va, vb) is compared, since the
      // test treats the direction the sides face as what is left of an upright member's
      // orientation.
      varnholt::memberAxes(a.swivel, a.incline, a.angle, ua, va, 0);
      varnholt::memberAxes(b.swivel, b.incline, b.angle, ub, vb, 0);
      EXPECT_LE((va - vb).length(), within) << what << " member " << i;
    }
  }
  void pick(const std::vector<Guid>& all) {
    // The selection is cleared before each pick, so an empty list leaves nothing selected.
    model().deselectAll();
    for (const Guid& g : all) model().select(g, true);
  }
  void choose(const std::string& entry) {
    standin::MenuItem item;
    // On a failed ASSERT the function returns without choosing anything, and the test records the
    // entry that was not found.
    ASSERT_TRUE(host().findMenuItem("Framing/Assembly/" + entry, item)) << entry;
    host().chooseMenuItem(item.menuList, item.itemIndex);
  }
  // New Assembly on the elements, its origin clicked at (x, y); answers the marker.
  Guid make(const std::vector<Guid>& all, double x, double y) {
    pick(all);
    // The origin answer is queued before the command runs, because New asks for a click. If the
    // command refuses, the answer stays pending; the second New in NewOnOnePlainGroup checks
    // exactly that.
    host().pointer().queue(PointerAnswer::point(x, y));
    choose("New");
    std::vector<Guid> found = markers();
    // The last marker in plan order is taken to be the new one; with no marker found, the zero
    // GUID is returned.
    return found.empty() ? Guid{} : found.back();
  }
  std::vector<Guid> markers() {
    std::vector<Guid> out;
    // A marker is any plan object whose user data equals the string compared here. Other objects,
    // including plain framing members, never match.
    for (HostElement* e : model().elements(model().plan(), platform::kObject))
      if (e->userData == "ASSM") out.push_back(e->record.header.guid);
    return out;
  }
  // This is the element's direct group only, not its outermost one, so a member of a nested group
  // answers the inner group.
  Guid groupOf(const Guid& g) { return now(g).record.header.groupGuid; }
  std::vector<Guid> liveGroups() {
    std::vector<Guid> out;
    for (HostElement* e : model().elements(model().plan(), platform::kGroup)) out.push_back(e->record.header.guid);
    return out;
  }
  // GUIDs are compared through their text form.
  static bool same(const Guid& a, const Guid& b) { return standin::guidString(a) == standin::guidString(b); }
  // Moves and turns the elements by hand: a turn about (ox, oy), then a drag.
  void byHand(const std::vector<Guid>& all, double ox, double oy, double turn, double dx, double dy) {
    // The rotate edit pivots on (ox, oy). The first point lies at angle 0 and the second on the
    // unit circle at angle turn, so the turn is turn radians; for turn 0.5 the second point is
    // (ox+0.878, oy+0.479).
    platform::EditRecord rotate{};
    rotate.kind = int32_t(platform::fourcc("ROTA"));
    rotate.flag = 1;
    rotate.origin = {ox, oy};
    rotate.first = {ox + 1, oy, 0};
    rotate.second = {ox + std::cos(turn), oy + std::sin(turn), 0};
    model().edit(all, rotate);
    // The drag runs after the turn, so the pivot is taken in the elements' positions before they
    // moved; the offset is (dx, dy).
    platform::EditRecord drag{};
    drag.kind = int32_t(platform::fourcc("DRAG"));
    drag.flag = 1;
    drag.second = {dx, dy, 0};
    model().edit(all, drag);
  }
  // Answers an empty string when no alert was shown, so comparing against an expected text also
  // fails on silence.
  std::string lastAlert() { return host().alerts().empty() ? std::string() : host().alerts().back().text; }
};

TEST_F(AssemblyTest, NewGroupsTheMembersWithAMarkerAtTheClickedOriginBothHomesItsPlacement) {
  const std::vector<Guid> all = frame();
  // The first member's level is set before New, so the marker's level and both zOrig values can be
  // checked to come from it.
  now(all[0]).record.part.level = 0.4;
  const Guid marker = make(all, 5, 6);
  ASSERT_FALSE(platform::isZero(marker));
  const HostElement& m = now(marker);
  EXPECT_DOUBLE_EQ(m.record.part.pos.x, 5);
  EXPECT_DOUBLE_EQ(m.record.part.pos.y, 6);
  // The height of the first selected member.
  EXPECT_DOUBLE_EQ(m.record.part.level, 0.4);
  for (const char* home : {"2D", "3D"}) {
    const std::string h = home;
    // Both homes start as the clicked origin at the first member's level, with every angle 0.
    EXPECT_DOUBLE_EQ(value(m, ("xOrig" + h).c_str()), 5);
    EXPECT_DOUBLE_EQ(value(m, ("yOrig" + h).c_str()), 6);
    EXPECT_DOUBLE_EQ(value(m, ("zOrig" + h).c_str()), 0.4);
    for (const char* angle : {"rotate", "incline", "swivel"}) EXPECT_EQ(value(m, (angle + h).c_str()), 0);
  }
  // One group holds the members and the marker directly.
  ASSERT_EQ(liveGroups().size(), 1u);
  for (const Guid& g : all) EXPECT_TRUE(same(groupOf(g), groupOf(marker)));
  // Four members: the three framing members plus the marker.
  EXPECT_EQ(now(liveGroups()[0]).members.size(), 4u);
  // The command makes exactly one undo step, and that step is closed.
  ASSERT_EQ(host().undoSteps().size(), 1u);
  EXPECT_EQ(host().undoSteps()[0].name, "New Assembly");
  EXPECT_TRUE(host().undoSteps()[0].closed);
  EXPECT_EQ(host().pointer().requests().back().prompt, "Click on the origin point of the assembly");
  EXPECT_EQ(model().selection().size(), 4u);
}

TEST_F(AssemblyTest, NewOnOnePlainGroupRegroupsItAndOnAnAssemblyDoesNothing) {
  const std::vector<Guid> all = frame();
  const Guid plain = model().group(all);
  const Guid marker = make({all[0]}, 1, 1);  // groups active: the whole group is selected
  ASSERT_FALSE(platform::isZero(marker));
  // The plain group is dissolved, and its members and the new marker share one new group.
  EXPECT_TRUE(gone(plain));
  ASSERT_EQ(liveGroups().size(), 1u);
  for (const Guid& g : all) EXPECT_TRUE(same(groupOf(g), groupOf(marker)));

  // Records are cleared so the second New can be checked to add no undo step and no pointer
  // request.
  host().clearRecords();
  pick({all[1]});
  host().pointer().queue(PointerAnswer::point(9, 9));
  choose("New");
  // New on a member that already belongs to an assembly adds neither a marker nor a group.
  EXPECT_EQ(markers().size(), 1u);
  EXPECT_EQ(liveGroups().size(), 1u);
  EXPECT_TRUE(host().undoSteps().empty());
  EXPECT_EQ(host().pointer().pendingAnswers().size(), 1u);  // nothing was asked
}

TEST_F(AssemblyTest, MembersOfSeveralGroupsAreNestedInTheNewOne) {
  const std::vector<Guid> all = frame();
  const Guid inner = model().group({all[0], all[1]});
  const Guid marker = make(all, 0, 0);
  ASSERT_FALSE(platform::isZero(marker));
  // The old group stays whole inside the new one; the marker lies directly in the new one.
  EXPECT_FALSE(gone(inner));
  EXPECT_TRUE(same(groupOf(all[0]), inner));
  EXPECT_TRUE(same(groupOf(inner), groupOf(marker)));
  EXPECT_TRUE(same(groupOf(all[2]), groupOf(marker)));
  // The nested assembly still travels whole.
  const std::vector<Attitude> before = attitudes(all);
  pick({marker});
  // Set Model Home stores the marker's current placement before anything moves.
  choose("Set Model Home");
  byHand(all, 0, 0, 0.5, 3, 1);
  byHand({marker}, 0, 0, 0.5, 3, 1);
  pick({marker});
  choose("Go To Plan");
  expectSame(before, all, 1e-9, "nested");
}

TEST_F(AssemblyTest, GoToModelRightAfterNewMovesNothing) {
  const std::vector<Guid> all = frame();
  const Guid marker = make(all, 2, 3);
  // Right after New both homes are equal, so Go To Model must leave every member exactly in place,
  // to 1e-12, yet still record an undo step.
  const std::vector<Attitude> before = attitudes(all);
  pick({marker});
  choose("Go To Model");
  expectSame(before, all, 1e-12, "go to model");
  EXPECT_EQ(host().undoSteps().back().name, "Go To Model");
}

TEST_F(AssemblyTest, SetModelHomeThenAMoveByHandThenGoToModelReturnsEveryMember) {
  const std::vector<Guid> all = frame();
  const Guid marker = make(all, 1, 1);
  std::vector<Guid> group = all;
  group.push_back(marker);
  // Laid out elsewhere, the model home is set there.
  byHand(group, 1, 1, 2.2, 10, -4);
  // The marker is the last entry of group, so home.back() is the marker's attitude after the move.
  const std::vector<Attitude> home = attitudes(group);
  pick({marker});
  choose("Set Model Home");
  EXPECT_EQ(host().undoSteps().back().name, "Set Model Home");
  // The model home origin and rotation are copied from the marker's placement at the moment the
  // command runs.
  EXPECT_NEAR(value(now(marker), "xOrig3D"), home.back().x, 1e-12);
  EXPECT_NEAR(value(now(marker), "rotate3D"), home.back().angle, 1e-12);
  // The plan home is still where it was made.
  EXPECT_DOUBLE_EQ(value(now(marker), "xOrig2D"), 1);
  // A second, different hand move, which Go To Model must undo for the members and the marker
  // alike.
  byHand(group, 3, 4, -1.3, -2, 7);
  pick({marker});
  choose("Go To Model");
  expectSame(home, group, 1e-9, "back to the model home");
}

TEST_F(AssemblyTest, PlanToModelToPlanReturnsEveryPlacementAndOrientation) {
  const std::vector<Guid> all = frame(4, -2);
  const Guid marker = make(all, 4, -2);
  std::vector<Guid> group = all;
  group.push_back(marker);
  const std::vector<Attitude> plan = attitudes(group);
  // The model home flat beside it: the marker turned and lifted by hand, then stored.
  HostElement& m = now(marker);
  // The marker alone is edited directly: moved to (-10, 3), turned 0.7 and inclined -π/2, then
  // stored as the model home.
  m.record.part.pos = {-10, 3};
  m.record.part.angle = 0.7;
  setValue(m, "incline", -kPi / 2);
  setValue(m, "swivel", 0.3);
  pick({marker});
  choose("Set Model Home");
  // The marker is put back on its plan placement before Go To Model, so the members and the marker
  // agree again on the plan home.
  m.record.part.pos = {4, -2};
  m.record.part.angle = 0;
  setValue(m, "incline", 0);
  setValue(m, "swivel", 0);
  pick({marker});
  choose("Go To Model");
  const std::vector<Attitude> model3D = attitudes(group);
  EXPECT_NEAR(model3D.back().x, -10, 1e-12);
  EXPECT_NEAR(model3D.back().incline, -kPi / 2, 1e-12);
  // The marker's incline of -π/2 tips the frame, so the third member's height changes by more than
  // 0.5.
  EXPECT_GT(std::fabs(model3D[2].z - plan[2].z), 0.5);  // the frame stands up
  pick({marker});
  choose("Go To Plan");
  expectSame(plan, group, 1e-9, "plan, model, plan");
  EXPECT_EQ(host().undoSteps().back().name, "Go To Plan");
  // The whole assembly is selected again.
  EXPECT_EQ(model().selection().size(), 4u);
}

TEST_F(AssemblyTest, AnUprightMemberKeepsItsSideFacingTheSameWayAfterATurnAboutZ) {
  // An upright post at (2, 0) with plan angle 0.9 and swivel 0.6; the assembly origin is (0, 0).
  const Guid post = member({2, 0, 0, 0.9, -kPi / 2, 0.6});
  const Guid marker = make({post}, 0, 0);
  lunvik::Vector3 u, v;
  // The post's reference axes are computed before the move.
  varnholt::memberAxes(0.6, -kPi / 2, 0.9, u, v, 0);
  // The model home is the plan home turned a quarter about z.
  setValue(now(marker), "rotate3D", kPi / 2);
  pick({marker});
  choose("Go To Model");
  const Attitude a = attitude(post);
  // A quarter turn about the origin takes (2, 0) to (0, 2).
  EXPECT_NEAR(a.x, 0, 1e-9);
  EXPECT_NEAR(a.y, 2, 1e-9);
  EXPECT_NEAR(a.incline, -kPi / 2, 1e-9);
  // Whatever plan angle the upright member takes, its swivel makes its width face the turned way.
  lunvik::Vector3 nu, nv;
  varnholt::memberAxes(a.swivel, a.incline, a.angle, nu, nv, 0);
  // A quarter turn about z maps (x, y, z) to (-y, x, z), so each new axis must equal the old axis
  // mapped that way.
  EXPECT_NEAR(nu.x, -u.y, 1e-9);
  EXPECT_NEAR(nu.y, u.x, 1e-9);
  EXPECT_NEAR(nu.z, u.z, 1e-9);
  EXPECT_NEAR(nv.x, -v.y, 1e-9);
  EXPECT_NEAR(nv.y, v.x, 1e-9);
  EXPECT_NEAR(nv.z, v.z, 1e-9);
}

TEST_F(AssemblyTest, UpdateAddsTheSelectedMembersAndRefusesTwoAssemblies) {
  const std::vector<Guid> first = frame();
  const Guid marker = make(first, 0, 0);
  // The extra member stands at (7, 7), outside any group.
  const Guid extra = member({7, 7, 0, 0, 0, 0});
  pick({marker, extra});
  choose("Update");
  EXPECT_EQ(host().undoSteps().back().name, "Update Assembly");
  EXPECT_TRUE(same(groupOf(extra), groupOf(marker)));
  EXPECT_TRUE(same(groupOf(first[0]), groupOf(marker)));
  ASSERT_EQ(liveGroups().size(), 1u);

  const Guid second = make(frame(20, 0), 20, 0);
  const Guid group1 = groupOf(marker), group2 = groupOf(second);
  // Records are cleared so the refused update can be checked to leave no undo step and to change
  // no group.
  host().clearRecords();
  pick({marker, second});
  choose("Update");
  EXPECT_EQ(lastAlert(), "Please select just one group to update");
  EXPECT_TRUE(same(groupOf(marker), group1));
  EXPECT_TRUE(same(groupOf(second), group2));
  EXPECT_TRUE(host().undoSteps().empty());
}

TEST_F(AssemblyTest, DetachDeletesTheMarkerAndLeavesTheMembersUngrouped) {
  const std::vector<Guid> all = frame();
  const Guid marker = make(all, 0, 0);
  // Groups are suspended beforehand to check that Detach turns them back on.
  host().setGroupsSuspended(true);
  pick({marker});
  choose("Detach");
  EXPECT_TRUE(gone(marker));
  for (const Guid& g : all) {
    EXPECT_TRUE(platform::isZero(groupOf(g)));
    EXPECT_FALSE(gone(g));
  }
  EXPECT_TRUE(liveGroups().empty());
  EXPECT_EQ(host().undoSteps().back().name, "Detach Assembly");
  EXPECT_FALSE(host().groupsSuspended());  // Detach leaves groups active
}

TEST_F(AssemblyTest, EachCommandLeavesTheGroupsModeAsItSays) {
  struct Case {
    const char* entry;
    bool suspendedAfter;  // when suspended at the start
  } cases[] = {{"Go To Plan", true}, {"Go To Model", true}, {"Set Plan Home", true}, {"Set Model Home", true},
               {"Update", true}, {"Detach", false}};
  for (const Case& c : cases) {
    for (bool suspended : {false, true}) {
      const std::vector<Guid> all = frame();
      const Guid marker = make(all, 0, 0);
      host().setGroupsSuspended(suspended);
      pick({marker});
      choose(c.entry);
      EXPECT_EQ(host().groupsSuspended(), suspended && c.suspendedAfter) << c.entry << " " << suspended;
      EXPECT_TRUE(host().alerts().empty()) << c.entry << ": " << lastAlert();
    }
  }
}

TEST_F(AssemblyTest, AStaleMarkerIsDeletedAndNothingElseChanges) {
  const std::vector<Guid> all = frame();
  const Guid marker = make(all, 0, 0);
  // The group dissolved by hand: the marker stands alone.
  model().ungroup({marker});
  const std::vector<Attitude> before = attitudes(all);
  host().clearRecords();
  // The marker is picked while groups are suspended, so the selection holds the marker alone;
  // groups are active again before the command runs.
  host().setGroupsSuspended(true);
  pick({marker});
  host().setGroupsSuspended(false);
  choose("Go To Model");
  EXPECT_TRUE(gone(marker));
  // A tolerance of 0: the members must not move at all.
  expectSame(before, all, 0, "stale");
  EXPECT_TRUE(host().alerts().empty()) << lastAlert();
}

TEST_F(AssemblyTest, TheHomesAreReadAndWrittenOnMarkersAndMissingElsewhere) {
  const Guid beam = member({1, 2, 0.5, 0.3, -0.2, 0.1});
  const Guid marker = make({beam}, 4, 5);
  lunvik::Plan* plan = lunvik::theAddon()->plan();
  ASSERT_NE(plan, nullptr);
  auto read = [&](const Guid& g) {
    // findByGuid answers a general element; it is released and cast, so read() answers null for
    // anything that is not a framing member.
    std::unique_ptr<lunvik::Element> e = plan->findByGuid(lunvik::ElementLink(platform::kObject, 0, g, plan->identity()));
    return std::unique_ptr<varnholt::FramingMember>(dynamic_cast<varnholt::FramingMember*>(e.release()));
  };
  // A member of another part has no homes: every reader and writer answers false.
  std::unique_ptr<varnholt::FramingMember> plain = read(beam);
  ASSERT_NE(plain, nullptr);
  // The outputs are preset to 7, 8, 9 and 5, so the checks below can show that refused readers
  // leave them untouched.
  lunvik::CadPoint origin(7, 8, 9);
  double angle = 5;
  EXPECT_FALSE(plain->origin3D(origin));
  EXPECT_FALSE(plain->rotate2D(angle));
  EXPECT_FALSE(plain->setOrigin2D(lunvik::CadPoint(1, 1, 1)));
  EXPECT_FALSE(plain->storeModelHome());
  EXPECT_FALSE(plain->storePlanHome());
  EXPECT_EQ(origin.getX(), 7);
  EXPECT_EQ(angle, 5);
  // A marker stores where it stands, each home on its own.
  std::unique_ptr<varnholt::FramingMember> anchor = read(marker);
  ASSERT_NE(anchor, nullptr);
  // The placement's z is 0, yet origin3D reads back 0.5: the stored z is the level of the first
  // member, not this placement's z.
  anchor->setPlacement(lunvik::CadPoint(-3, 2, 0));
  anchor->setPlanAngle(1.25);
  ASSERT_TRUE(anchor->setIncline(-0.5));
  ASSERT_TRUE(anchor->setSwivel(0.75));
  ASSERT_TRUE(anchor->storeModelHome());
  ASSERT_TRUE(anchor->origin3D(origin));
  EXPECT_EQ(origin.getX(), -3);
  EXPECT_EQ(origin.getY(), 2);
  EXPECT_EQ(origin.getZ(), 0.5);  // the height of the first member
  double swivel = 0, incline = 0, rotation = 0;
  ASSERT_TRUE(anchor->swivel3D(swivel) && anchor->incline3D(incline) && anchor->rotate3D(rotation));
  EXPECT_EQ(swivel, 0.75);
  EXPECT_EQ(incline, -0.5);
  EXPECT_EQ(rotation, 1.25);
  // Storing the model home left the plan home alone, whose x is still the clicked 4.
  ASSERT_TRUE(anchor->origin2D(origin));
  EXPECT_EQ(origin.getX(), 4);
  // setSwivel2D writes only the plan home's swivel, which reads back as 0.125.
  ASSERT_TRUE(anchor->setSwivel2D(0.125) && anchor->swivel2D(swivel));
  EXPECT_EQ(swivel, 0.125);
}

TEST_F(AssemblyTest, SelectionsWithoutWhatACommandNeedsAreRefusedWithItsAlert) {
  // A loose member belongs to no assembly, so every command that needs an assembly refuses it.
  const Guid loose = member({0, 0, 0, 0, 0, 0});
  struct Case {
    const char* entry;
    std::vector<Guid> picked;
    const char* alert;
  } cases[] = {
      {"New", {}, "Please select one or more timber objects before using this function"},
      {"Go To Plan", {loose}, "Please select at least one assembly before using this function"},
      {"Go To Model", {}, "Please select at least one assembly before using this function"},
      {"Set Plan Home", {loose}, "Please select at least one assembly before using this function"},
      {"Set Model Home", {loose}, "Please select at least one assembly before using this function"},
      {"Detach", {loose}, "Please select at least one assembly before using this function"},
  };
  for (const Case& c : cases) {
    host().clearRecords();
    pick(c.picked);
    choose(c.entry);
    EXPECT_EQ(lastAlert(), c.alert) << c.entry;
    EXPECT_TRUE(host().undoSteps().empty()) << c.entry;
  }
  // A line is no timber member.
  platform::ElementRecord r = model().defaults(platform::kLine);
  const Guid line = model().create(model().plan(), r).record.header.guid;
  host().clearRecords();
  pick({line});
  choose("New");
  EXPECT_EQ(lastAlert(), "Please select one or more timber objects before using this function");
  EXPECT_TRUE(markers().empty());
}

TEST_F(AssemblyTest, ALockedMemberLayerOrGroupStopsEveryCommandBeforeAnythingMoves) {
  struct Lock {
    const char* what;
    // Captureless lambdas convert to this plain function pointer.
    void (*apply)(standin::ProjectModel&, const Guid& member, const Guid& group);
  } locks[] = {
      {"locked member", [](standin::ProjectModel& m, const Guid& g, const Guid&) { m.lock({g}, true); }},
      {"locked layer",
       [](standin::ProjectModel& m, const Guid& g, const Guid&) {
         // Layer 2 is added and the member moved onto it; the test expects that layer to count as
         // locked.
         m.addLayer(2, "Fixed", false, true);
         m.find(g)->record.header.layer = 2;
       }},
      {"locked group", [](standin::ProjectModel& m, const Guid&, const Guid& group) { m.lock({group}, true); }},
  };
  for (const Lock& lock : locks) {
    for (const char* entry : {"Go To Model", "Set Model Home", "Update", "Detach"}) {
      const std::vector<Guid> all = frame();
      const Guid marker = make(all, 0, 0);
      // The model home x is set to 30 so a refused Go To Model would visibly move things, and so
      // Set Model Home can be checked not to have overwritten it.
      setValue(now(marker), "xOrig3D", 30);
      const Guid group = groupOf(marker);
      // For Set Model Home the marker gets the lock, for the other commands the braced member
      // all[1]. The locked-group case ignores the element passed and locks the group.
      lock.apply(model(), entry == std::string("Set Model Home") ? marker : all[1], group);
      const std::vector<Attitude> before = attitudes(all);
      host().clearRecords();
      pick({marker});
      choose(entry);
      const std::string where = std::string(lock.what) + ", " + entry;
      EXPECT_EQ(lastAlert(), "Some members of the assembly are locked or on a locked layer, so nothing was changed") << where;
      expectSame(before, all, 0, where.c_str());
      EXPECT_DOUBLE_EQ(value(now(marker), "xOrig3D"), 30) << where;
      EXPECT_TRUE(same(groupOf(marker), group)) << where;
      EXPECT_FALSE(gone(marker)) << where;
      EXPECT_TRUE(host().undoSteps().empty()) << where;
      // Each pass builds a new frame in the same project, so the lock and the layer are undone to
      // keep the earlier assemblies from staying locked.
      model().lock({all[1], marker, group}, false);
      model().find(all[1])->record.header.layer = 1;
      model().find(marker)->record.header.layer = 1;
    }
  }
}

// Every host call the go-to command makes may fail: the assembly then moves whole or not at
// all, and the command says so.
TEST_F(AssemblyTest, AFailingHostCallNeverLeavesAHalfMovedAssembly) {
  const std::vector<Guid> all = frame();
  const Guid marker = make(all, 0, 0);
  std::vector<Guid> group = all;
  group.push_back(marker);
  // The model home is moved 20 in x and turned 1 rad, so a completed Go To Model is easy to tell
  // from no move.
  setValue(now(marker), "xOrig3D", 20);
  setValue(now(marker), "rotate3D", 1);
  const std::vector<Attitude> before = attitudes(group);
  pick({marker});
  choose("Go To Model");
  const std::vector<Attitude> after = attitudes(group);
  // No new pick: after Go To Model the whole assembly is still selected.
  choose("Go To Plan");
  expectSame(before, group, 1e-9, "fault-free");

  // The fault-free table is kept so it can be put back after each run.
  const platform::HostFunctionTable original = lunvik::host().table();
  int fired = 0;
  // Run k makes the k-th host call fail. The loop stops at the first k where no fault fired, that
  // is once the command makes fewer than k calls, or at 2000.
  for (int k = 1; k < 2000; ++k) {
    host().clearRecords();
    pick({marker});
    standin::FaultPlan plan;
    plan.failAt = k;
    lunvik::host().setTable(standin::faultyTable(original, plan));
    choose("Go To Model");
    lunvik::host().setTable(original);
    if (!plan.fired) break;
    ++fired;
    // Whether the assembly moved is judged from the marker's x alone. Every member must then match
    // either the full model attitude or the full plan attitude.
    const bool moved = std::fabs(attitude(marker).x - before.back().x) > 1e-6;
    const std::string where = "call " + std::to_string(k) + " (" + (plan.operation ? plan.operation : "?") + ")";
    expectSame(moved ? after : before, group, 1e-9, where.c_str());
    if (moved) {
      // A moved assembly is sent back to the plan so the next run starts from the same place.
      pick({marker});
      choose("Go To Plan");
    }
  }
  // More than ten distinct host calls must have been made to fail.
  EXPECT_GT(fired, 10);
}

}  // namespace
