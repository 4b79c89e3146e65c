// Dialogs need widgets, and so a QApplication. The tests run off screen, also when CTest
// lists them at build time without the test environment.
#include <gtest/gtest.h>
#include <QApplication>

#include "common/peakheap.h"

int main(int argc, char** argv) {
  // Before any thread starts: the picture tests measure what a load holds at its peak.
  zeph::testing::StartCountingHeap();
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
