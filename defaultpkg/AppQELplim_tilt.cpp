// Tilt control: the accelerometer as a data listener, the low-passed gravity
// frame, calibration, the analog steering and the direction bits.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/Vector3D.h"
#include "javax/microedition/io/Connector.h"
#include "javax/microedition/sensor/SensorInfo.h"
#include "javax/microedition/sensor/SensorManager.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::sensor::Data;
using javax::microedition::sensor::DataListener;
using javax::microedition::sensor::SensorConnection;
using javax::microedition::sensor::SensorInfo;
using javax::microedition::sensor::SensorManager;

// Turns raw accelerometer samples into two kinds of steering. A delivery updates the raw channels
// and, from them, a smoothed gravity direction with two axes built around it. The analog path
// compares that frame with a stored rest frame and leaves its result in realAdjX and realAdjY,
// while the direction bits come straight from the raw channels and ignore the rest frame.
// Calibration has two stages: the current frame is first stored in the temp vectors, and enabling
// tilt makes it the rest frame. The statics must exist before the sensor is opened.
int AppQELplim::realAdjX;
int AppQELplim::realAdjY;
int AppQELplim::currentSensitivityLevel;
int AppQELplim::currentSensitivityAdjustment;
bool AppQELplim::accelerometerEnabled;
bool AppQELplim::defaultPositionSet;
bool AppQELplim::calibrationAccessedFromPause;
bool AppQELplim::firstLevelLaunch;
bool AppQELplim::tiltShown;
Reference<javax::microedition::sensor::SensorConnection> AppQELplim::sensor;
ArrayReference<int> AppQELplim::channels;
Reference<Vector3D> AppQELplim::defaultX;
Reference<Vector3D> AppQELplim::defaultY;
Reference<Vector3D> AppQELplim::defaultZ;
Reference<Vector3D> AppQELplim::tempDefaultX;
Reference<Vector3D> AppQELplim::tempDefaultY;
Reference<Vector3D> AppQELplim::tempDefaultZ;
Reference<Vector3D> AppQELplim::accelerometerX;
Reference<Vector3D> AppQELplim::accelerometerY;
Reference<Vector3D> AppQELplim::accelerometerZ;
Reference<Vector3D> AppQELplim::tmpVector;
int AppQELplim::GRAVITY = 0;

void AppQELplim::_initStatics_tilt() {
  channels = new Array<int>(3);
  defaultX = new Vector3D();
  defaultY = new Vector3D();
  defaultZ = new Vector3D();
  tempDefaultX = new Vector3D();
  tempDefaultY = new Vector3D();
  tempDefaultZ = new Vector3D();
  accelerometerX = new Vector3D();
  accelerometerY = new Vector3D();
  accelerometerZ = new Vector3D();
  tmpVector = new Vector3D();
  GRAVITY = 1000;
}

void AppQELplim::_releaseStatics_tilt() {
  sensor.release();
  channels.release();
  defaultX.release();
  defaultY.release();
  defaultZ.release();
  tempDefaultX.release();
  tempDefaultY.release();
  tempDefaultZ.release();
  accelerometerX.release();
  accelerometerY.release();
  accelerometerZ.release();
  tmpVector.release();
}

void AppQELplim::initSensors() {
  accelerometerEnabled = true;
  firstLevelLaunch = true;
  calibrationAccessedFromPause = false;
  defaultPositionSet = false;
  tiltShown = true;
  currentSensitivityLevel = 2;
  currentSensitivityAdjustment = 90;

  // The device profile always offers the accelerometer; should it not, the
  // game simply runs without tilt.
  ArrayReference<Reference<SensorInfo>> infos =
      SensorManager::findSensors(new String(u"acceleration"), SensorInfo::CONTEXT_TYPE_USER);
  if (infos && infos->length > 0 && infos[0]) {
    Reference<javax::microedition::io::Connection> opened =
        javax::microedition::io::Connector::open(infos[0]->getUrl());
    sensor = dynamic_cast<SensorConnection*>(opened.object);
    // Instance has to be set by now, or no listener is registered and the channels stay at zero.
    if (sensor && Instance) sensor->setDataListener(static_cast<DataListener*>(Instance.object), 1);
  }

  // Zero lies inside the dead zone, so no direction is reported until a sample arrives.
  channels[0] = 0;
  channels[1] = 0;
  channels[2] = 0;
}

namespace {

// The channel an element's name selects: "X" 0, "Y" 1, "Z" 2, otherwise -1.
int channelIndex(Reference<java::lang::String> name) {
  if (!name || name->length() != 1) return -1;
  switch (name->charAt(0)) {
    case u'X': return 0;
    case u'Y': return 1;
    case u'Z': return 2;
    default: return -1;
  }
}

// Moves c by 80/256 of the way to the sample: from 0 toward 4096 the first step gives 1280. The
// shift rounds down, so a sample 1 to 3 above c leaves it unchanged, while one just 1 below lowers
// it by 1.
int lowPass(int c, int sample) { return c + (((sample - c) * 80) >> 8); }

}  // namespace

void AppQELplim::dataReceived(Reference<SensorConnection>, ArrayReference<Reference<Data>> data, bool) {
  // Without data the filter below still runs, on the channel values kept from before.
  if (data) {
    for (int i = 0; i < data->length; ++i) {
      Reference<Data> d = data[i];
      if (!d) continue;
      auto info = d->getChannelInfo();
      int index = info ? channelIndex(info->getName()) : -1;
      if (index < 0) continue;
      // An element without values leaves its channel as it was.
      ArrayReference<int> values = d->getIntValues();
      if (!values || values->length < 1) continue;
      channels[index] = values[0];
    }
  }

  tmpVector->set(channels[0], channels[1], channels[2]);
  // A sample weaker than gravity is pulled toward -z by the deficit.
  const int l = tmpVector->length();
  // With GRAVITY at 1000, a sample of (0, 0, -900) becomes (0, 0, -1000). An all-zero sample also
  // becomes (0, 0, -1000), so unit() has a direction to work with.
  if (l <= GRAVITY) tmpVector->z = tmpVector->z - (GRAVITY - l);
  tmpVector->unit();

  // The sample is brought to unit length before blending, so a hard shake counts no more than a
  // gentle tilt. The blend of two directions is shorter than either, hence the second unit()
  // afterwards.
  accelerometerZ->x = lowPass(accelerometerZ->x, tmpVector->x);
  accelerometerZ->y = lowPass(accelerometerZ->y, tmpVector->y);
  accelerometerZ->z = lowPass(accelerometerZ->z, tmpVector->z);
  accelerometerZ->unit();

  // X first holds a fixed reference axis, needed only to derive Y at right angles to gravity. X is
  // then rebuilt from Z and Y, so the order of these steps matters.
  accelerometerX->set(4096, 0, 0);
  accelerometerY->outerProduct(accelerometerZ, accelerometerX);
  accelerometerY->unit();
  accelerometerX->outerProduct(accelerometerZ, accelerometerY);
  accelerometerX->unit();
}

// Fills only the temp frame; the rest frame in use stays as it was until hook_enableTiltControl
// takes this one over. GRAVITY changes here too, which affects the samples that follow.
void AppQELplim::setChannelDefaultsToCurrentPosition() {
  tempDefaultX->set(accelerometerX);
  tempDefaultY->set(accelerometerY);
  tempDefaultZ->set(accelerometerZ);
  realAdjX = 0;
  realAdjY = 0;
  // The emulator's synthetic sensor reports a weaker gravity.
  GRAVITY = Instance && Instance->getAppProperty(new String(u"emulator")) ? 1000 : 2300;
}

// Calibrating steers against the temp frame, so a new rest position can be tried before it is
// accepted. The direction of the tilt comes from gravity's share along the rest X and Y axes, its
// strength from how far gravity has turned away from the rest Z. At rest the strength is 0, so the
// angle has no effect.
void AppQELplim::updateAdjustmentValues(bool calibrating) {
  Reference<Vector3D> fx = calibrating ? tempDefaultX : defaultX;
  Reference<Vector3D> fy = calibrating ? tempDefaultY : defaultY;
  Reference<Vector3D> fz = calibrating ? tempDefaultZ : defaultZ;

  const int b = Vector3D::innerProduct(fx, accelerometerZ);
  const int c = -Vector3D::innerProduct(fy, accelerometerZ);
  const int a = angle(vector(b, c));

  // 1 - |cos| of the turn between the rest gravity and the current one.
  tmpVector->set(fz);
  tmpVector->invert();
  const int e = abs(Vector3D::innerProduct(tmpVector, accelerometerZ));
  const int t = 4096 - e;

  // Higher sensitivity reaches full strength with a smaller turn. At level 2 the factor is 3: t =
  // 1000 gives 3000 and a strength of 750, and from t = 1366 on it stays at 1024.
  const int m = (currentSensitivityLevel + 1) * t;
  const int mag = m > 4096 ? 1024 : m >> 2;

  realAdjX = sin(a + 128, mag);
  if (fz->z > 0) realAdjX = -realAdjX;
  realAdjY = sin(a, mag);
}

namespace {

// The direction bits of the raw channels against the sensitivity
// thresholds; `boost` is set when an axis passes the boost threshold.
int sensorDirection(int x, int y, int adjustment, bool& boost) {
  // An adjustment of 90 gives a dead zone of 145 and a boost threshold of 490. So x = 145 yields
  // nothing, 146 yields left, and -490 yields right with boost. The axes are tested separately, so
  // diagonals set two bits.
  const int deadZone = (adjustment >> 1) + 100;
  const int boostAt = adjustment + 400;
  int dirs = 0;
  boost = false;
  if (AppQELplim::abs(x) > deadZone) {
    dirs |= x >= 0 ? AppQELplim::DIR_LEFT : AppQELplim::DIR_RIGHT;
    if (AppQELplim::abs(x) >= boostAt) boost = true;
  }
  if (AppQELplim::abs(y) > deadZone) {
    dirs |= y > 0 ? AppQELplim::DIR_DOWN : AppQELplim::DIR_UP;
    if (AppQELplim::abs(y) >= boostAt) boost = true;
  }
  return dirs;
}

}  // namespace

// Besides returning the bits this triggers the boost, so calling it merely to look at the tilt has
// a side effect; getSensorDirection is the one without.
int AppQELplim::updateSensorControlDirections() {
  if (!accelerometerEnabled) return 0;
  bool boost = false;
  int dirs = sensorDirection(channels[0], channels[1], currentSensitivityAdjustment, boost);
  if (boost) Unit::setBoostPressed();
  return dirs;
}

// Reports the tilt even while tilt control is switched off, and drops the boost result.
int AppQELplim::getSensorDirection() {
  bool boost = false;
  return sensorDirection(channels[0], channels[1], currentSensitivityAdjustment, boost);
}

// The temp frame must have been filled by hook_setTiltControlDefaultPosition first, since whatever
// it holds becomes the rest frame.
void AppQELplim::hook_enableTiltControl() {
  accelerometerEnabled = true;
  defaultPositionSet = true;
  defaultX->set(tempDefaultX);
  defaultY->set(tempDefaultY);
  defaultZ->set(tempDefaultZ);
}

void AppQELplim::hook_disableTiltControl() { accelerometerEnabled = false; }

void AppQELplim::hook_setTiltControlDefaultPosition() { setChannelDefaultsToCurrentPosition(); }

void AppQELplim::hook_setTiltControlAccessFromStartUp() {
  calibrationAccessedFromPause = false;
  defaultPositionSet = false;
}

void AppQELplim::hook_setTiltControlAccessFromPause() {
  calibrationAccessedFromPause = true;
  defaultPositionSet = false;
}

// Switching either way drops the calibrated state, though the stored rest frame itself is kept.
void AppQELplim::hook_toggleTiltControl() {
  accelerometerEnabled = !accelerometerEnabled;
  defaultPositionSet = false;
}

bool AppQELplim::hook_isFirstLevelStart() { return firstLevelLaunch; }
bool AppQELplim::hook_isTiltControlAccessedFromPause() { return calibrationAccessedFromPause; }
bool AppQELplim::hook_isTiltControlEnabled() { return accelerometerEnabled; }
bool AppQELplim::hook_isCalibrated() { return defaultPositionSet; }

// With tilt enabled exactly one of this and the next predicate holds; with it disabled neither
// does.
bool AppQELplim::hook_isTiltControlEnabledAndTiltHidden() { return accelerometerEnabled && !tiltShown; }
bool AppQELplim::hook_isTiltControlEnabledAndTiltShown() { return accelerometerEnabled && tiltShown; }

void AppQELplim::hook_toggleTiltVisibility() {
  tiltShown = !tiltShown;
  refreshCommands();
}

}  // namespace defaultpkg
