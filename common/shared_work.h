// Work shared by the calling thread and a few helper threads: the reading of maps in tally and
// in the showing programs. Two things a bare std::jthread does not do:
// - memory that runs out on a helper (std::bad_alloc) would end the program with
//   std::terminate, an abort; it is thrown again on the calling thread once every thread is
//   done, where runWithinMemory (console_report.h) ends the run in order;
// - a helper that cannot start (a limit on processes or on memory) throws std::system_error;
//   its share is left to the threads that started, the calling thread at least.
#pragma once

#include <functional>

namespace common {

// Runs `work` on the calling thread and on up to `helpers` more, and returns when all of them
// have returned. Each call of `work` must take its share from a counter common to all, so that
// any number of them, one included, finish the whole.
void shareWork(unsigned helpers, const std::function<void()>& work);

}  // namespace common
