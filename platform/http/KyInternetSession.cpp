/*
 * Hands out curl connection slots and takes them back, counting for each server how many are out.
 * EnsureCurl has to come first, as it loads curl and builds the share handle. Acquire then gives a
 * parked slot or makes a new one, blocking at the limit, and Release parks the slot again or
 * destroys it. These two and Close meet on one mutex and one condition variable, while the share
 * handle has its own array of locks.
 */
#include "platform/http/KyInternetSession.h"

#include <algorithm>
#include <vector>

#include "platform/http/KyCurlLibrary.h"

namespace {
// Idle slots kept over all servers; the oldest beyond this are closed.
constexpr std::size_t kMaxIdleSlots = 32;
}  // namespace

std::atomic<DWORD> KyInternetSession::s_nMaxConnsPerServer{6};
std::atomic<DWORD> KyInternetSession::s_nMaxConnsPer10Server{6};

KyInternetSession::Slot::~Slot() {
  // libcurl wants an easy handle taken off its multi handle before either is cleaned up, so the
  // order matters.
  if (pMulti && pEasy) KyCurlLibrary::Api().multi_remove_handle(pMulti, pEasy);
  if (pEasy) KyCurlLibrary::Api().easy_cleanup(pEasy);
  if (pMulti) KyCurlLibrary::Api().multi_cleanup(pMulti);
}

KyInternetSession::KyInternetSession(std::string agent, bool bDirect) : sAgent_(std::move(agent)), bDirect_(bDirect) {}

bool KyInternetSession::EnsureCurl() {
  // A failed attempt also uses up the one call, so later requests get false at once instead of
  // trying again.
  std::call_once(curlOnce_, [this] { MakeShare(); });
  return pShare_ != nullptr;
}

void KyInternetSession::MakeShare() {
  if (!KyCurlLibrary::Load()) return;
  CURLSH* share = KyCurlLibrary::Api().share_init();
  if (!share) return;
  bool ok = KyCurlLibrary::Api().share_setopt(share, CURLSHOPT_LOCKFUNC, &KyInternetSession::LockShare) == CURLSHE_OK &&
            KyCurlLibrary::Api().share_setopt(share, CURLSHOPT_UNLOCKFUNC, &KyInternetSession::UnlockShare) == CURLSHE_OK &&
            KyCurlLibrary::Api().share_setopt(share, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
            KyCurlLibrary::Api().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK;
  // TLS session reuse is an optimisation: a curl without it still works.
  KyCurlLibrary::Api().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  if (!ok) {
    KyCurlLibrary::Api().share_cleanup(share);
    return;
  }
  pShare_ = share;
}

KyInternetSession::~KyInternetSession() {
  Close();
  // Every slot is gone by now: requests hold the session while they live.
  if (pShare_) KyCurlLibrary::Api().share_cleanup(pShare_);
}

void KyInternetSession::LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  auto* self = static_cast<KyInternetSession*>(user);
  // Locks go by kind of data, so DNS and TLS session access do not block each other; the clamp
  // keeps the index inside the array.
  self->shareLocks_[std::clamp<int>(data, 0, CURL_LOCK_DATA_LAST - 1)].lock();
}

void KyInternetSession::UnlockShare(CURL*, curl_lock_data data, void* user) {
  auto* self = static_cast<KyInternetSession*>(user);
  self->shareLocks_[std::clamp<int>(data, 0, CURL_LOCK_DATA_LAST - 1)].unlock();
}

std::unique_ptr<KyInternetSession::Slot> KyInternetSession::Acquire(const std::string& origin) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (bClosed_) return nullptr;
    // The most recently used slot of this server is the likeliest to hold a live connection.
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
      if ((*it)->sOrigin == origin) {
        std::unique_ptr<Slot> slot = std::move(*it);
        // base() of a reverse iterator points one past its element, so stepping on once first
        // gives the forward iterator of this very slot.
        idle_.erase(std::next(it).base());
        ++active_[origin];
        return slot;
      }
    }
    // No idle slot of this server: its connections are exactly the ones in use.
    const int limit = static_cast<int>(std::max<DWORD>(1, s_nMaxConnsPerServer.load()));
    int& inUse = active_[origin];
    // With a limit of 6, the sixth slot is made here and a seventh caller waits. The count is
    // looked up anew on every round, because Release may erase the entry during the wait.
    if (inUse < limit) {
      ++inUse;
      break;
    }
    cvFree_.wait(lock);
  }
  lock.unlock();

  auto slot = std::make_unique<Slot>();
  slot->sOrigin = origin;
  slot->pEasy = KyCurlLibrary::Api().easy_init();
  slot->pMulti = KyCurlLibrary::Api().multi_init();
  if (slot->pMulti) KyCurlLibrary::Api().multi_setopt(slot->pMulti, CURLMOPT_MAXCONNECTS, 1L);
  if (!slot->pEasy || !slot->pMulti) {
    // Takes back the count made above, so a waiter can try in its place; the incomplete slot is
    // destroyed, not parked.
    Release(std::move(slot));
    return nullptr;
  }
  return slot;
}

void KyInternetSession::Release(std::unique_ptr<Slot> slot) {
  if (!slot) return;
  std::vector<std::unique_ptr<Slot>> toClose;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = active_.find(slot->sOrigin);
    if (it != active_.end() && --it->second <= 0) active_.erase(it);
    if (bClosed_ || !slot->pEasy || !slot->pMulti) {
      toClose.push_back(std::move(slot));
    } else {
      idle_.push_back(std::move(slot));
      while (idle_.size() > kMaxIdleSlots) {
        toClose.push_back(std::move(idle_.front()));
        idle_.pop_front();
      }
    }
  }
  // Threads waiting for different servers share this variable, so waking just one could pick a
  // thread whose server is still full.
  cvFree_.notify_all();
  // Closing connections happens outside the lock; toClose's destructor does it.
}

void KyInternetSession::Close() {
  std::list<std::unique_ptr<Slot>> toClose;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bClosed_ = true;
    // Swapped out under the lock, so that the curl handles are destroyed after it is released.
    toClose.swap(idle_);
  }
  cvFree_.notify_all();
}
