// The ThreadSanitizer build runs only the cases labelled "threads" (lentaro_discover_tests in
// tests/CMakeLists.txt). ctest runs every other case with LENTARO_TEST_WITHOUT_THREADS set, and
// this check, linked into every test program, fails such a case once its process has started a
// thread, so a case that starts one cannot slip past ThreadSanitizer unlabelled.
#include <gtest/gtest.h>

#include <sys/single_threaded.h>

#include <cstdlib>

namespace {

class NoThreadStarted : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (!std::getenv("LENTARO_TEST_WITHOUT_THREADS"))
            return;
        // glibc clears the flag at the process's first new thread and never sets it again.
        EXPECT_TRUE(__libc_single_threaded)
            << "This case started a thread, by its own code or the code it tests: add its suite "
               "to THREAD_SUITES of its program's lentaro_discover_tests, so that the "
               "ThreadSanitizer build runs it.";
    }
};

[[maybe_unused]] ::testing::Environment* const noThreadStarted =
    ::testing::AddGlobalTestEnvironment(new NoThreadStarted);

} // namespace
