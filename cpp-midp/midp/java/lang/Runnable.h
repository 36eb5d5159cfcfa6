#pragma once
// Something that can be run: the application class and timer tasks. Not an
// Object; holders of it reach the count through the object that implements it.
namespace java::lang {

class Runnable {
 public:
  virtual ~Runnable() = default;
  virtual void run() = 0;
};

}  // namespace java::lang
