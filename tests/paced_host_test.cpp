// The pacing and the pointer that the window and the page share, on a clock and events of the
// test's own: the pass's beat, a late pass, input while a pass waits for its beat, the rest after
// a pass that changed nothing, the waits for a key, the looks at the canvas; the pointer
// tracker's clicks and the driver range; the pass's input, its presses and releases in order.
#include "platform/paced_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vgasprite {
namespace {

// Runs the pacing and the pointer tracker against a clock that is a plain number, so moments can
// be compared to within 1e-9 without real sleeping. A test queues timed events, then calls the
// host; the host opens a wait in the pacing, and a loop hands over due events and moves the clock
// until the pacing ends that wait. Events have to be queued before the call that should meet them,
// since the clock otherwise stands still. The tracker tests skip host and clock and feed presses,
// moves and releases straight in, and the canvas test at the end needs neither.
constexpr double kStart = 1000.0;
constexpr double kPeriod = 0.01;  // 100 passes a second

enum class Happening { Move, Press, Release, Key, Exposed };

// A host whose clock moves only while it sleeps or the test says so, with events at set times;
// it runs the pacing's waits as the window and the page do.
class ScriptedHost final : public Host {
 public:
  // The pacing takes a rate, not a period: 1 / 0.01 gives 100 passes a second.
  ScriptedHost() : pacing_(1.0 / kPeriod) {}

  struct Event {
    double time;
    Happening what;
    PointerPlace at{};
  };
  void at(double time, Happening what, PointerPlace place = {}) {
    events_.push_back({time, what, place});
    // The sort has to be stable: events with equal times keep the order in which they were queued,
    // which the burst test needs for its press, move and release at one moment. The delivery and
    // the sleep look only at the front, so the earliest event must be there.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
  }

  double clock = kStart;
  int looks = 0;
  int bells = 0;
  int sleeps = 0;
  // Handed to the pacing at the start of each pass wait; it stays set until the test clears it.
  bool fileWaiting = false;

  void attachCanvas(const Canvas&) override {}
  std::int16_t mouseReset() override { return pacing_.mouseReset(640, 480); }
  // One unit of place is one canvas pixel here, so the mapping is just a cut to whole numbers.
  // Keeping the result inside the driver range is left to the pacing.
  MouseStatus mouseStatus() override {
    const PointerPlace at = pacing_.pointer().placeToReport();
    return pacing_.mouseStatus({static_cast<int>(at.x), static_cast<int>(at.y)});
  }
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    pacing_.mouseSetRange(x1, y1, x2, y2);
  }
  std::string readKey() override { return pacing_.readKey(); }
  void beep() override {
    pacing_.beeped();
    ++bells;
  }
  // The wait comes before the input is collected, so a press that ends the wait early is already
  // part of the pass it started.
  PassInput takeInput() override {
    pacing_.startPassWait(clock, fileWaiting);
    runWait();
    return pacing_.passInput([](PointerPlace at) {
      return CanvasPixel{static_cast<int>(at.x), static_cast<int>(at.y)};
    });
  }
  // The pacing hears of the drawing before it is asked whether a look is due, so the question
  // already takes this drawing into account.
  void present() override {
    pacing_.editorDrew();
    if (pacing_.lookDue(clock, lookDueAt())) look();
  }
  // With an infinite end no time limit can finish this wait. The drawing is offered for a look
  // first, because the editor draws nothing more until the wait is over.
  void waitForKey() override {
    present();
    pacing_.startKeyWait(std::numeric_limits<double>::infinity());
    runWait();
  }
  // A negative time becomes zero, so the end is never set before the present clock.
  void waitSecondsOrKey(double seconds) override {
    present();
    pacing_.startKeyWait(clock + std::max(0.0, seconds));
    runWait();
  }
  bool skipsIdlePasses() const override { return true; }
  void passChangedNothing() override { pacing_.passChangedNothing(); }

 private:
  void runWait() {
    for (;;) {
      // Due events go in before the pacing is asked whether the wait ends, otherwise input that is
      // already there would cost another sleep.
      deliver();
      if (pacing_.waitEnds(clock)) break;
      if (pacing_.lookDue(clock, lookDueAt())) look();
      // The due time is worked out again here, because a look just above has moved it on.
      const std::optional<double> sleep = pacing_.sleepFor(clock, lookDueAt());
      if (!sleep) break;
      sleepUntilEvent(*sleep);
    }
    // Both ways out of the loop pass here, so each wait that was started is also closed.
    pacing_.endWait();
  }
  void sleepUntilEvent(double seconds) {
    ++sleeps;
    const double until = clock + seconds;
    // Jumps to the next event or to the end of the sleep, whichever is first. At 1000.01 with 0.01
    // to sleep and an event at 1000.013, the clock stops at 1000.013, not 1000.02. The maximum
    // keeps it from running backwards when the event's time has already passed.
    clock = !events_.empty() && events_.front().time < until ? std::max(clock, events_.front().time)
                                                             : until;
    // A wait that nothing ends would loop forever; the exception turns that into a failed test
    // once the clock is past 4600.
    if (clock > kStart + 3600) throw std::runtime_error("waited an hour for nothing");
    deliver();
  }
  // About 16.7 ms after the last look, longer than the 10 ms between passes, so looks can be rarer
  // than passes.
  double lookDueAt() const { return lastLook_ + 1.0 / 60; }
  void look() {
    ++looks;
    lastLook_ = clock;
    pacing_.clearForcePresent();
  }

  void deliver() {
    while (!events_.empty() && events_.front().time <= clock) {
      // Copied, not referenced, because the pop on the next line destroys the element.
      const Event e = events_.front();
      events_.pop_front();
      // Reported for every kind of event, while input is reported only for moves, buttons and
      // keys. The resting cases depend on that difference.
      pacing_.eventCame();
      switch (e.what) {
        case Happening::Move:
          pacing_.inputCame();
          pacing_.pointer().moved(e.at);
          break;
        case Happening::Press:
          pacing_.inputCame();
          pacing_.pointer().pressed(PointerButton::Left, e.at);
          break;
        // A release brings no place of its own; the tracker reports it where it last knew the
        // pointer.
        case Happening::Release:
          pacing_.inputCame();
          pacing_.pointer().released(PointerButton::Left);
          break;
        case Happening::Key:
          pacing_.inputCame();
          pacing_.keyQueue().push_back("k");
          break;
        case Happening::Exposed:  // an event, but no input for the editor
          pacing_.forcePresent();
          break;
      }
    }
  }

  PassPacing pacing_;
  std::deque<Event> events_;
  // Far in the past, so the first look is due at once.
  double lastLook_ = -1e9;
};

// ---------------------------------------------------------------------------------------------
// The beat

TEST(PassPacing, PassesKeepTheirBeat) {
  ScriptedHost host;
  for (int pass = 0; pass < 50; ++pass) {
    host.takeInput();
    // The first pass runs at 1000.00 without waiting and the last at 1000.49. Checking against the
    // start, not the pass before, lets no small drift add up unseen.
    ASSERT_NEAR(host.clock, kStart + pass * kPeriod, 1e-9) << "pass " << pass;
  }
}

TEST(PassPacing, ALatePassStartsANewBeatInsteadOfABurst) {
  ScriptedHost host;
  host.takeInput();
  host.takeInput();
  host.clock += 0.05;  // a redraw: five beats late
  host.takeInput();
  EXPECT_NEAR(host.clock, kStart + 0.06, 1e-9) << "at once";
  host.takeInput();
  // If missed beats were made up for, this pass too would run at 1000.06.
  EXPECT_NEAR(host.clock, kStart + 0.07, 1e-9) << "one period later, not at once again";
}

TEST(PassPacing, InputWhileAPassWaitsRunsItAtOnceAndTheBeatIsKept) {
  ScriptedHost host;
  host.takeInput();
  host.takeInput();  // at kStart + 0.01; the next beat is at + 0.02
  host.at(kStart + 0.013, Happening::Move, {5, 5});
  host.takeInput();
  EXPECT_NEAR(host.clock, kStart + 0.013, 1e-9);
  host.takeInput();
  // The early pass used up the beat at 1000.02, so the next one is 1000.03; a full period after
  // the early pass would be 1000.023.
  EXPECT_NEAR(host.clock, kStart + 0.03, 1e-9) << "the beat, not a period after the early pass";
  // An event that is no input waits for the beat.
  host.at(kStart + 0.033, Happening::Exposed);
  host.takeInput();
  EXPECT_NEAR(host.clock, kStart + 0.04, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Resting

TEST(PassPacing, RestsAfterAPassThatChangedNothingUntilTheNextEvent) {
  // Far enough away that the clock alone tells the outcome: a rest ends at 1005, while a pass
  // without one stays below 1001.
  const double eventAt = kStart + 5;
  const auto nothing = [](ScriptedHost&) {};
  struct Case {
    const char* name;
    std::function<void(ScriptedHost&)> before;  // while the pass waits for its beat
    std::function<void(ScriptedHost&)> pass;    // what it did besides reading the pointer
    bool rests;
  };
  // An event queued inside the pass is delivered only by the next wait, so it counts as coming
  // after the pass began. One queued 5 ms ahead beforehand arrives while the pass still waits for
  // its beat, and as it is no input it does not start the pass early.
  const std::vector<Case> cases = {
      {"nothing else", nothing, nothing, true},
      {"beeped", nothing, [](ScriptedHost& h) { h.beep(); }, false},
      {"reset the pointer", nothing, [](ScriptedHost& h) { h.mouseReset(); }, false},
      {"changed the range", nothing, [](ScriptedHost& h) { h.mouseSetRange(630, 478, 0, 0); },
       false},
      {"set the same range again", nothing,
       [](ScriptedHost& h) { h.mouseSetRange(0, 0, 639, 479); }, true},
      {"waited", nothing, [](ScriptedHost& h) { h.waitSecondsOrKey(0); }, false},
      {"a key it did not read waits", [](ScriptedHost& h) { h.at(h.clock, Happening::Key); },
       nothing, false},
      {"a file waits", nothing, [](ScriptedHost& h) { h.fileWaiting = true; }, false},
      {"an event came after it began", nothing,
       [](ScriptedHost& h) { h.at(h.clock, Happening::Exposed); }, false},
      {"an event came before it began",
       [](ScriptedHost& h) { h.at(h.clock + 0.005, Happening::Exposed); }, nothing, true},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.at(eventAt, Happening::Move, {1, 1});
    host.takeInput();
    // Sets the range in an earlier pass, so that setting the same one again in the tested pass is
    // no change.
    host.mouseSetRange(0, 0, 639, 479);
    host.mouseStatus();
    c.before(host);
    host.takeInput();  // the pass under test begins
    host.mouseStatus();
    c.pass(host);
    // Has to follow everything the pass did and precede the next wait, which is the one that may
    // become a rest.
    host.passChangedNothing();
    host.takeInput();
    if (c.rests) {
      EXPECT_NEAR(host.clock, eventAt, 1e-9) << c.name;
    } else {
      EXPECT_LT(host.clock, kStart + 1) << c.name;
    }
  }
}

TEST(PassPacing, NoRestWhileAReadReportsANewClickButNoReadIsNeededToRest) {
  {
    ScriptedHost host;
    host.at(kStart + 0.005, Happening::Press, {3, 4});
    host.takeInput();
    host.takeInput();  // early, at the press
    // A button that is down reads as -1, one that is up as 0.
    EXPECT_EQ(host.mouseStatus().left, -1);
    host.passChangedNothing();
    host.takeInput();
    EXPECT_LT(host.clock, kStart + 1) << "the pass saw a click no read had reported";
  }
  {
    // Comfort mode takes the pointer from the pass's input alone, without a read.
    ScriptedHost host;
    host.at(kStart + 10, Happening::Move, {1, 1});
    host.takeInput();
    host.passChangedNothing();
    host.takeInput();
    EXPECT_NEAR(host.clock, kStart + 10, 1e-9);
  }
}

TEST(PassPacing, APassWithoutAPointerReadLosesItsClicks) {
  ScriptedHost host;
  host.at(kStart + 0.002, Happening::Press, {3, 4});
  host.at(kStart + 0.003, Happening::Release);
  host.takeInput();
  host.takeInput();  // the pass after it plays back full screen: no read
  host.takeInput();
  // A click kept through the unread passes would show here as -1.
  EXPECT_EQ(host.mouseStatus().left, 0);
}

TEST(PassPacing, ARestLooksAtTheCanvasOnceAndSleepsInLongStretches) {
  ScriptedHost host;
  host.at(kStart + 10, Happening::Move, {1, 1});
  host.takeInput();
  const int looksBefore = host.looks;
  host.mouseStatus();
  host.passChangedNothing();
  const int sleepsBefore = host.sleeps;
  host.takeInput();
  EXPECT_NEAR(host.clock, kStart + 10, 1e-9);
  EXPECT_EQ(host.looks - looksBefore, 1) << "what the last pass drew, then nothing";
  // Ten seconds in half-second sleeps make 20; the limit of 25 leaves room for a few shorter ones.
  EXPECT_LE(host.sleeps - sleepsBefore, 25) << "ten seconds in half-second sleeps at most";
}

// ---------------------------------------------------------------------------------------------
// Waits and the bell

TEST(PassPacing, AWaitForAKeyEndsAtTheKeyAndForgetsTheClicksMeanwhile) {
  ScriptedHost host;
  host.takeInput();
  host.at(kStart + 1, Happening::Press, {7, 7});
  host.at(kStart + 1.1, Happening::Release);
  host.at(kStart + 2, Happening::Key);
  host.waitForKey();
  // The press and the release at 1001 and 1001.1 do not end the wait, only the key does.
  EXPECT_NEAR(host.clock, kStart + 2, 1e-9);
  EXPECT_EQ(host.mouseStatus().left, 0) << "a click at a prompt does nothing later";
  EXPECT_EQ(host.readKey(), "k") << "the key stays queued";
  EXPECT_EQ(host.readKey(), "");
}

TEST(PassPacing, AWaitOfSecondsEndsAtTheTimeOrAtAKey) {
  ScriptedHost host;
  host.takeInput();
  host.waitSecondsOrKey(2);
  EXPECT_NEAR(host.clock, kStart + 2, 1e-9);
  host.waitSecondsOrKey(-1);
  EXPECT_NEAR(host.clock, kStart + 2, 1e-9) << "a negative time is no wait";
  host.at(kStart + 2.5, Happening::Key);
  host.waitSecondsOrKey(3);
  // The time limit would have been 1005; the key cuts the wait short.
  EXPECT_NEAR(host.clock, kStart + 2.5, 1e-9);
}

TEST(PassPacing, TheBellRingsOncePerBeep) {
  ScriptedHost host;
  host.beep();
  host.beep();
  EXPECT_EQ(host.bells, 2);
}

// ---------------------------------------------------------------------------------------------
// The pointer tracker (places here are canvas pixels)

MouseStatus readAt(PointerTracker& tracker, const PointerRange& range) {
  // The place has to be fetched before the read: while a press is unread it is the place of that
  // press, and the read uses the press up.
  const PointerPlace at = tracker.placeToReport();
  return tracker.read({static_cast<int>(at.x), static_cast<int>(at.y)}, range);
}

// Both limits are included, and they stop short of the last canvas pixel at (639, 479).
const PointerRange kEditorRange = orderedRange(0, 0, 630, 478);

TEST(PointerTracking, TheRangeClampsAsADriverWould) {
  struct Case {
    const char* name;
    PointerRange range;
    double x, y;
    int expectedX, expectedY;
  };
  // In the last case the limits are sorted into 10 to 630 and 20 to 478, so the place (0, 0) is
  // moved to (10, 20).
  const std::vector<Case> cases = {
      {"inside", kEditorRange, 100, 200, 100, 200},
      {"right edge stops at 630", kEditorRange, 639, 200, 630, 200},
      {"bottom edge stops at 478", kEditorRange, 100, 479, 100, 478},
      {"off the picture stops at the range", kEditorRange, 2000, 2000, 630, 478},
      {"before the editor sets a range: the screen", PointerRange{}, 639, 479, 639, 479},
      {"limits given in reverse order", orderedRange(630, 478, 10, 20), 0, 0, 10, 20},
  };
  for (const Case& c : cases) {
    PointerTracker tracker;
    tracker.moved({c.x, c.y});
    const MouseStatus s = readAt(tracker, c.range);
    EXPECT_EQ(s.x, c.expectedX) << c.name;
    EXPECT_EQ(s.y, c.expectedY) << c.name;
  }
}

TEST(PointerTracking, HeldButtonsAndQuickClicks) {
  PointerTracker tracker;
  const auto read = [&] { return readAt(tracker, kEditorRange); };

  tracker.pressed(PointerButton::Left, {36, 36});
  tracker.pressed(PointerButton::Right, {36, 36});
  MouseStatus s = read();
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.right, -1);
  tracker.released(PointerButton::Right);
  tracker.moved({48, 36});
  s = read();  // left still held, right let go
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.right, 0);
  EXPECT_EQ(s.x, 48);
  tracker.released(PointerButton::Left);
  s = read();
  EXPECT_EQ(s.left, 0);

  // A click that is over before the next read still counts once, where it was pressed.
  tracker.moved({100, 100});
  tracker.pressed(PointerButton::Left, {172, 440});
  tracker.released(PointerButton::Left);
  // Moving away after the release separates the two places: the next read must give (172, 440),
  // the one after it (300, 300).
  tracker.moved({300, 300});
  EXPECT_TRUE(tracker.hasUnreadPress());
  s = read();
  EXPECT_FALSE(tracker.hasUnreadPress());
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.x, 172);
  EXPECT_EQ(s.y, 440);
  s = read();
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.x, 300);
  EXPECT_EQ(s.y, 300);

  // A click while the editor was not reading the pointer is dropped; a held button is not.
  tracker.pressed(PointerButton::Left, {50, 50});
  tracker.released(PointerButton::Left);
  tracker.pressed(PointerButton::Right, {60, 60});
  tracker.forgetClicks();
  s = read();
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.right, -1);
  // Dropping the clicks leaves the pointer where it is, at the last press.
  EXPECT_EQ(s.x, 60);
  tracker.released(PointerButton::Right);

  // A host that loses the focus forgets the buttons: their release would never arrive.
  tracker.pressed(PointerButton::Right, {10, 10});
  read();
  tracker.releaseAll();
  EXPECT_EQ(read().right, 0);
}

TEST(PointerTracking, TheFocusLostLetsGoOfTheHeldButtonsAsReleases) {
  PointerTracker tracker;
  tracker.pressed(PointerButton::Right, {10, 10});
  tracker.pressed(PointerButton::Left, {20, 20});
  (void)tracker.takeEvents();
  // The two presses were taken out just before, so only releases can be in the next batch.
  tracker.releaseAll();
  tracker.releaseAll();  // nothing is held any more: no second release
  const std::vector<PointerTracker::Event> events = tracker.takeEvents();
  ASSERT_EQ(events.size(), 2U);
  // The releases come with the left button first, although the right one was pressed first.
  EXPECT_EQ(events[0].button, PointerButton::Left);
  EXPECT_FALSE(events[0].pressed);
  EXPECT_EQ(events[1].button, PointerButton::Right);
  EXPECT_FALSE(events[1].pressed);
  EXPECT_TRUE(tracker.takeEvents().empty());
}

// ---------------------------------------------------------------------------------------------
// The pass's input

TEST(PassInput, ThePressesAndReleasesSinceTheLastPassInOrderEachAtItsPlace) {
  ScriptedHost host;
  host.mouseReset();
  host.takeInput();
  // All at once, as a burst of events the window system had queued.
  host.at(kStart + 0.002, Happening::Press, {3, 4});
  host.at(kStart + 0.002, Happening::Move, {9, 9});
  host.at(kStart + 0.002, Happening::Release);
  host.at(kStart + 0.002, Happening::Press, {10, 11});
  host.at(kStart + 0.002, Happening::Move, {2000, 30});
  // All five events fall due in one delivery, before the pacing can end the wait, so they land in
  // a single pass.
  PassInput input = host.takeInput();
  // The release carries (9, 9) from the move before it. The last move adds no entry and shows only
  // in the pass's own position.
  const std::vector<PointerEvent> expected = {{PointerButton::Left, true, 3, 4},
                                              {PointerButton::Left, false, 9, 9},
                                              {PointerButton::Left, true, 10, 11}};
  EXPECT_EQ(input.buttons, expected);
  EXPECT_EQ(input.x, 639) << "within the range";
  EXPECT_EQ(input.y, 30);
  EXPECT_TRUE(input.isDown(PointerButton::Left));
  EXPECT_FALSE(input.isDown(PointerButton::Right));

  input = host.takeInput();
  EXPECT_TRUE(input.buttons.empty()) << "each press and release is delivered once";
  // The held state outlasts the pass that delivered the press, even though the list is now empty.
  EXPECT_TRUE(input.isDown(PointerButton::Left));

  host.mouseSetRange(0, 0, 100, 100);
  host.at(host.clock + 0.001, Happening::Release);
  input = host.takeInput();
  ASSERT_EQ(input.buttons.size(), 1U);
  // The pointer is still at x 2000 from the last move, now limited to 100 instead of 639.
  EXPECT_EQ(input.buttons[0].x, 100) << "a release where the pointer is, within the new range";
  EXPECT_FALSE(input.isDown(PointerButton::Left));
}

TEST(PointerTracking, EachOfTheThreeButtonsIsHeldOnItsOwn) {
  PointerTracker tracker;
  tracker.pressed(PointerButton::Right, {5, 5});
  tracker.pressed(PointerButton::Middle, {6, 6});
  tracker.released(PointerButton::Middle);
  EXPECT_FALSE(tracker.held(PointerButton::Left));
  EXPECT_TRUE(tracker.held(PointerButton::Right)) << "the middle's release lets go of it only";
  EXPECT_FALSE(tracker.held(PointerButton::Middle));
  tracker.released(PointerButton::Right);
  tracker.pressed(PointerButton::Middle, {7, 7});
  EXPECT_FALSE(tracker.held(PointerButton::Right));
  EXPECT_TRUE(tracker.held(PointerButton::Middle));
}

TEST(PassInput, APressAndReleaseDuringAWaitForAKeyAreNotDelivered) {
  ScriptedHost host;
  host.takeInput();
  host.at(kStart + 1, Happening::Press, {7, 7});
  host.at(kStart + 1.1, Happening::Release);
  host.at(kStart + 1.2, Happening::Press, {8, 8});
  host.at(kStart + 2, Happening::Key);
  host.waitForKey();
  const PassInput input = host.takeInput();
  EXPECT_TRUE(input.buttons.empty());
  // The wait discards the entries but not the state: the second press, at 1001.2, has had no
  // release.
  EXPECT_TRUE(input.isDown(PointerButton::Left)) << "the button still held is down";
}

TEST(PointerTracking, TheHostReadsThePointerThroughItsOwnMapping) {
  ScriptedHost host;
  host.mouseReset();
  host.at(kStart + 0.001, Happening::Move, {2000, -5});
  host.takeInput();
  host.takeInput();
  const MouseStatus s = host.mouseStatus();
  EXPECT_EQ(s.x, 639) << "reset: the range is the canvas";
  EXPECT_EQ(s.y, 0);
}

TEST(ShownCanvas, KnowsWhetherTheCanvasIsWhatIsShown) {
  Canvas canvas;
  ShownCanvas shown;
  EXPECT_FALSE(shown.sameShape(canvas)) << "nothing shown yet";
  EXPECT_FALSE(shown.sameAs(canvas));
  // Keeps a copy of the pixels, so later changes to the canvas do not reach it.
  shown.remember(canvas);
  EXPECT_TRUE(shown.sameAs(canvas));
  // Adding one modulo 16 gives a different colour that is still within 0 to 15, whatever the pixel
  // held.
  canvas.setPixel(639, 479, (canvas.getPixel(639, 479) + 1) % 16);
  EXPECT_TRUE(shown.sameShape(canvas));
  EXPECT_FALSE(shown.sameAs(canvas)) << "the last pixel counts";
  // Rows follow one another, so pixel (639, 479) is at 479 * 640 + 639 = 307199, the last index.
  EXPECT_NE(shown.pixels()[640 * 480 - 1], canvas.pixels()[640 * 480 - 1]);
  shown.remember(canvas);
  canvas.setMode(DisplayMode::playbackMode);  // 320 x 200
  EXPECT_FALSE(shown.sameShape(canvas));
  EXPECT_FALSE(shown.sameAs(canvas));
}

}  // namespace
}  // namespace vgasprite
