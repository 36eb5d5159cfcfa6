// The accelerometer as a sensor connection: lookup, connection states, the
// dispatcher's table and the channel values delivered to every listener.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "com/kestrovane/platform/sensor/AcceleratorConnection.h"
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"
#include "device/DeviceTestUtil.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/io/Connector.h"
#include "javax/microedition/sensor/SensorManager.h"

using com::kestrovane::memory::ArrayReference;
using com::kestrovane::platform::sensor::AcceleratorConnection;
using com::kestrovane::platform::sensor::AcceleratorEventDispatcher;
using javax::microedition::io::Connection;
using javax::microedition::io::Connector;
using javax::microedition::sensor::Data;
using javax::microedition::sensor::DataListener;
using javax::microedition::sensor::SensorConnection;
using javax::microedition::sensor::SensorInfo;
using javax::microedition::sensor::SensorManager;
using namespace device_test;

namespace {

// One call to a listener, flattened into plain values so that a test can check it after the feed
// has returned. The two raw pointers own nothing; tests only compare them and must not dereference
// them.
struct Delivery {
  int listener;
  SensorConnection* connection;
  Data* first;  // identity of the data objects, to see they are shared
  std::vector<std::u16string> names;
  std::vector<int> values;
  bool lost;
};

// Appends each delivery to a log shared by all listeners of a test, so the order of entries across
// listeners is the order of the calls. The log is borrowed and must outlive the listener.
class RecordingListener : public java::lang::Object, public DataListener {
 public:
  RecordingListener(int id, std::vector<Delivery>* log) : id_(id), log_(log) {}
  void dataReceived(Reference<SensorConnection> c, ArrayReference<Reference<Data>> data, bool lost) override {
    Delivery d{id_, c.object, data->length > 0 ? data[0].object : nullptr, {}, {}, lost};
    for (int i = 0; i < data->length; ++i) {
      d.names.push_back(U(data[i]->getChannelInfo()->getName()));
      ArrayReference<int> v = data[i]->getIntValues();
      // Each channel is expected to carry exactly one sample per delivery, which is why only
      // element 0 is logged.
      EXPECT_EQ(v->length, 1);
      d.values.push_back(v[0]);
    }
    log_->push_back(d);
    // Runs after the entry is logged, so a hook that changes registrations in the middle of a
    // delivery can't lose the record of the call that triggered it.
    if (onReceive) onReceive();
  }
  // Optional hook, empty by default; a test sets it to act from inside a delivery.
  std::function<void()> onReceive;

 private:
  int id_;
  std::vector<Delivery>* log_;
};

// The dispatcher's state is static and would leak from one test to the next, so each test starts
// with init() and ends with cleanup(). The host and the log are fresh for each test.
class SensorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AcceleratorEventDispatcher::init();
    // Samples reach the dispatcher as the content view passes them on.
    host.accelerometer.setReceiver([](const host::Acceleration& a) { AcceleratorEventDispatcher::dispatchEvent(a); });
  }
  void TearDown() override { AcceleratorEventDispatcher::cleanup(); }

  // Returns a connection that is already listening and logs under the given id. The caller must
  // hold the result even if it never uses it: the dispatcher's table doesn't keep a connection
  // alive, and destroying the connection unregisters it. The recording listener is kept only by
  // the connection.
  Reference<AcceleratorConnection> connect(int id) {
    Reference<AcceleratorConnection> c(new AcceleratorConnection());
    c->setDataListener(Reference<DataListener>(new RecordingListener(id, &log)), 1);
    return c;
  }

  host::headless::HeadlessHost host;
  std::vector<Delivery> log;
};

TEST_F(SensorTest, FindsOnlyTheAccelerometer) {
  auto found = SensorManager::findSensors(S(u"acceleration"), SensorInfo::CONTEXT_TYPE_USER);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->length, 1);
  EXPECT_EQ(U(found[0]->getUrl()), u"sensor:accelerator");
  EXPECT_FALSE(found[0]->getChannelInfos()) << "no channel list at all, not an empty one";
  // The constant is itself a null reference, so the search above ran with no context type.
  EXPECT_FALSE(SensorInfo::CONTEXT_TYPE_USER);

  // The quantity must match exactly: a different case or a trailing space finds nothing. No match
  // gives an empty array, not null.
  for (const char16_t* other : {u"Acceleration", u"", u"acceleration ", u"magnetic"}) {
    auto none = SensorManager::findSensors(S(other), S(u""));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->length, 0);
  }
}

// The prefix "sensor" decides, case-sensitively and even without a colon; what follows isn't
// checked, so "sensor:anything" also opens the accelerometer. Other URLs give a null connection.
TEST_F(SensorTest, ConnectorOpensSensorUrlsOnly) {
  struct Case {
    const char16_t* url;
    bool opens;
  } cases[] = {{u"sensor:accelerator", true}, {u"sensor:anything", true}, {u"sensor", true},
               {u"socket:x", false},          {u"Sensor:x", false},        {u"", false}};
  for (const Case& c : cases) {
    Reference<Connection> conn = Connector::open(S(c.url));
    EXPECT_EQ(static_cast<bool>(conn), c.opens);
    if (!conn) continue;
    Reference<SensorConnection> sc = reference_cast<SensorConnection>(conn);
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->getState(), SensorConnection::STATE_OPENED);
    EXPECT_TRUE(dynamic_cast<AcceleratorConnection*>(sc.object));
  }
}

// X and Y are multiplied by -2300 and Z by +2300, then cut toward zero. For example, x = 0.5 gives
// -1150, z = -1.0 gives -2300, and x = -1.2345 gives 2839.35, stored as 2839.
TEST_F(SensorTest, ChannelValuesAreScaledAndTruncated) {
  Reference<AcceleratorConnection> c = connect(1);
  struct Case {
    double x, y, z;
    int X, Y, Z;
  } cases[] = {
      {0.5, -0.25, -1.0, -1150, 575, -2300},
      {0.0004, -0.0004, 0.0004, 0, 0, 0},  // -0.92 truncates to 0, rounding would give -1
      {0.001, -0.001, 0.001, -2, 2, 2},    // 2.3 truncates to 2
      {-1.2345, 2.0, 0.9999, 2839, -4600, 2299},
      {0.0, 0.0, 0.0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    // The connection stays registered across the cases, so without this the earlier deliveries
    // would add up and entry 0 would be stale.
    log.clear();
    host.accelerometer.feed(k.x, k.y, k.z);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].names, (std::vector<std::u16string>{u"X", u"Y", u"Z"}));
    EXPECT_EQ(log[0].values, (std::vector<int>{k.X, k.Y, k.Z})) << k.x << " " << k.y << " " << k.z;
    EXPECT_FALSE(log[0].lost);
    EXPECT_EQ(log[0].connection, static_cast<SensorConnection*>(c.object));
  }
}

TEST_F(SensorTest, ConnectionStates) {
  Reference<AcceleratorConnection> c(new AcceleratorConnection());
  EXPECT_EQ(c->getState(), 1);
  // Nothing is registered yet, so this sample is dropped and isn't kept for the listener set next.
  host.accelerometer.feed(0.1, 0.1, 0.1);
  c->setDataListener(Reference<DataListener>(new RecordingListener(1, &log)), 1);
  EXPECT_EQ(c->getState(), 2);
  EXPECT_TRUE(log.empty()) << "a new connection is not registered";

  c->close();
  EXPECT_EQ(c->getState(), 4);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  EXPECT_EQ(log.size(), 1u) << "a closed connection keeps listening";

  c->removeDataListener();
  // Removing the listener puts even a closed connection back to 1, the state it had when new.
  EXPECT_EQ(c->getState(), 1);
  EXPECT_FALSE(c->listener);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 0);
}

TEST_F(SensorTest, ListenersAreCalledInRegistrationOrderWithTheSameData) {
  Reference<AcceleratorConnection> a = connect(1);
  Reference<AcceleratorConnection> b = connect(2);
  Reference<AcceleratorConnection> c = connect(3);
  // The table of eight fills from index 7 downward and is walked the same way, so the highest
  // index is called first.
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[7], a.object);
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[6], b.object);
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[5], c.object);

  host.accelerometer.feed(0.5, 0.5, 0.5);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].listener, 1);
  EXPECT_EQ(log[1].listener, 2);
  EXPECT_EQ(log[2].listener, 3);
  EXPECT_EQ(log[0].first, log[1].first);
  EXPECT_EQ(log[1].first, log[2].first);

  // Removing the first moves the others up, in their order.
  a->removeDataListener();
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[7], b.object);
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[6], c.object);
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[5], nullptr);
  log.clear();
  host.accelerometer.feed(0.5, 0.5, 0.5);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].listener, 2);
  EXPECT_EQ(log[1].listener, 3);
}

TEST_F(SensorTest, SamplesFromTheRunLoopArriveInOrder) {
  Reference<AcceleratorConnection> a = connect(1);
  host::Micros now = host.clock.now();
  // The later sample is queued first on purpose: delivery must follow the time stamps, not the
  // order of the calls. The 30000 microseconds run below cover both.
  host.accelerometer.feedAt(now + 20000, 0.0, 0.0, -1.0);
  host.accelerometer.feedAt(now + 10000, 1.0, 0.0, 0.0);
  host.runLoop.runFor(30000);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].values, (std::vector<int>{-2300, 0, 0}));
  EXPECT_EQ(log[1].values, (std::vector<int>{0, 0, -2300}));
}

TEST_F(SensorTest, SettingTheListenerTwiceRegistersOnce) {
  Reference<AcceleratorConnection> c = connect(1);
  // The second call replaces the listener in place; a second table entry would deliver each sample
  // twice.
  c->setDataListener(Reference<DataListener>(new RecordingListener(2, &log)), 1);
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 1);
  host.accelerometer.feed(0.1, 0.2, 0.3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].listener, 2);
}

TEST_F(SensorTest, ANinthRegistrationIsRefused) {
  std::vector<Reference<AcceleratorConnection>> eight;
  for (int i = 0; i < 8; ++i) eight.push_back(connect(i));
  Reference<AcceleratorConnection> ninth = connect(8);
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 8);
  // The refusal is silent: the connection stays opened and doesn't keep the listener, so the state
  // is how a caller can tell.
  EXPECT_EQ(ninth->getState(), SensorConnection::STATE_OPENED);
  EXPECT_FALSE(ninth->listener);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  ASSERT_EQ(log.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(log[static_cast<size_t>(i)].listener, i);

  // Once a slot is free, it registers.
  eight[3]->removeDataListener();
  ninth->setDataListener(Reference<DataListener>(new RecordingListener(8, &log)), 1);
  EXPECT_EQ(ninth->getState(), SensorConnection::STATE_LISTENING);
  // The fourth connection sat at index 4. Removing it moved the entries at 3 to 0 up by one, which
  // left index 0 free for the newcomer.
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[0], ninth.object);
}

// A connection registered without a listener is skipped, and once it is
// destroyed nothing points at it any more.
TEST_F(SensorTest, AConnectionWithoutListenerIsSkippedAndLeavesTheTable) {
  Reference<AcceleratorConnection> silent(new AcceleratorConnection());
  // A null listener still takes a slot, so the walk has to check for it before calling.
  silent->setDataListener(Reference<DataListener>(), 1);
  Reference<AcceleratorConnection> a = connect(1);
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 2);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  EXPECT_EQ(log.size(), 1u);

  // Drops the last reference, so the destructor runs here; it takes the entry out of index 7 and
  // the other connection moves up from 6.
  silent.release();
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 1);
  EXPECT_EQ(AcceleratorEventDispatcher::_listeners[7], a.object);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(SensorTest, DestroyingAConnectionUnregistersIt) {
  Reference<AcceleratorConnection> a = connect(1);
  a.release();
  EXPECT_EQ(AcceleratorEventDispatcher::_listenerCount, 0);
  host.accelerometer.feed(0.1, 0.1, 0.1);
  EXPECT_TRUE(log.empty());
}

// The walk reads the live table: a listener that removes the next one
// during the call keeps it from being called.
TEST_F(SensorTest, ChangesMadeByAListenerAreSeenByTheRestOfTheWalk) {
  Reference<AcceleratorConnection> a(new AcceleratorConnection());
  Reference<RecordingListener> first(new RecordingListener(1, &log));
  a->setDataListener(Reference<DataListener>(first), 1);
  Reference<AcceleratorConnection> b = connect(2);
  Reference<AcceleratorConnection> c = connect(3);
  // Captures the local reference itself, so the hook must only run while this test's variables are
  // alive. The third connection is removed during the first one's call, before the walk reaches
  // index 5.
  first->onReceive = [&] { c->removeDataListener(); };
  host.accelerometer.feed(0.1, 0.1, 0.1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].listener, 1);
  EXPECT_EQ(log[1].listener, 2);
}

TEST_F(SensorTest, CleanupBeforeAnyRegistrationKeepsTheChannels) {
  // init() creates the channels but not the table, which appears with the first registration.
  // While the table is missing, cleanup() leaves the channels in place.
  ASSERT_FALSE(AcceleratorEventDispatcher::_listeners);
  AcceleratorEventDispatcher::cleanup();
  EXPECT_TRUE(AcceleratorEventDispatcher::_channelX);
  EXPECT_TRUE(AcceleratorEventDispatcher::_channelZ);

  Reference<AcceleratorConnection> a = connect(1);
  a->removeDataListener();
  // The table now exists, though empty, so this call releases both it and the channels. TearDown
  // calls cleanup() once more, so it must also cope with everything already released.
  AcceleratorEventDispatcher::cleanup();
  EXPECT_FALSE(AcceleratorEventDispatcher::_listeners);
  EXPECT_FALSE(AcceleratorEventDispatcher::_channelX);
  EXPECT_FALSE(AcceleratorEventDispatcher::_channelY);
  EXPECT_FALSE(AcceleratorEventDispatcher::_channelZ);
}

TEST_F(SensorTest, NoListenerDropsSamples) {
  host.accelerometer.feed(1.0, 1.0, 1.0);
  EXPECT_TRUE(log.empty());
  // Products beyond the int range are clamped to its ends and NaN becomes 0; a plain cast of such
  // values would be undefined behaviour.
  EXPECT_EQ(AcceleratorEventDispatcher::channelValue(1e300, 2300.0), 2147483647);
  EXPECT_EQ(AcceleratorEventDispatcher::channelValue(-1e300, 2300.0), -2147483647 - 1);
  EXPECT_EQ(AcceleratorEventDispatcher::channelValue(std::nan(""), 2300.0), 0);
}

}  // namespace
