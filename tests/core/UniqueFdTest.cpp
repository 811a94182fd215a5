/*
 * Checks the descriptor owner against what the kernel reports: the tests open real descriptors and
 * ask whether each number is still open after a move, a release, a close or the end of a scope.
 */
#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace
{

bool isOpen (int fd)
{
    // F_GETFD only reads the descriptor's flags, so the probe changes nothing.
    return ::fcntl (fd, F_GETFD) != -1;
}

int openNull()
{
    return ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Ownership follows moves: every descriptor is closed exactly once, by its last owner.
TEST (UniqueFd, ClosesExactlyTheDescriptorItOwns)
{
    const int a = openNull(), b = openNull();
    ASSERT_TRUE (isOpen (a) && isOpen (b));
    {
        sx::UniqueFd first (a);
        sx::UniqueFd second (std::move (first));
        EXPECT_FALSE (first.valid());
        EXPECT_EQ (second.get(), a);

        sx::UniqueFd third (b);
        third = std::move (second); // drops b, takes a
        EXPECT_FALSE (isOpen (b));
        EXPECT_TRUE (isOpen (a));
        EXPECT_EQ (third.get(), a);
    }
    EXPECT_FALSE (isOpen (a));

    // This open may be given the number a had, so the check that a is closed has to come first.
    const int c = openNull();
    sx::UniqueFd released (c);
    EXPECT_EQ (released.release(), c);
    EXPECT_FALSE (released.valid());
    EXPECT_TRUE (isOpen (c));
    ::close (c);
}

TEST (UniqueFd, CloseReportsWhetherThereWasADescriptorToClose)
{
    sx::UniqueFd fd (openNull());
    const int raw = fd.get();
    EXPECT_TRUE (fd.close());
    EXPECT_FALSE (isOpen (raw));
    EXPECT_FALSE (fd.valid());
    EXPECT_FALSE (fd.close());
}

} // namespace
