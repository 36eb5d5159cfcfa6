// The headless audio queue: the virtual play head and the rules its callers
// rely on (stops, refused enqueues, dispose inside a callback, invalid queues).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/AudioQueue.h"
#include "host/headless/HeadlessHost.h"
#include "media/WavFixture.h"

using host::AudioQueueBuffer;
using host::AudioQueueRef;
using media_test::pcm;
using host::Micros;

namespace {

// A queue with a recording callback and listener, on a headless host whose
// virtual time starts at 0.
struct Rig {
  // Must be declared before aq, which is bound to a member of it.
  host::headless::HeadlessHost h;
  host::AudioQueues& aq = h.audioQueues;
  AudioQueueRef q = 0;
  std::vector<std::string> log;
  std::vector<AudioQueueBuffer*> buffers;
  // Puts each returned buffer back at the end of the queue, after onBuffer has run, as a looping
  // player would.
  bool refill = false;
  std::function<void(AudioQueueBuffer*)> onBuffer;
  std::function<void()> onRunning;

  // Both callbacks capture this, so a Rig must stay where it was built. The clock is set to 0
  // before the queue exists, which lets tests compare log times as absolute microseconds.
  explicit Rig(host::AudioStreamFormat f = pcm(44100, 2, 16)) {
    h.clock.set(0);
    EXPECT_EQ(aq.newOutput(f, [this](AudioQueueRef, AudioQueueBuffer* b) {
      log.push_back("buffer " + std::to_string(index(b)) + " at " + std::to_string(h.clock.now()));
      if (onBuffer) onBuffer(b);
      if (refill) aq.enqueueBuffer(q, b, 0, nullptr);
    }, &q), host::kAudioOk);
    aq.addPropertyListener(q, host::kAudioQueuePropertyIsRunning, [this](AudioQueueRef qq, std::uint32_t) {
      // 7 is neither state, so an output left unwritten would show in the log. The log holds the
      // state at the time of the call, not the state that caused the notice.
      std::uint32_t running = 7;
      aq.getIsRunning(qq, &running);
      log.push_back("running " + std::to_string(running) + " at " + std::to_string(h.clock.now()));
      if (onRunning) onRunning();
    });
  }
  int index(AudioQueueBuffer* b) const {
    for (size_t i = 0; i < buffers.size(); ++i) {
      if (buffers[i] == b) return static_cast<int>(i);
    }
    // A buffer that did not come from prime is logged as -1.
    return -1;
  }
  // n buffers of `frames` frames each, enqueued in order.
  void prime(int n, std::uint32_t bytes) {
    // The size is given in bytes: 88200 at 44.1 kHz stereo 16-bit is 22050 frames, or 500000 µs. A
    // failed ASSERT here leaves only prime, not the calling test.
    for (int i = 0; i < n; ++i) {
      AudioQueueBuffer* b = nullptr;
      ASSERT_EQ(aq.allocateBuffer(q, bytes, &b), host::kAudioOk);
      b->audioDataByteSize = bytes;
      // Recorded before the enqueue, so that the callback can find its index.
      buffers.push_back(b);
      ASSERT_EQ(aq.enqueueBuffer(q, b, 0, nullptr), host::kAudioOk);
    }
  }
};

TEST(AudioQueueTest, BuffersFinishOnTheVirtualPlayHead) {
  Rig r;
  r.prime(3, 88200);  // half a second each at 44.1 kHz stereo 16-bit
  r.h.runLoop.runFor(2000000);
  EXPECT_TRUE(r.log.empty()) << "a stopped queue plays nothing";

  // Buffer 0 goes back behind buffer 2 and so ends again at 4000000. Play starts at 2000000,
  // because the time spent stopped does not count, and an end that falls exactly on the close of
  // the run is still delivered.
  r.refill = true;
  ASSERT_EQ(r.aq.start(r.q), host::kAudioOk);
  r.h.runLoop.runFor(2000000);
  const std::vector<std::string> want = {
      "running 1 at 2000000",  "buffer 0 at 2500000", "buffer 1 at 3000000",
      "buffer 2 at 3500000",   "buffer 0 at 4000000",
  };
  EXPECT_EQ(r.log, want);
}

TEST(AudioQueueTest, WithEndsToldABufferPlaysOutOnlyWhenItsQueueIsNamed) {
  Rig r;
  // A second queue of the same service: ordinals count this service's
  // queues from 1, whatever ids the process gave out before.
  AudioQueueRef other = 0;
  ASSERT_EQ(r.aq.newOutput(pcm(44100, 2, 16), [](AudioQueueRef, AudioQueueBuffer*) {}, &other), host::kAudioOk);
  EXPECT_EQ(r.aq.ordinalOf(r.q), 1u);
  EXPECT_EQ(r.aq.ordinalOf(other), 2u);
  EXPECT_EQ(r.aq.ordinalOf(0), 0u);
  std::vector<std::uint64_t> told;
  r.aq.setDeliveryObserver([&](std::uint64_t n) {
    told.push_back(n);
    r.log.push_back("told " + std::to_string(n));
  });
  // From here on the clock no longer ends buffers; playedOut does, naming the queue by its
  // ordinal.
  r.h.audioQueues.setEndsTold(true);
  r.prime(2, 88200);
  ASSERT_EQ(r.aq.start(r.q), host::kAudioOk);
  // Long enough for both half-second buffers to have ended had the clock been in charge.
  r.h.runLoop.runFor(3000000);
  EXPECT_EQ(r.log, (std::vector<std::string>{"running 1 at 0"})) << "no end on the clock";

  r.h.audioQueues.playedOut(2);  // the other queue runs not: nothing
  r.h.audioQueues.playedOut(7);  // no such queue
  r.h.audioQueues.playedOut(1);
  // A stop that plays out leaves buffer 1 queued, so the next playedOut(1) hands it back and only
  // then does the queue report that it stopped.
  r.aq.stop(r.q, false);
  r.h.audioQueues.playedOut(1);
  r.h.audioQueues.playedOut(1);  // nothing left
  r.h.runLoop.runFor(1000);
  EXPECT_EQ(r.log, (std::vector<std::string>{"running 1 at 0", "told 1", "buffer 0 at 3000000", "told 1",
                                             "buffer 1 at 3000000", "running 0 at 3000000"}));
  EXPECT_EQ(told, (std::vector<std::uint64_t>{1, 1})) << "the observer hears just before each hand-back";
}

TEST(AudioQueueTest, DurationsRoundUpToWholeMicroseconds) {
  using host::VirtualAudioQueues;
  // 22050 frames at 44100 Hz divide evenly. One frame at 48000 Hz lasts 20.83 µs and becomes 21,
  // so a rounded length is not shorter than the real one.
  EXPECT_EQ(VirtualAudioQueues::durationOf(22050, 44100), 500000);
  EXPECT_EQ(VirtualAudioQueues::durationOf(16384, 22050), 743039);  // 743038.5...
  EXPECT_EQ(VirtualAudioQueues::durationOf(1, 48000), 21);
  EXPECT_EQ(VirtualAudioQueues::durationOf(0, 8000), 0);
}

TEST(AudioQueueTest, ABufferEnqueuedWhileStarvedStartsNow) {
  Rig r(pcm(8000, 1, 8));
  // 800 frames of one byte at 8000 Hz last 100000 µs.
  r.prime(1, 800);  // 0.1 s
  r.aq.start(r.q);
  r.h.runLoop.runFor(250000);
  AudioQueueBuffer* b = r.buffers[0];
  // The queue ran dry at 100000 and it is now 250000. The buffer plays from now and ends at
  // 350000, not at 200000 as it would if the play head had gone on from the last end.
  r.aq.enqueueBuffer(r.q, b, 0, nullptr);
  r.h.runLoop.runFor(250000);
  const std::vector<std::string> want = {"running 1 at 0", "buffer 0 at 100000", "buffer 0 at 350000"};
  EXPECT_EQ(r.log, want);
}

TEST(AudioQueueTest, ImmediateStopDropsQueuedAudioAndReportsInItsOwnPasses) {
  Rig r;
  r.prime(3, 88200);
  r.aq.start(r.q);
  r.h.runLoop.runFor(600000);  // buffer 0 has played and was not refilled
  r.log.clear();
  // Buffer 1 is partly played and buffer 2 waits; both are dropped without a callback.
  ASSERT_EQ(r.aq.stop(r.q, true), host::kAudioOk);
  // The state reads 0 as soon as stop returns, while the listener is told only in a later run loop
  // pass.
  std::uint32_t running = 9;
  r.aq.getIsRunning(r.q, &running);
  EXPECT_EQ(running, 0u);
  r.h.runLoop.runPass();  // a nested pass: time stands still
  EXPECT_EQ(r.log, std::vector<std::string>{"running 0 at 600000"});
  // Covers 1000000 and 1500000, when buffers 1 and 2 would have ended.
  r.h.runLoop.runFor(3000000);
  EXPECT_EQ(r.log.size(), 1u) << "no buffer callback after an immediate stop";
  // All three buffers are the owner's again.
  for (AudioQueueBuffer* b : r.buffers) EXPECT_EQ(r.aq.enqueueBuffer(r.q, b, 0, nullptr), host::kAudioOk);
}

TEST(AudioQueueTest, StopThatPlaysOutRefusesNewBuffersThenReports) {
  Rig r;
  r.prime(2, 88200);
  int refused = 0;
  // The owner tries to refill every buffer it gets back, as a looping player does.
  r.onBuffer = [&](AudioQueueBuffer* b) {
    // Both refills are refused, even the one tried as the last buffer comes back at 1000000: the
    // stop is still in progress then. Were one accepted, the queue would not run dry.
    if (r.aq.enqueueBuffer(r.q, b, 0, nullptr) == host::kAudioErrRefused) ++refused;
  };
  r.aq.start(r.q);
  r.h.runLoop.runFor(100000);
  // Returns at once, at 100000, with both buffers still to play.
  r.aq.stop(r.q, false);
  std::uint32_t running = 0;
  r.aq.getIsRunning(r.q, &running);
  EXPECT_EQ(running, 1u) << "still playing out";
  r.h.runLoop.runFor(3000000);
  const std::vector<std::string> want = {"running 1 at 0", "buffer 0 at 500000", "buffer 1 at 1000000",
                                         "running 0 at 1000000"};
  EXPECT_EQ(r.log, want);
  EXPECT_EQ(refused, 2);

  // A stopped queue takes buffers again and can start over.
  r.log.clear();
  // Without this the handler would queue buffer 0 again after it ends, now that enqueues are
  // accepted.
  r.onBuffer = nullptr;
  EXPECT_EQ(r.aq.enqueueBuffer(r.q, r.buffers[0], 0, nullptr), host::kAudioOk);
  // The clock stands at 100000 + 3000000, hence the times below.
  r.aq.start(r.q);
  r.h.runLoop.runFor(1000000);
  EXPECT_EQ(r.log, (std::vector<std::string>{"running 1 at 3100000", "buffer 0 at 3600000"}));
}

TEST(AudioQueueTest, StopThatPlaysOutWithNothingQueuedReportsAtOnce) {
  Rig r;
  r.aq.start(r.q);
  // Delivers the start notice while the queue still runs. The listener reads the state when it is
  // called, so a stop before this pass would make it log 0.
  r.h.runLoop.runPass();
  // With no buffer to wait for, the stop completes without the clock moving.
  r.aq.stop(r.q, false);
  r.h.runLoop.runPass();
  EXPECT_EQ(r.log, (std::vector<std::string>{"running 1 at 0", "running 0 at 0"}));
}

TEST(AudioQueueTest, DisposeInsideItsOwnCallbacksIsSafeAndSilencesTheQueue) {
  {
    Rig r;
    r.prime(2, 88200);
    r.onBuffer = [&](AudioQueueBuffer* b) {
      // Disposing drops buffer 1, which never reaches the callback. refill must stay false here,
      // since Rig would otherwise enqueue on the disposed queue after this returns.
      r.aq.dispose(r.q, true);
      std::memset(b->audioData, 0, b->audioDataBytesCapacity);  // still ours until we return
    };
    r.aq.start(r.q);
    r.h.runLoop.runFor(3000000);
    EXPECT_EQ(r.log, (std::vector<std::string>{"running 1 at 0", "buffer 0 at 500000"}));
    EXPECT_EQ(r.aq.queueCount(), 0u);
  }
  {
    Rig r;
    r.prime(1, 88200);
    // Start and stop both happen before a pass, so two notices are waiting. The first already
    // reads state 0 and disposes the queue, and the second must then not be delivered.
    r.onRunning = [&] { r.aq.dispose(r.q, true); };
    r.aq.start(r.q);
    r.aq.stop(r.q, true);  // its notice is pending when the first one disposes
    r.h.runLoop.runFor(1000000);
    EXPECT_EQ(r.log, (std::vector<std::string>{"running 0 at 0"}));
    EXPECT_FALSE(r.aq.isValid(r.q));
  }
}

TEST(AudioQueueTest, CallsOnInvalidQueuesFailAndZeroTheirOutputs) {
  Rig r;
  AudioQueueBuffer* mine = nullptr;
  r.aq.allocateBuffer(r.q, 16, &mine);
  AudioQueueRef disposed = r.q;
  r.aq.dispose(disposed, true);
  // Three kinds of bad handle: zero, one that was valid until its dispose, and a number that no
  // queue here was given.
  for (AudioQueueRef bad : {AudioQueueRef(0), disposed, AudioQueueRef(12345)}) {
    SCOPED_TRACE(bad);
    // A non-null start value, as with the 5s below, proves that the failing call wrote its output.
    AudioQueueBuffer* b = reinterpret_cast<AudioQueueBuffer*>(1);
    EXPECT_EQ(r.aq.allocateBuffer(bad, 16, &b), host::kAudioErrInvalidHandle);
    EXPECT_EQ(b, nullptr);
    float v = 5;
    EXPECT_EQ(r.aq.getParameter(bad, host::kAudioQueueParamVolume, &v), host::kAudioErrInvalidHandle);
    EXPECT_EQ(v, 0.0f);
    std::uint32_t running = 5;
    EXPECT_EQ(r.aq.getIsRunning(bad, &running), host::kAudioErrInvalidHandle);
    EXPECT_EQ(running, 0u);
    // mine belonged to the disposed queue, so the handle has to be rejected before the buffer is
    // looked at.
    EXPECT_EQ(r.aq.enqueueBuffer(bad, mine, 0, nullptr), host::kAudioErrInvalidHandle);
    EXPECT_EQ(r.aq.start(bad), host::kAudioErrInvalidHandle);
    EXPECT_EQ(r.aq.stop(bad, true), host::kAudioErrInvalidHandle);
    EXPECT_EQ(r.aq.setParameter(bad, host::kAudioQueueParamVolume, 0.5f), host::kAudioErrInvalidHandle);
    EXPECT_EQ(r.aq.addPropertyListener(bad, host::kAudioQueuePropertyIsRunning, nullptr),
              host::kAudioErrInvalidHandle);
    EXPECT_EQ(r.aq.dispose(bad, true), host::kAudioErrInvalidHandle);
  }
  // A format we cannot play gives no queue.
  AudioQueueRef q = 77;
  host::AudioStreamFormat zero;
  EXPECT_EQ(r.aq.newOutput(zero, nullptr, &q), host::kAudioErrUnsupportedFormat);
  EXPECT_EQ(q, 0u);
  host::AudioStreamFormat f24 = pcm(44100, 2, 16);
  f24.bitsPerChannel = 24;
  EXPECT_EQ(r.aq.newOutput(f24, nullptr, &q), host::kAudioErrUnsupportedFormat);
}

TEST(AudioQueueTest, EnqueueTakesOnlyBuffersTheOwnerHolds) {
  Rig r;
  // The queue is never started, so this buffer stays queued and is not the owner's to enqueue
  // again.
  r.prime(1, 16);
  AudioQueueRef other = 0;
  r.aq.newOutput(pcm(44100, 2, 16), nullptr, &other);
  AudioQueueBuffer* foreign = nullptr;
  r.aq.allocateBuffer(other, 16, &foreign);
  // A valid size, so that the refusal below can only be about whose buffer it is.
  foreign->audioDataByteSize = 16;
  AudioQueueBuffer* b = r.buffers[0];
  EXPECT_EQ(r.aq.enqueueBuffer(r.q, b, 0, nullptr), host::kAudioErrBadArgument) << "already queued";
  EXPECT_EQ(r.aq.enqueueBuffer(r.q, foreign, 0, nullptr), host::kAudioErrBadArgument) << "another queue's";
  AudioQueueBuffer* c = nullptr;
  r.aq.allocateBuffer(r.q, 16, &c);
  // The size must lie between 1 and the capacity of 16; 0 and 17 are the nearest values outside.
  c->audioDataByteSize = 0;
  EXPECT_EQ(r.aq.enqueueBuffer(r.q, c, 0, nullptr), host::kAudioErrBadArgument) << "empty";
  c->audioDataByteSize = 17;
  EXPECT_EQ(r.aq.enqueueBuffer(r.q, c, 0, nullptr), host::kAudioErrBadArgument) << "past capacity";
  EXPECT_EQ(r.aq.allocateBuffer(r.q, 0, &c), host::kAudioErrBadArgument);
}

TEST(AudioQueueTest, VolumeIsKeptWithinZeroToOne) {
  Rig r;
  float v = 0;
  r.aq.getParameter(r.q, host::kAudioQueueParamVolume, &v);
  EXPECT_EQ(v, 1.0f) << "a new queue plays at full volume";
  // Pairs of value set and value read back. One out of range is clamped and still returns OK. 0.25
  // is exact in a float, so plain equality works.
  const float cases[][2] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
  for (auto& c : cases) {
    EXPECT_EQ(r.aq.setParameter(r.q, host::kAudioQueueParamVolume, c[0]), host::kAudioOk);
    r.aq.getParameter(r.q, host::kAudioQueueParamVolume, &v);
    EXPECT_EQ(v, c[1]);
  }
  // An unsupported parameter id is an error, unlike a volume out of range.
  EXPECT_EQ(r.aq.setParameter(r.q, 2, 0.5f), host::kAudioErrBadArgument);
}

TEST(AudioQueueTest, SessionLogsCallsAndDeliversInterruptions) {
  host::headless::HeadlessHost h;
  std::vector<std::uint32_t> states;
  // Dropped and not kept for later: states holds only the two interruptions sent after initialize.
  h.audioSession.interrupt(1);  // before initialisation: nobody listens
  h.audioSession.initialize([&](std::uint32_t s) { states.push_back(s); });
  h.audioSession.setProperty(host::kAudioSessionPropertyAudioCategory, host::kAudioSessionCategoryMediaPlayback);
  h.audioSession.setActive(true);
  h.audioSession.interrupt(host::kAudioSessionBeginInterruption);
  h.audioSession.interrupt(host::kAudioSessionEndInterruption);
  EXPECT_EQ(states, (std::vector<std::uint32_t>{1, 0}));
  // The log keeps calls in order, with the category shown as its four characters. Interruptions
  // come from outside and are not logged.
  EXPECT_EQ(h.audioSession.calls, (std::vector<std::string>{"initialize", "category medi", "active 1"}));
  // The global accessor gives the session of the host that is now alive.
  EXPECT_EQ(&host::audioSession(), &h.audioSession);
  EXPECT_TRUE(h.audioSession.active());
  EXPECT_EQ(h.audioSession.category(), host::kAudioSessionCategoryMediaPlayback);
}

}  // namespace
