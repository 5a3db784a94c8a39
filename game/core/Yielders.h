#pragma once
// Shared wait objects for routines: one per duration, made on first request and kept for the process.
//
//   co_await Yielders::Get(0.5f);
//   co_await Yielders::EndOfFrame();
#include <unordered_map>

#include "engine/runtime/Routine.h"

namespace game {

class Yielders {
  public:
    // The wait of exactly this many scaled seconds. Durations are compared exactly as 32-bit floats, so 0.1
    // and 0.10000001 are different entries.
    static const engine::WaitForSeconds& Get(float seconds);
    // The wait until the end of the current frame.
    static const engine::EndOfFrame& EndOfFrame();

    // Number of durations made so far.
    static std::size_t Count();
    // Forgets every duration's wait, at the end of a run once no routine waits on one; the next request
    // makes its wait again.
    static void Release();

  private:
    static std::unordered_map<float, engine::WaitForSeconds>& TimeInterval();
};

}  // namespace game
