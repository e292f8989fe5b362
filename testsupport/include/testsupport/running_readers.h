// The queue, pipes and semaphores of outside-program runs, with both pipe readers
// serving them, for the length of one test.
#pragma once
#include <gtest/gtest.h>

#include <thread>

#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"

class RunningReaders {
 public:
  // Creates the objects and starts the readers; false when the objects cannot be made.
  bool Start() {
    PipeThreadsStop = 0;
    if (CreateRunProgObjects() != NO_ERROR) return false;
    started_ = true;
    error_ = std::thread(ThdConnectPipeError);
    output_ = std::thread(ThdConnectPipeOutput);
    return true;
  }
  // As at exit: the stop flag, then the objects closed under the readers, which end.
  void Stop() {
    if (!started_) return;
    started_ = false;
    PipeThreadsStop = 1;
    CloseRunProgObjects();
    if (error_.joinable()) error_.join();
    if (output_.joinable()) output_.join();
  }
  ~RunningReaders() { Stop(); }

 private:
  bool started_ = false;
  std::thread error_, output_;
};
