#pragma once
// The whole set of services a backend provides, installed and removed as one.
namespace host {

class Accelerometer;
class Application;
class AudioQueues;
class AudioSession;
class Clock;
class Files;
class RunLoop;
class Screen;
class TextMeasure;

struct ServiceSet {
  Clock* clock = nullptr;
  RunLoop* runLoop = nullptr;
  Files* files = nullptr;
  Screen* screen = nullptr;
  Accelerometer* accelerometer = nullptr;
  TextMeasure* textMeasure = nullptr;
  AudioSession* audioSession = nullptr;
  AudioQueues* audioQueues = nullptr;
  Application* application = nullptr;
};

void installServices(const ServiceSet& s);
// Removes every service.
void uninstallServices();

}  // namespace host
