// The stand-in host's pointer: input requests answered from queued clicks, the cursor's
// travel with its erase and draw calls, the rubber lines and what the host refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "platform/input_records.h"

namespace {

using platform::Coord3D;
using platform::fourcc;
using standin::InputKind;
using standin::InputRecord;
using standin::PointerAnswer;
using standin::PointerFailure;

// What the callbacks of a request did, and how they draw.
struct Feedback {
  // How the cursor callback draws: Nothing draws no lines, Remembering draws toward the cursor of
  // the last draw call on both draw and erase calls, AtTheCursor draws toward whatever position
  // each call gives.
  enum class Style { Nothing, Remembering, AtTheCursor };
  Style style = Style::Nothing;
  Coord3D anchor{0, 0, 0};   // the lines run from here to the cursor
  Coord3D shown{};           // the cursor of the last draw call
  // Log of the callbacks in order: "draw x,y", "erase x,y", "add x,y" and "back".
  std::vector<std::string> events;
  std::function<void()> during;  // run inside the first cursor call
};
// The callbacks are plain functions that take no context, so they reach the test's state through
// these globals, set in SetUp and cleared in TearDown.
Feedback* gFeedback = nullptr;

platform::HostFunctionTable* gTable = nullptr;
platform::HostToken gToken = 0;

// Every request goes through the host's single interface entry, with its four-character code and
// the fixture's token.
platform::GSErr hostInterface(const char (&code)[5], void* p1, void* p2 = nullptr) {
  return gTable->HostInterface(gToken, fourcc(code), p1, p2, nullptr);
}

// Copies are passed because the interface takes non-const pointers; the line runs from the anchor
// to the given point.
void drawTo(const Coord3D& to) {
  Coord3D from = gFeedback->anchor;
  Coord3D end = to;
  hostInterface("DRLI", &from, &end);
}

// Logs the call, runs the during hook once, then draws the rubber line as the style says.
void cursor(Coord3D* at, bool draw) {
  Feedback& f = *gFeedback;
  f.events.push_back(std::string(draw ? "draw " : "erase ") + std::to_string(at->x) + "," + std::to_string(at->y));
  if (f.during) {
    // The hook is moved out and cleared before it runs, so it runs once even if the cursor is
    // called again while it is running.
    auto during = std::move(f.during);
    f.during = nullptr;
    during();
  }
  switch (f.style) {
    case Feedback::Style::Nothing:
      break;
    case Feedback::Style::Remembering:
      // Only a draw call updates shown, so an erase call redraws the line of the draw before it,
      // which is what the host checks.
      if (draw) f.shown = *at;
      drawTo(f.shown);
      break;
    case Feedback::Style::AtTheCursor:
      drawTo(*at);
      break;
  }
}

// Polygon callbacks only log, so a test can compare the order of adds and take-backs.
void addVertex(const Coord3D* v) { gFeedback->events.push_back("add " + std::to_string(v->x) + "," + std::to_string(v->y)); }
void takeBack() { gFeedback->events.push_back("back"); }

template <typename Request>
Request withPrompt(const char* prompt) {
  // The request is value-initialised, and at most size minus one characters are copied, so the
  // prompt always ends in a terminator.
  Request r{};
  std::strncpy(r.prompt, prompt, sizeof r.prompt - 1);
  return r;
}

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gTable points at the member copy of the host's function table, which lives as long as the
    // fixture.
    table_ = host_.table();
    gTable = &table_;
    gToken = host_.token();
    gFeedback = &feedback_;
  }
  void TearDown() override {
    gFeedback = nullptr;
    gTable = nullptr;
  }
  standin::Pointer& pointer() { return host_.pointer(); }
  // Sends a point request with the given cursor callback and keeps the answered point whatever the
  // result.
  platform::GSErr askPoint(const char* prompt = "Click a point", platform::InputCursorFn fn = &cursor) {
    auto r = withPrompt<platform::PointRequest>(prompt);
    r.cursor = fn;
    platform::GSErr err = hostInterface("IPOI", &r);
    lastPoint_ = r.point;
    return err;
  }
  // A polygon request with all three callbacks; the host fills vertexCount on return.
  platform::GSErr askPolygon(const Coord3D& start) {
    auto r = withPrompt<platform::PolygonRequest>("Click the vertices");
    r.cursor = &cursor;
    r.addVertex = &addVertex;
    r.takeBack = &takeBack;
    r.start = start;
    platform::GSErr err = hostInterface("IPOL", &r);
    vertexCount_ = r.vertexCount;
    return err;
  }

  standin::Host host_;
  platform::HostFunctionTable table_{};
  Feedback feedback_;
  Coord3D lastPoint_{};
  int32_t vertexCount_ = 0;
};

TEST_F(PointerTest, TheCursorTravelsToAClickInErasePlusDrawPairsAndErasesAfterIt) {
  // The pointer starts at the origin and travels to (4,8) in four steps of (1,2): the first call
  // draws, each further step erases at the new position then draws there, and one last erase
  // follows the click.
  pointer().queue(PointerAnswer::point(4, 8));
  ASSERT_EQ(askPoint(), platform::kNoError);
  EXPECT_EQ(lastPoint_.x, 4);
  EXPECT_EQ(lastPoint_.y, 8);
  // From the origin, where the pointer starts, in four steps.
  EXPECT_EQ(feedback_.events, (std::vector<std::string>{"draw 1.000000,2.000000", "erase 2.000000,4.000000",
                                                        "draw 2.000000,4.000000", "erase 3.000000,6.000000",
                                                        "draw 3.000000,6.000000", "erase 4.000000,8.000000",
                                                        "draw 4.000000,8.000000", "erase 4.000000,8.000000"}));
  // One request is recorded, with all eight cursor calls of the travel.
  ASSERT_EQ(pointer().requests().size(), 1u);
  const InputRecord& r = pointer().requests()[0];
  EXPECT_EQ(r.prompt, "Click a point");
  EXPECT_EQ(r.outcome, InputRecord::Outcome::Clicked);
  EXPECT_EQ(r.calls.size(), 8u);
  // The next click starts where this one left the pointer.
  feedback_.events.clear();
  // This travel starts at (4,8), so its first step of (1,0) draws at (5,8).
  pointer().queue(PointerAnswer::point(8, 8));
  ASSERT_EQ(askPoint(), platform::kNoError);
  EXPECT_EQ(feedback_.events.front(), "draw 5.000000,8.000000");
}

TEST_F(PointerTest, ARequestWithoutFeedbackIsAnsweredWithoutCalls) {
  pointer().queue(PointerAnswer::point(1, 2, 3));
  // Without a cursor callback no calls are made, and the plan keeps the z of the click.
  ASSERT_EQ(askPoint("no feedback", nullptr), platform::kNoError);
  EXPECT_EQ(lastPoint_.z, 3);
  EXPECT_TRUE(pointer().requests()[0].calls.empty());
}

TEST_F(PointerTest, AnEraseCallMustDrawWhatTheDrawCallBeforeItDrew) {
  struct Case {
    Feedback::Style style;
    std::size_t mismatches;
  };
  // Drawing at the cursor on erase calls draws where the cursor went, not what was shown:
  // every erase of the travel but the last (at the click, where the cursor stayed) differs.
  for (const Case& c : {Case{Feedback::Style::Nothing, 0}, Case{Feedback::Style::Remembering, 0},
                        Case{Feedback::Style::AtTheCursor, 3}}) {
    SCOPED_TRACE(int(c.style));
    // Records are cleared and the feedback reset each case so mismatches and lines of earlier
    // cases are not counted.
    host_.clearRecords();
    feedback_ = Feedback();
    feedback_.style = c.style;
    // The pointer stays where the last case left it, so the travel starts from its current x and
    // runs four steps along x.
    const double from = pointer().position().x;
    pointer().queue(PointerAnswer::point(from + 4, 0));
    ASSERT_EQ(askPoint(), platform::kNoError);
    EXPECT_EQ(pointer().mismatches().size(), c.mismatches);
    const InputRecord& r = pointer().requests()[0];
    std::size_t drawn = 0;
    for (const standin::CursorCall& call : r.calls) drawn += call.lines.size();
    // Every line drawn in the request's cursor calls is also kept as a rubber line.
    EXPECT_EQ(pointer().rubberLines().size(), drawn);
    if (c.mismatches) {
      const standin::EraseMismatch& m = pointer().mismatches()[0];
      // For AtTheCursor, call 0 drew toward from+1 and call 1 erased toward from+2, so the first
      // mismatch is at call 1.
      EXPECT_EQ(m.call, 1u);
      ASSERT_EQ(m.drawn.size(), 1u);
      ASSERT_EQ(m.erased.size(), 1u);
      EXPECT_EQ(m.drawn[0].to.x, from + 1);
      EXPECT_EQ(m.erased[0].to.x, from + 2);
    }
  }
}

TEST_F(PointerTest, ALineIsDrawnFromItsStartAndAnsweredWithItsEnd) {
  pointer().queue(PointerAnswer::point(3, 4));
  auto r = withPrompt<platform::LineRequest>("Click the end");
  r.start = {1, 1, 0};
  // The host answers with the clicked point as end and keeps the start given in the request.
  ASSERT_EQ(hostInterface("ILIN", &r), platform::kNoError);
  EXPECT_EQ(r.end.x, 3);
  EXPECT_EQ(r.end.y, 4);
  EXPECT_EQ(pointer().requests()[0].kind, InputKind::Line);
  EXPECT_EQ(pointer().requests()[0].start.x, 1);
}

TEST_F(PointerTest, AnArcIsAnsweredWithItsEndOnTheCircleThroughItsStart) {
  struct Case {
    double x, y;
    bool clockwise;
    Coord3D end;
  };
  // h is sqrt(0.5) times the radius 2, the coordinate of a point at 45 degrees on the circle.
  const double h = std::sqrt(0.5) * 2;
  const Case cases[] = {
      {0, 5, false, {0, 2, 0}},  // straight above the centre, twice as far out
      {3, 3, false, {h, h, 0}},
      {0, -1, true, {0, -2, 0}},
      {0, 0, false, {2, 0, 0}},  // on the centre: the start itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The click is brought onto the circle about the centre through the start, radius 2: (0,5)
    // becomes (0,2), and (3,3) becomes (h,h).
    pointer().queue(PointerAnswer::arc(c.x, c.y, c.clockwise));
    auto r = withPrompt<platform::ArcRequest>("Click the end of the arc");
    r.centre = {0, 0, 0};
    r.start = {2, 0, 0};
    r.startGiven = 1;
    ASSERT_EQ(hostInterface("IARC", &r), platform::kNoError);
    EXPECT_EQ(r.clockwise, c.clockwise ? 1 : 0);
    // The arc's ends as it runs counter-clockwise: the clicked end is arcEnd, or arcStart
    // for an arc drawn clockwise.
    const Coord3D& end = c.clockwise ? r.arcStart : r.arcEnd;
    const Coord3D& start = c.clockwise ? r.arcEnd : r.arcStart;
    EXPECT_NEAR(end.x, c.end.x, 1e-12);
    EXPECT_NEAR(end.y, c.end.y, 1e-12);
    EXPECT_EQ(start.x, 2);
    EXPECT_EQ(start.y, 0);
  }
  // The stand-in host asks only for the end.
  auto r = withPrompt<platform::ArcRequest>("both ends");
  pointer().queue(PointerAnswer::arc(1, 1));
  EXPECT_EQ(hostInterface("IARC", &r), platform::kErrBadParameter);
  EXPECT_EQ(pointer().pendingAnswers().size(), 1u);
}

TEST_F(PointerTest, APolygonAddsAndTakesBackItsVerticesThroughTheCallbacks) {
  // The start counts as the first vertex; two adds, one take-back and one more add leave three.
  pointer().queue(PointerAnswer::polygon({{false, {1, 0, 0}}, {false, {2, 0, 0}}, {true, {}}, {false, {1, 1, 0}}}));
  ASSERT_EQ(askPolygon({0, 0, 0}), platform::kNoError);
  std::vector<std::string> order;
  for (const std::string& e : feedback_.events)
    if (e.compare(0, 4, "draw") != 0 && e.compare(0, 5, "erase") != 0) order.push_back(e);
  EXPECT_EQ(order, (std::vector<std::string>{"add 1.000000,0.000000", "add 2.000000,0.000000", "back",
                                             "add 1.000000,1.000000"}));
  EXPECT_EQ(vertexCount_, 3);
  const InputRecord& r = pointer().requests()[0];
  ASSERT_EQ(r.vertices.size(), 3u);
  // The recorded vertices begin with the start, so vertices[0] is the origin.
  EXPECT_EQ(r.vertices[0].x, 0);
  EXPECT_EQ(r.vertices[2].y, 1);
}

TEST_F(PointerTest, ARequestTheScriptCannotAnswerIsCancelledAndTheFailureKept) {
  struct Case {
    const char* what;
    std::vector<PointerAnswer> answers;
    PointerFailure::Kind failure;
    platform::GSErr result;
  };
  // line records the script line the answer came from, so a failure can report it.
  PointerAnswer wrong = PointerAnswer::polygon({{false, {1, 0, 0}}, {false, {1, 1, 0}}});
  wrong.line = 7;
  const Case cases[] = {
      {"escape", {PointerAnswer::escape()}, PointerFailure::Kind::None, platform::kErrCancelled},
      {"no answer", {}, PointerFailure::Kind::NoAnswer, platform::kErrCancelled},
      {"a polygon for a point", {wrong}, PointerFailure::Kind::WrongAnswer, platform::kErrCancelled},
      {"an arc for a point", {PointerAnswer::arc(1, 1)}, PointerFailure::Kind::WrongAnswer, platform::kErrCancelled},
      {"a point", {PointerAnswer::point(1, 1)}, PointerFailure::Kind::None, platform::kNoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The failure and any answers left over are cleared each case, because a kept failure cancels
    // every later request.
    pointer().clearFailure();
    pointer().dropAnswers();
    for (const PointerAnswer& a : c.answers) pointer().queue(a);
    feedback_.events.clear();
    EXPECT_EQ(askPoint("Click the first point"), c.result);
    EXPECT_EQ(pointer().failure().kind, c.failure);
    if (c.result != platform::kNoError) {
      // A cancelled request makes no cursor calls.
      EXPECT_TRUE(feedback_.events.empty());
    }
    if (c.failure != PointerFailure::Kind::None) {
      EXPECT_EQ(pointer().failure().prompt, "Click the first point");
      EXPECT_EQ(pointer().failure().request, InputKind::Point);
      EXPECT_EQ(pointer().requests().back().outcome, InputRecord::Outcome::Failed);
    }
  }
  pointer().clearFailure();
  pointer().queue(wrong);
  askPoint();
  // The failure keeps the answer's script line and its kind.
  EXPECT_EQ(pointer().failure().line, 7);
  EXPECT_EQ(pointer().failure().answer, PointerAnswer::Kind::Polygon);
  // A failed script agrees to nothing more: the next request is cancelled too.
  pointer().queue(PointerAnswer::point(1, 1));
  EXPECT_EQ(askPoint(), platform::kErrCancelled);
  // The queued point is left unused.
  EXPECT_EQ(pointer().pendingAnswers().size(), 1u);
}

TEST_F(PointerTest, AnAnswerNoRealPointerCouldGiveIsRefusedWithItsLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto numbered = [](PointerAnswer a) {
    a.line = 12;
    return a;
  };
  struct Case {
    const char* what;
    PointerAnswer answer;
    bool polygon;
    const char* message;
  };
  // The polygon cases count the start: one add gives two vertices; two adds less one take-back
  // give two; a take-back before any add takes back more than was added.
  const Case cases[] = {
      {"not a number", numbered(PointerAnswer::point(nan, 1)), false, "a click is at finite coordinates"},
      {"infinite", numbered(PointerAnswer::point(1, 1, -inf)), false, "a click is at finite coordinates"},
      {"an infinite vertex", numbered(PointerAnswer::polygon({{false, {1, 0, 0}}, {false, {inf, 1, 0}}})), true,
       "a click is at finite coordinates"},
      {"two vertices", numbered(PointerAnswer::polygon({{false, {1, 0, 0}}})), true,
       "the polygon would close with 2 vertices, its first one included; it takes 3"},
      {"taken back", numbered(PointerAnswer::polygon({{false, {1, 0, 0}}, {false, {1, 1, 0}}, {true, {}}})), true,
       "the polygon would close with 2 vertices, its first one included; it takes 3"},
      {"the first taken back", numbered(PointerAnswer::polygon({{true, {}}, {false, {1, 0, 0}}, {false, {1, 1, 0}}})),
       true, "the polygon takes back more vertices than it adds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pointer().clearFailure();
    feedback_.events.clear();
    pointer().queue(c.answer);
    // Polygon answers are judged against a polygon request from the origin, the others against a
    // point request.
    EXPECT_EQ(c.polygon ? askPolygon({0, 0, 0}) : askPoint(), platform::kErrCancelled);
    EXPECT_EQ(pointer().failure().kind, PointerFailure::Kind::BadAnswer);
    EXPECT_EQ(pointer().failure().line, 12);
    EXPECT_EQ(pointer().failure().message, c.message);
    // Nothing of it reached the callbacks.
    EXPECT_TRUE(feedback_.events.empty());
  }
}

TEST_F(PointerTest, AZIsTakenInThePlanButNotInASection) {
  pointer().queue(PointerAnswer::point(1, 2, 3));
  ASSERT_EQ(askPoint(), platform::kNoError);
  // A section cut plane is added and made the current database, where a click carries no z.
  platform::DatabaseRecord section = host_.model().addCutPlane(platform::kDatabaseSection, 0, 0, 10, 0, 0, "S1");
  ASSERT_TRUE(host_.model().setCurrent(section));
  pointer().queue(PointerAnswer::point(1, 2));
  ASSERT_EQ(askPoint(), platform::kNoError);
  EXPECT_EQ(lastPoint_.x, 1);
  EXPECT_EQ(lastPoint_.y, 2);
  // In the section a two-coordinate answer is given z 0.
  EXPECT_EQ(lastPoint_.z, 0);
  PointerAnswer withZ = PointerAnswer::point(1, 2, 3);
  withZ.line = 4;
  pointer().queue(withZ);
  EXPECT_EQ(askPoint(), platform::kErrCancelled);
  // A z given in a section is refused, with the section's name and the answer's line in the
  // failure.
  EXPECT_EQ(pointer().failure().message, "a click in section \"S1\" takes two coordinates, not three");
  EXPECT_EQ(pointer().failure().line, 4);
}

TEST_F(PointerTest, ARequestFromInsideAnotherIsRefused) {
  platform::GSErr inner = platform::kNoError;
  // The inner request is made from inside the outer request's first cursor call.
  feedback_.during = [&]() { inner = askPoint("inner"); };
  pointer().queue(PointerAnswer::point(1, 1));
  pointer().queue(PointerAnswer::point(2, 2));
  ASSERT_EQ(askPoint("outer"), platform::kNoError);
  // The inner request fails with kErrGeneral, takes no answer and is not recorded; the outer one
  // takes the first point, leaving the second queued.
  EXPECT_EQ(inner, platform::kErrGeneral);
  EXPECT_EQ(lastPoint_.x, 1);
  ASSERT_EQ(pointer().requests().size(), 1u);
  EXPECT_EQ(pointer().requests()[0].prompt, "outer");
  EXPECT_EQ(pointer().pendingAnswers().size(), 1u);
}

TEST_F(PointerTest, ThePromptIsReadToItsFieldsSizeAndRubberLinesOutsideARequestAreKept) {
  auto r = withPrompt<platform::PointRequest>("");
  // The prompt is filled to its full size with no terminator, so the host must read it only to the
  // field's size.
  std::memset(r.prompt, 'p', sizeof r.prompt);  // no terminator
  pointer().queue(PointerAnswer::point(1, 1));
  ASSERT_EQ(hostInterface("IPOI", &r), platform::kNoError);
  EXPECT_EQ(pointer().requests()[0].prompt, std::string(platform::kPromptSize, 'p'));

  Coord3D a{0, 0, 0}, b{1, 0, 0};
  // A rubber line drawn outside any request is kept, marked with no request.
  ASSERT_EQ(hostInterface("DRLI", &a, &b), platform::kNoError);
  ASSERT_EQ(pointer().rubberLines().size(), 1u);
  EXPECT_EQ(pointer().rubberLines()[0].request, standin::RubberLine::kNone);
  // A null argument and a NaN end are both refused, and neither adds a rubber line, as the final
  // count shows.
  EXPECT_EQ(hostInterface("DRLI", &a, nullptr), platform::kErrNullArgument);
  b.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(hostInterface("DRLI", &a, &b), platform::kErrBadParameter);
  EXPECT_EQ(hostInterface("IPOI", nullptr), platform::kErrNullArgument);
  EXPECT_EQ(pointer().rubberLines().size(), 1u);
}

// A person asked for the clicks no answer was queued for: a wrong verb or a click a pointer
// could not give is refused with the reason and asked again; a person who can give none
// cancels the request as Escape does, and no failure is kept.
TEST_F(PointerTest, APersonIsAskedAgainUntilTheAnswerFitsAndMayGiveUp) {
  // The typed answers are a polygon (the wrong verb), a point with NaN (a click no pointer gives)
  // and a valid point.
  std::vector<PointerAnswer> typed{PointerAnswer::polygon({}), PointerAnswer::point(std::nan(""), 0),
                                   PointerAnswer::point(3, 4)};
  std::vector<std::string> refusals;
  std::size_t next = 0;
  // The person is asked with the request and the reason the last answer was refused, empty on the
  // first ask; returning true after queuing an answer tries again, and false gives up.
  pointer().setPerson([&](const InputRecord& request, const std::string& refused) {
    EXPECT_EQ(request.prompt, "Click a point");
    refusals.push_back(refused);
    if (next >= typed.size()) return false;
    pointer().queue(typed[next++]);
    return true;
  });
  ASSERT_EQ(askPoint(), platform::kNoError);
  EXPECT_EQ(lastPoint_.x, 3);
  // Three asks: the first with no reason, then one for each refused answer, before (3,4) is
  // accepted.
  EXPECT_EQ(refusals, (std::vector<std::string>{"", "\"polygon\" does not answer a point: \"point\" or \"escape\" does",
                                                "a click is at finite coordinates"}));
  EXPECT_EQ(pointer().failure().kind, PointerFailure::Kind::None);

  // Nothing is left to type, so the person gives up: the request ends as Escaped, with no failure
  // kept.
  EXPECT_EQ(askPoint(), platform::kErrCancelled);
  EXPECT_EQ(pointer().requests().back().outcome, InputRecord::Outcome::Escaped);
  EXPECT_EQ(pointer().failure().kind, PointerFailure::Kind::None);
  // A queued answer is taken first and judged as a script's.
  pointer().queue(PointerAnswer::polygon({}));
  // The queued wrong verb is judged as a script's answer, so it becomes a WrongAnswer failure
  // rather than a new ask to the person.
  EXPECT_EQ(askPoint(), platform::kErrCancelled);
  EXPECT_EQ(pointer().failure().kind, PointerFailure::Kind::WrongAnswer);
}

}  // namespace
