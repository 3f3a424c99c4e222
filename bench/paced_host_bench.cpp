// What the hosts' shared pacing costs and holds: the bookkeeping of one pass (its input, a
// pointer read, a key read) on a clock that is always late, and the pass rate on the real clock
// with passes that take part of their period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/paced_host.h"

namespace vgasprite {
namespace {

double steadySeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The window's shape without a window: the real clock, sleeps for the waits, no events.
class SleepingHost {
 public:
  explicit SleepingHost(double rate) : pacing_(rate) {}
  double clockStep = 0;  // > 0: a clock that moves this much at every look, never sleeping

  // The pass's input, as the window takes it.
  void takeInput() {
    pacing_.startPassWait(now(), false);
    for (;;) {
      const double time = now();
      if (pacing_.waitEnds(time)) break;
      if (pacing_.lookDue(time, lastLook_ + 1.0 / 60)) lastLook_ = time;
      const std::optional<double> sleep = pacing_.sleepFor(time, lastLook_ + 1.0 / 60);
      if (!sleep) break;
      std::this_thread::sleep_for(std::chrono::duration<double>(*sleep));
    }
    pacing_.endWait();
  }
  MouseStatus mouseStatus() {
    const PointerPlace at = pacing_.pointer().placeToReport();
    return pacing_.mouseStatus({static_cast<int>(at.x), static_cast<int>(at.y)});
  }
  std::string readKey() { return pacing_.readKey(); }

 private:
  double now() {
    if (clockStep > 0) return fakeClock_ += clockStep;
    return steadySeconds();
  }

  PassPacing pacing_;
  double fakeClock_ = 0;
  double lastLook_ = -1e9;
};

void BM_PassBookkeeping(benchmark::State& state) {
  SleepingHost host(100);
  host.clockStep = 1.0;  // every pass is late: no wait, only the bookkeeping
  for (auto _ : state) {
    host.takeInput();
    benchmark::DoNotOptimize(host.mouseStatus());
    benchmark::DoNotOptimize(host.readKey());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PassBookkeeping);

// 100 passes at 100 a second, each busy for the given microseconds: the rate they keep.
void BM_PassRateHeld(benchmark::State& state) {
  const auto busy = std::chrono::microseconds(state.range(0));
  double passes = 0, seconds = 0;
  for (auto _ : state) {
    SleepingHost host(100);
    host.takeInput();
    const double start = steadySeconds();
    for (int pass = 0; pass < 100; ++pass) {
      const auto until = std::chrono::steady_clock::now() + busy;
      while (std::chrono::steady_clock::now() < until) {
      }
      host.mouseStatus();
      host.takeInput();
    }
    seconds += steadySeconds() - start;
    passes += 100;
  }
  state.counters["passes_per_second"] = passes / seconds;
}
BENCHMARK(BM_PassRateHeld)->Arg(0)->Arg(3000)->Arg(9000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vgasprite
