// The main of the test programs that need Qt: one application object for all
// tests. Listing the tests, which the build does to register them, needs none.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
  }
  std::unique_ptr<QApplication> application;
  if (!listing) {
    application = std::make_unique<QApplication>(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
