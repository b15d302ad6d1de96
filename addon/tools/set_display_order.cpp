/*
 * Reorders the plan drawing of the model elements that IsOrdered accepts by their heights, inside
 * one command step with a four-phase progress window. run gathers the elements, takes each one's
 * bounding-box top and collects every storey's lowest and highest top with addTop. It then maps
 * each top to a level with displayLevel and records a Move for every element not yet at its level.
 * stepList sends the host's one-step display-order commands, backward moves before forward ones,
 * and reads the levels back after each pass. When the host refuses a step, takeBack undoes the
 * steps already sent.
 */
#include "tools/set_display_order.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/cad_cube.h"
#include "geometry/tolerance.h"
#include "model/selection.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "tools/tool_support.h"

namespace varnholt {

namespace {

constexpr int32_t kPromptStrings = 32522;
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadElementsError = 28;
constexpr int32_t kStuckError = 70;
constexpr int32_t kRefusedError = 71;
constexpr int32_t kProgressTitle = 28;
constexpr int32_t kReorderText = 29;
constexpr int32_t kGatherText = 34;
constexpr int32_t kBoundsText = 35;
constexpr int32_t kSortText = 36;
constexpr int32_t kUndoName = 25;
// The host's display levels run from kLowest to kHighest. kLevel goes to every element of a storey
// whose tops are all at one height.
constexpr int32_t kLowest = 1;
constexpr int32_t kHighest = 14;
constexpr int32_t kLevel = 7;

// The links handed to the host's display-order call.
class LinkSelection : public lunvik::BaseElemSelection {
 public:
  // Hands out a copy of the links, which stay with the selection.
  std::unique_ptr<lunvik::ElemRefList> refs() const override { return links.clone(); }
  // Takes ownership of the element it is given, keeps only its link and deletes the element at
  // once. A null element adds nothing and returns false.
  bool add(lunvik::Element* element) override {
    if (!element) return false;
    links.push_back(std::make_unique<lunvik::ElementLink>(element->link()));
    delete element;
    return true;
  }
  lunvik::ElemRefList links;
};

// One element to move: its link, the level it is to reach, where it is now and how many steps
// it has been moved.
struct Move {
  lunvik::ElementLink link;
  int32_t target = 0;
  // The element's current level, refreshed from the host's header after every pass.
  int32_t level = 0;
  // Net steps sent so far, signed: +1 for each forward step and -1 for each backward one. takeBack
  // drives it back to 0.
  int32_t moved = 0;
};

// How a list of moves ended.
enum class Stepping { done, cancelled, stuck, refused };

bool cancelledIn(const boost::shared_ptr<lunvik::ProgressWindow>& progress) {
  // With no progress window there is nothing to cancel, so the answer is false.
  return progress && progress->cancelled();
}

// Moves every element of the list one step at a time (code: 'OFR1' +1, 'OBA1' -1) until each
// has reached its level; the levels are read back from the host after every step.
Stepping stepList(lunvik::Drawing& drawing, std::vector<Move*> list, uint32_t code, int32_t step,
                  const boost::shared_ptr<lunvik::ProgressWindow>& progress) {
  // Each pass sends one step for all elements still short of their target, then keeps only those
  // whose read-back level still differs. The list is a copy, so the caller's vectors keep every
  // move.
  while (!list.empty()) {
    LinkSelection selection;
    for (const Move* move : list) selection.links.push_back(std::make_unique<lunvik::ElementLink>(move->link));
    if (!drawing.displayOrder(code, selection)) return Stepping::refused;
    // Counted for every element in the pass before the levels are read back. takeBack relies on
    // this count.
    for (Move* move : list) move->moved += step;
    bool anyMoved = false;
    std::vector<Move*> staying;
    for (Move* move : list) {
      platform::ElementHeader header{};
      lunvik::ElementLink link = move->link;
      if (!drawing.readHeader(link, &header)) return Stepping::refused;
      // anyMoved is true when at least one element's read-back level changed in this pass.
      anyMoved = anyMoved || header.drawIndex != move->level;
      move->level = header.drawIndex;
      if (move->level == move->target) continue;
      staying.push_back(move);
      if (progress) progress->increment();
    }
    list.swap(staying);
    // A host that moves none of them would keep the pass going for ever.
    if (!anyMoved && !list.empty()) return Stepping::stuck;
    if (cancelledIn(progress)) return Stepping::cancelled;
  }
  return Stepping::done;
}

// Steps every moved element back by the steps it was moved.
void takeBack(lunvik::Drawing& drawing, std::vector<Move>& moves) {
  for (bool again = true; again;) {
    again = false;
    // Positive moved steps back with 'OBA1' and negative moved steps forward with 'OFR1', one step
    // per pass. For example, moved = +3 takes three 'OBA1' passes. An empty or refused direction
    // is skipped, and the loop ends once a whole round sends nothing.
    for (const auto& [code, sign] : {std::make_pair(platform::fourcc("OBA1"), 1), std::make_pair(platform::fourcc("OFR1"), -1)}) {
      LinkSelection selection;
      std::vector<Move*> stepped;
      for (Move& move : moves)
        if (move.moved * sign > 0) {
          selection.links.push_back(std::make_unique<lunvik::ElementLink>(move.link));
          stepped.push_back(&move);
        }
      if (stepped.empty() || !drawing.displayOrder(code, selection)) continue;
      for (Move* move : stepped) move->moved -= sign;
      again = true;
    }
  }
}

}  // namespace

IsOrdered::IsOrdered(lunvik::ProgressWindow* progress)
    : Filter(platform::kFilterEditable | platform::kFilterModelElement, 0, false, false, false), progress_(progress) {}

bool IsOrdered::accept(const lunvik::Element& element) const {
  // Every offered element steps the progress window, whether it is accepted or not.
  if (progress_) progress_->increment();
  const int32_t kind = element.typeID();
  // Accepts by type number: the platform's range from kWall to kBeam and from kObject to kMesh.
  return (kind >= platform::kWall && kind <= platform::kBeam) || (kind >= platform::kObject && kind <= platform::kMesh);
}

int32_t displayLevel(double top, const StoreyTops& tops) {
  const double range = tops.high - tops.low;
  // When all tops lie within tolerance of one another there is no range to spread them over, so
  // they take the middle level.
  if (std::fabs(range) <= lunvik::kTolerance) return kLevel;
  // A top on a band's lower edge belongs to that band, whatever the rounding of the division.
  const int32_t level = int32_t((top - tops.low) / range * (kHighest - kLowest) + kLowest + lunvik::kTolerance);
  // Clamped for a top outside the storey's recorded range.
  return level < kLowest ? kLowest : level > kHighest ? kHighest : level;
}

void addTop(std::map<int16_t, StoreyTops>& storeys, int16_t storey, double top) {
  auto found = storeys.find(storey);
  if (found == storeys.end()) {
    storeys.emplace(storey, StoreyTops{top, top});
    return;
  }
  if (top < found->second.low) found->second.low = top;
  if (top > found->second.high) found->second.high = top;
}

lunvik::EventSpec SetDisplayOrder::spec() const {
  return lunvik::EventSpec(lunvik::kProductCategory, platform::fourcc("DOTL"));
}

bool SetDisplayOrder::takeEvent(lunvik::Event&) {
  lunvik::Addon* addon = lunvik::theAddon();
  lunvik::Drawing* drawing = addon ? addon->currentDrawing() : nullptr;
  // Without a current drawing nothing runs, yet the event is still taken.
  if (drawing) run(*drawing);
  return true;
}

bool SetDisplayOrder::run(lunvik::Drawing& drawing) {
  lunvik::Environment& environment = lunvik::Environment::instance();
  // Group suspension is switched on only when it was off, and switched back only in that case, so
  // a caller's own suspension is left in place.
  const bool suspend = !environment.groupsSuspended();
  if (suspend) environment.setGroupsSuspended(true);
  bool ordered = false;
  {
    CommandStep step(kUndoName);
    boost::shared_ptr<lunvik::ProgressWindow> progress =
        lunvik::ProgressWindow::open(productText(kPromptStrings, kProgressTitle), 4);
    lunvik::WholeMemoScope memos;
    if (progress) progress->setPhase(1, productText(kPromptStrings, kGatherText), drawing.count(0, false, false));
    std::vector<std::unique_ptr<lunvik::Element>> gathered;
    for (auto it = drawing.begin(IsOrdered(progress.get())); !it.atEnd(); ++it) gathered.push_back(it.release());
    const int32_t n = int32_t(gathered.size());
    // A failed walk stops the command before any element is touched.
    if (drawing.walkFailed()) {
      lunvik::ErrorAlert().show(productText(kErrorStrings, kUnreadElementsError));
    } else if (n > 0) {
      drawing.deselectAll();
      // The tops, and each storey's lowest and highest.
      if (progress) progress->setPhase(2, productText(kPromptStrings, kBoundsText), n);
      std::map<int16_t, StoreyTops> storeys;
      std::vector<double> tops(gathered.size());
      std::vector<bool> boxed(gathered.size(), false);
      for (std::size_t i = 0; i < gathered.size(); ++i) {
        if (progress) progress->increment();
        std::unique_ptr<lunvik::CadCube> box = gathered[i]->boundingBox();
        // Elements without a bounding box get no top, no target and no move, and they do not widen
        // their storey's range.
        if (!box) continue;
        tops[i] = box->min().getZ() + box->height();
        boxed[i] = true;
        addTop(storeys, gathered[i]->storey(), tops[i]);
      }
      if (progress) progress->setPhase(3, productText(kPromptStrings, kSortText), n);
      std::unordered_map<std::string, int32_t> targets;
      for (std::size_t i = 0; i < gathered.size(); ++i) {
        if (progress) progress->increment();
        if (boxed[i])
          targets[gathered[i]->link().guid().str()] = displayLevel(tops[i], storeys[gathered[i]->storey()]);
      }
      // The reorder phase is sized at twice the element count: one increment per element while
      // planning, then more from each pass of stepList.
      if (progress) progress->setPhase(4, productText(kPromptStrings, kReorderText), 2 * n);
      std::vector<Move> moves;
      moves.reserve(gathered.size());
      bool cancelled = false;
      for (const auto& element : gathered) {
        const auto target = targets.find(element->link().guid().str());
        const int32_t level = element->header().drawIndex;
        if (target != targets.end() && level != target->second)
          moves.push_back(Move{element->link(), target->second, level, 0});
        if (progress) progress->increment();
        // A cancel here ends planning, and no step is sent.
        if ((cancelled = cancelledIn(progress))) break;
      }
      std::vector<Move*> backward, forward;
      // Elements above their target go back and those below go forward. All backward moves are
      // stepped before any forward one.
      for (Move& move : moves) (move.level > move.target ? backward : forward).push_back(&move);
      Stepping result = cancelled ? Stepping::cancelled : Stepping::done;
      if (result == Stepping::done) result = stepList(drawing, backward, platform::fourcc("OBA1"), -1, progress);
      if (result == Stepping::done) result = stepList(drawing, forward, platform::fourcc("OFR1"), 1, progress);
      // A refusal undoes every step already sent. A stuck host only gets a warning, and the steps
      // made so far stay in place.
      if (result == Stepping::refused) {
        takeBack(drawing, moves);
        lunvik::ErrorAlert().show(productText(kErrorStrings, kRefusedError));
      } else if (result == Stepping::stuck) {
        lunvik::WarnAlert().show(productText(kErrorStrings, kStuckError));
      }
      // Cancelled and stuck runs both return false.
      ordered = result == Stepping::done;
    }
    if (progress) progress->close();
  }
  // Suspension is lifted after the step block closes. The drawing is then rebuilt and brought to
  // front, even when nothing moved.
  if (suspend) environment.setGroupsSuspended(false);
  drawing.rebuild(0);
  bringToFront(drawing);
  return ordered;
}

}  // namespace varnholt
