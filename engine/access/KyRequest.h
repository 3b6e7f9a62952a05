// The unit of work of the connection queue and of the rendering thread. The
// caller allocates a request and hands it to a queue; from then on it belongs
// to the queue, whose worker runs Execute once and deletes it (or deletes it
// unrun when the queue is destroyed first).
#pragma once

class KyRequest {
 public:
  KyRequest() = default;
  KyRequest(const KyRequest&) = delete;
  KyRequest& operator=(const KyRequest&) = delete;
  virtual ~KyRequest() = default;

  // Runs on the worker thread. pAbort points at the worker's abort flag (read
  // it with KyIsAborted between steps and pass it on to long operations).
  // No worker looks at the result.
  virtual bool Execute(const bool* pAbort) = 0;
};
