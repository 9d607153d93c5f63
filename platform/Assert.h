#pragma once

// Checks for programmer errors that stay on in every build. In the field a failed
// check is logged with qCritical and the program goes on; when the environment
// variable SHOPSYS_FATAL_ASSERTS is set to anything but "0" or empty (the test
// runs set it), a failed check ends the process so the fault cannot pass unseen.
// Anything a user can cause is not a programmer error: it goes to a message box.
//
//   SHOP_ASSERT(kind != nullptr);
//   SHOP_ASSERT_X(places >= 0, "rounding to negative places");
namespace platform {

// Logs the failed check; ends the process when fatal asserts are on.
void assertFailed(const char *condition, const char *message, const char *file, int line);
// Whether a failed check ends the process (read from the environment once).
bool fatalAsserts();

}  // namespace platform

#define SHOP_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::platform::assertFailed(#cond, nullptr, __FILE__, __LINE__))
#define SHOP_ASSERT_X(cond, message) \
    ((cond) ? static_cast<void>(0) : ::platform::assertFailed(#cond, message, __FILE__, __LINE__))
