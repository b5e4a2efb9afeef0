// An eventfd: a counter that one thread raises and another polls, so that a
// wait on descriptors can be cut short from another thread. Only the kernel
// passes between the threads, so ThreadSanitizer sees every hand-over.
#pragma once

#include "base/file_descriptor.h"

namespace tonvelle {

class EventCounter {
public:
  // A counter that does not block its reader; none (IsOpen false) when the
  // system gives no descriptor for it, with errno telling why.
  EventCounter();

  bool IsOpen() const { return counter_.IsOpen(); }
  // Readable, for poll, from the first Raise until Drain.
  int Descriptor() const { return counter_.Get(); }
  // From any thread. A raise can only fail when the count is at its maximum,
  // and then the counter is readable already.
  void Raise() const;
  // Sets the count back to zero.
  void Drain() const;

private:
  FileDescriptor counter_;
};

}  // namespace tonvelle
