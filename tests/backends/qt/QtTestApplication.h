#pragma once

#include <QApplication>

namespace testing_support {

// The one Qt application object of the Qt test program. It is never destroyed: tearing Qt
// down during static destruction at exit crashes.
inline void ensureQtApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "umbrascope_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace testing_support
